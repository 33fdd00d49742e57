/*
 * Records currentLevel + 1 under the caller's key, then copies it to "SavedLevel" if that is
 * lower: finishing 4 with 3 saved stores 5.
 */
#include "scripts/level/CLProgress.h"

#include "engine/hub/Engine.h"
#include "engine/services/Application.h"

namespace hearth {

void CLProgress::UpdateLevel(const std::string& key, int currentLevel) {
  Settings::SetInt(key, currentLevel + 1);
  int next = Settings::GetInt(key);
  if (Settings::GetInt("SavedLevel") < next) {
    Settings::SetInt("SavedLevel", next);
    Debug::Log("Proceed to Level " + std::to_string(next));
  }
}

}  // namespace hearth
