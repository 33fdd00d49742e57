#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/core/Numbers.h"
#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"

namespace hearth {

void AudioSource::PlayOneShot(const SoundClip& sound, float volumeScale) {
  Engine& engine = Engine::Get();
  float v = Between(volumeScale, 0.0f, 1.0f);
  engine.GetTrace().Emit(
      "sound", {{"path", GetGameObject().GetPath()}, {"clip", sound.name}, {"volume", v}});
  if (AudioOutput* out = engine.GetAudioOutput()) out->Play(sound, v);
}

void AudioSource::Play() {
  PlayOneShot(clip, volume);
}

void AudioSource::Register(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip).Field("volume", &AudioSource::volume);
}

void RegisterAudioTypes() {
  Registry::Get().Register<AudioSource>("AudioSource");
}

}  // namespace hearth
