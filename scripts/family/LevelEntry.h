// The current level's entry of a per-level list, or nullptr (reported) when
// the list has none: a stored level outside the list must not crash the game.
#pragma once

#include <string>
#include <vector>

#include "engine/services/Application.h"

namespace hearth {

template <class T>
T* LevelEntry(std::vector<T>& perLevel, int level, const char* what) {
  if (level < 0 || level >= static_cast<int>(perLevel.size())) {
    Debug::ContentError(std::string(what) + " has no entry for level " + std::to_string(level) +
                        " (it has " + std::to_string(perLevel.size()) + ")");
    return nullptr;
  }
  return &perLevel[static_cast<size_t>(level)];
}

}  // namespace hearth
