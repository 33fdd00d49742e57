// The game's sounds that follow what happens on screen, for content to put
// where they belong (docs/game-components.md):
// - SoundLoop: music, a place's ambience or an engine, played over and over
//   while its object is active, quieter with the listener's distance, its
//   pitch rising with its object's speed;
// - Footsteps: a step sound each stride of a walking character, on grass or
//   on a floor by the material underfoot;
// - StateSounds: a clip when an Animator enters a state (a door's Open and
//   Closed, a kick).
// Every sound is traced: one-shots as "sound", loops as "sound_loop" when
// they start and "sound_loop_stop" when they end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"  // PlaySoundFrom and the sound output

namespace hearth {

class GameObject;
class VehicleController;


class SoundLoop : public Component {
 public:
  SoundClip clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  // Metres: 0 is heard everywhere; otherwise full within a third of it from
  // the listener (the object tagged "Player"), fading to nothing at `range`.
  float range = 0.0f;
  // Pitch added per metre a second this object moves, up to `maxPitch`.
  float pitchPerSpeed = 0.0f;
  float maxPitch = 2.0f;
  // A car: heard only while its drive controller is enabled (the player drives).
  Ref<VehicleController> car;

  SoundLoop();
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  // The volume and pitch sent this frame (tests, the F3 line).
  float GetHeardVolume() const { return heardVolume_; }
  float GetHeardPitch() const { return heardPitch_; }
  bool IsPlaying() const { return playing_; }

  static void Register(TypeBuilder<SoundLoop>& t);

 private:
  void Stop();
  uint64_t id_;
  bool playing_ = false;
  bool hasLast_ = false;
  glm::vec3 last_{0.0f};
  float speed_ = 0.0f;
  float heardVolume_ = 0.0f;
  float heardPitch_ = 1.0f;
};

class Footsteps : public Component {
 public:
  SoundClip floor;
  SoundClip grass;
  float stride = 0.75f;  // metres walked between two steps
  float volume = 0.5f;
  // A material underfoot whose name holds this (any case) is grass.
  std::string grassMaterial = "grass";
  // Steps are heard only while the object carries this tag (empty: always).
  std::string tag = "Player";

  void OnEnable() override { hasLast_ = false; }
  void Update() override;
  static void Register(TypeBuilder<Footsteps>& t);

 private:
  // The clip for the ground under `position`, or nullptr in the air.
  const SoundClip* Underfoot(glm::vec3 position) const;
  bool hasLast_ = false;
  glm::vec3 last_{0.0f};
  float walked_ = 0.0f;
};

struct StateSound {
  std::string state;
  SoundClip clip;
  float volume = 0.7f;
  static void RegisterRecord(RecordBuilder<StateSound>& r);
};

class StateSounds : public Component {
 public:
  std::vector<StateSound> sounds;

  void Start() override;
  void LateUpdate() override;
  static void Register(TypeBuilder<StateSounds>& t);

 private:
  std::string last_;
};

}  // namespace hearth
