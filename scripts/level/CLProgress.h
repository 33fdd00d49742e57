// CLProgress: saves progress when the player moves on from a completed level.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class CLProgress : public Component {
 public:
  static void Register(TypeBuilder<CLProgress>& t) {}
  // Stores currentLevel + 1 under `key`, and raises "SavedLevel" to it (never lowers it).
  void UpdateLevel(const std::string& key, int currentLevel);
};

}  // namespace hearth
