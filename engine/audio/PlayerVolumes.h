// The player's two volume settings: music (the clips named music_*) and
// every other sound, each 0 to 100 % in the settings store (absent: 100).
// They scale what reaches the sound output; at 0 nothing of that kind is
// sent to it at all. What the game asks for (and the trace shows) stays the
// content's volume, so no level's timing or steps depend on these.
#pragma once

#include <string_view>

#include "engine/core/Assets.h"

namespace hearth {

class SettingsStore;

inline constexpr std::string_view kMusicVolumeKey = "MusicVolume";
inline constexpr std::string_view kSoundVolumeKey = "SoundVolume";

bool IsMusic(const SoundClip& clip);
// 0..1 for the clip's kind, from the store (out-of-range values are clamped).
float PlayerVolumeFor(const SettingsStore& store, const SoundClip& clip);
// The store's value in percent, 0..100.
int GetVolumePercent(const SettingsStore& store, std::string_view key);

}  // namespace hearth
