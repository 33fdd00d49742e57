/*
 * Sends an object's clips to PlaySoundFrom, with OnEnable and Play both going through PlayOneShot,
 * and registers the sound component types under their content names.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/SoundEffects.h"
#include "engine/core/World.h"

namespace hearth {

void AudioSource::PlayOneShot(const SoundClip& sound, float volumeScale) {
  PlaySoundFrom(GetGameObject(), sound, volumeScale);
}

// Runs at each enabling, so an object hidden and shown again repeats its clip.
void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::Play() {
  PlayOneShot(clip, volume);
}

void AudioSource::Register(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("playOnEnable", &AudioSource::playOnEnable);
}

void RegisterAudioTypes() {
  Registry::Get().Register<AudioSource>("AudioSource");
  Registry::Get().Register<SoundLoop>("SoundLoop");
  Registry::Get().Register<Footsteps>("Footsteps");
  Registry::Get().Register<StateSounds>("StateSounds");
}

}  // namespace hearth
