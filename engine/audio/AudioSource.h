// AudioSource: plays sound clips once at a volume. Every play is traced as
// "sound"; the desktop program also plays it through the audio output. With
// playOnEnable its own clip plays whenever its object shows (a panel's
// cheer, a sting).
#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class AudioSource : public Component {
 public:
  SoundClip clip;
  float volume = 1.0f;
  bool playOnEnable = false;

  // Plays `clip` once at `volumeScale` (0..1, clamped).
  void PlayOneShot(const SoundClip& clip, float volumeScale = 1.0f);
  // Plays this source's own clip once at its volume.
  void Play();
  void OnEnable() override;

  static void Register(TypeBuilder<AudioSource>& t);
};

// Registers the sound component types (RegisterEngineTypes calls it).
void RegisterAudioTypes();

}  // namespace hearth
