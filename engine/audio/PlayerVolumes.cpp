// The player's music and sound volumes (see PlayerVolumes.h).
#include "engine/audio/PlayerVolumes.h"

#include <algorithm>

#include "engine/settings/SettingsStore.h"

namespace hearth {

bool IsMusic(const SoundClip& clip) { return clip.name.starts_with("music_"); }

// Stored values outside the range are pulled to its ends: 140 gives 100 and -5 gives 0.
int GetVolumePercent(const SettingsStore& store, std::string_view key) {
  return std::clamp(store.GetInt(key, 100), 0, 100);
}

// Converted to float before dividing, so 35 gives 0.35 rather than 0.
float PlayerVolumeFor(const SettingsStore& store, const SoundClip& clip) {
  return static_cast<float>(GetVolumePercent(store, IsMusic(clip) ? kMusicVolumeKey : kSoundVolumeKey)) /
         100.0f;
}

}  // namespace hearth
