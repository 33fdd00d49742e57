// The player's own settings beyond the game's progress keys, each a key of
// its own in the settings store: text size and the marker palette (the
// volumes are in engine/audio/PlayerVolumes.h, the language in
// engine/text/Language.h, the keys in engine/input/KeyBindings.h).
#pragma once

#include <algorithm>
#include <string_view>

#include "engine/settings/SettingsStore.h"

namespace hearth {

// Text size in percent: 100, 125 or 150 (absent: 100).
inline constexpr std::string_view kTextSizeKey = "TextSize";
// 0: the usual colours; 1: a palette told apart by colour-blind eyes too.
inline constexpr std::string_view kPaletteKey = "Palette";

inline int GetTextSizePercent(const SettingsStore& store) {
  const int v = store.GetInt(kTextSizeKey, 100);
  return v >= 150 ? 150 : v >= 125 ? 125 : 100;
}
inline float GetTextScale(const SettingsStore& store) {
  return static_cast<float>(GetTextSizePercent(store)) / 100.0f;
}
inline bool UsesSafePalette(const SettingsStore& store) { return store.GetInt(kPaletteKey) == 1; }

}  // namespace hearth
