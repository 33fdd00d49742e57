/*
 * Turns movement, distance and animation states into sounds by comparing each frame with what was
 * remembered from the one before. SoundLoop keeps one loop going under its own id, sending volume
 * and pitch every Update until Stop. Footsteps and StateSounds instead fire single clips through
 * PlaySoundFrom. Loops are traced even when there is no audio output.
 */
#include "engine/audio/SoundEffects.h"

#include <algorithm>
#include <cctype>
#include <glm/geometric.hpp>

#include "engine/animation/Animation.h"
#include "engine/core/World.h"
#include "engine/core/Numbers.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/services/Vehicle.h"

namespace hearth {

namespace {

// A move longer than this in one frame is a jump cut (a scene setting a
// character down elsewhere), not walking or driving.
constexpr float kJumpCut = 3.0f;

bool ContainsNoCase(std::string_view text, std::string_view word) {
  // An empty word would otherwise be found at the start of any text, making every named material
  // grass.
  if (word.empty()) return false;
  auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

}  // namespace

// [SECTION] SoundLoop

SoundLoop::SoundLoop() {
  // Shared by all loops, so each gets its own id, counting from 1, for the output to tell them
  // apart.
  static uint64_t next = 0;
  id_ = ++next;
}

void SoundLoop::OnEnable() {
  // Forgets the old position, so a move made while disabled is not taken for speed.
  hasLast_ = false;
  speed_ = 0.0f;
}

void SoundLoop::OnDisable() {
  Stop();
}

void SoundLoop::OnDestroy() {
  Stop();
}

void SoundLoop::Stop() {
  // Disabling and destroying both come here; the flag lets only the first one trace and stop the
  // loop.
  if (!playing_) return;
  playing_ = false;
  World& engine = World::Get();
  engine.GetTrace().Emit("sound_loop_stop",
                         {{"path", GetGameObject().GetPath()}, {"clip", clip.name}});
  if (AudioOutput* out = engine.GetAudioOutput()) out->StopLoop(id_);
}

void SoundLoop::Update() {
  const VehicleController* driven = car.Get();
  // A car that is gone keeps the loop silent too.
  if (car.GetHandle().index != 0 && (!driven || !driven->IsActiveAndEnabled())) {
    Stop();
    return;
  }
  // How fast this object goes: the car's own speed, or its movement.
  const glm::vec3 position = GetGameObject().GetTransform().GetPosition();
  const float dt = Time::GetDeltaTime();
  if (driven) {
    // Reversing counts as speed too.
    speed_ = std::abs(driven->GetSpeed());
  } else if (hasLast_ && dt > 0.0f) {
    const float moved = glm::length(position - last_);
    // Closes part of the gap to the measured speed each frame: at dt 0.02 that is a tenth, so from
    // rest at 4 m/s the first step gives 0.4. The cap of 1 prevents overshooting on long frames,
    // and a jump cut leaves the speed as it was.
    if (moved < kJumpCut) speed_ += (moved / dt - speed_) * std::min(1.0f, dt * 5.0f);
  }
  last_ = position;
  hasLast_ = true;

  float heard = Between(volume, 0.0f, 1.0f);
  if (range > 0.0f) {
    // The listener is looked up again only after the scene's tree changed.
    const GameObject* listener = World::Get().FindFirstWithTag("Player");
    // Without a listener the distance counts as the full range, which makes the loop silent though
    // it keeps playing.
    const float d = listener ? glm::length(listener->GetTransform().GetPosition() - position) : range;
    const float near = range / 3.0f;
    // With range 9, near is 3: full volume up to 3 m, half at 6 m and nothing from 9 m.
    heard *= Between(1.0f - (d - near) / (range - near), 0.0f, 1.0f);
  }
  heardVolume_ = heard;
  // The upper limit is never below the base pitch, so a small maxPitch cannot lower it. Pitch 1
  // with 0.05 per speed gives 1.5 at 10 m/s.
  heardPitch_ = Between(pitch + pitchPerSpeed * speed_, 0.25f, AtLeast(maxPitch, AtLeast(pitch, 0.25f)));
  World& engine = World::Get();
  if (!playing_) {
    playing_ = true;
    engine.GetTrace().Emit("sound_loop", {{"path", GetGameObject().GetPath()},
                                          {"clip", clip.name},
                                          {"volume", heardVolume_}});
  }
  if (AudioOutput* out = engine.GetAudioOutput()) out->SetLoop(id_, clip, heardVolume_, heardPitch_);
}

void SoundLoop::Register(TypeBuilder<SoundLoop>& t) {
  t.Field("clip", &SoundLoop::clip)
      .Field("volume", &SoundLoop::volume)
      .Field("pitch", &SoundLoop::pitch)
      .Field("range", &SoundLoop::range)
      .Field("pitchPerSpeed", &SoundLoop::pitchPerSpeed)
      .Field("maxPitch", &SoundLoop::maxPitch)
      .Field("car", &SoundLoop::car);
}

// [SECTION] Footsteps

const SoundClip* Footsteps::Underfoot(glm::vec3 position) const {
  // In the air: no ground within reach below.
  if (!Physics::Linecast(position + glm::vec3(0, 0.3f, 0), position - glm::vec3(0, 1.5f, 0)))
    return nullptr;
  // The surface is what is drawn underfoot: the highest flat box or plane top
  // below the feet (a house's floor drawn over the walkable ground).
  const Material* surface = nullptr;
  float top = -1e9f;
  // The allowance lets a surface slightly above the object's position still count as underfoot.
  const float feet = position.y + 0.3f;
  for (const MeshRenderer* look : World::Get().GetActiveScene().FindComponents<MeshRenderer>()) {
    if (!look->IsActiveAndEnabled() || !look->model.empty()) continue;
    if (look->shape != "box" && look->shape != "plane") continue;
    const Transform& t = look->GetGameObject().GetTransform();
    // Testing in the shape's own space makes its half size valid however the object is turned or
    // scaled.
    const glm::vec3 local = t.InverseTransformPoint(position);
    const glm::vec3 half = look->size * 0.5f;
    if (std::abs(local.x) > half.x || std::abs(local.z) > half.z) continue;
    // A box reaches half its height above its origin, while a plane lies level with it.
    const float y = t.TransformPoint({local.x, look->shape == "box" ? half.y : 0.0f, local.z}).y;
    if (y > feet || y <= top) continue;
    // Only a shape with a material raises the top, so one without does not hide the surface below
    // it.
    if (const Material* m = look->GetShownMaterial()) {
      surface = m;
      top = y;
    }
  }
  if (surface && ContainsNoCase(surface->name, grassMaterial) && grass.IsSet()) return &grass;
  return &floor;
}

void Footsteps::Update() {
  const glm::vec3 position = GetGameObject().GetTransform().GetPosition();
  glm::vec3 step = position - last_;
  // Height is ignored, so falling or jumping on the spot adds no steps.
  step.y = 0.0f;
  const float moved = hasLast_ ? glm::length(step) : 0.0f;
  last_ = position;
  hasLast_ = true;
  // A jump cut or a missing tag also drops the part of a stride already walked.
  if (moved >= kJumpCut || (!tag.empty() && !GetGameObject().CompareTag(tag))) {
    walked_ = 0.0f;
    return;
  }
  walked_ += moved;
  if (walked_ < stride || stride <= 0.0f) return;
  // Carries the remainder over: at stride 0.75, a walked 0.80 leaves 0.05. At most one step sounds
  // per frame, however many strides were covered.
  walked_ = std::fmod(walked_, stride);
  if (const SoundClip* clip = Underfoot(position); clip && clip->IsSet())
    PlaySoundFrom(GetGameObject(), *clip, volume);
}

void Footsteps::Register(TypeBuilder<Footsteps>& t) {
  t.Field("floor", &Footsteps::floor)
      .Field("grass", &Footsteps::grass)
      .Field("stride", &Footsteps::stride)
      .Field("volume", &Footsteps::volume)
      .Field("grassMaterial", &Footsteps::grassMaterial)
      .Field("tag", &Footsteps::tag);
}

// [SECTION] StateSounds

void StateSound::RegisterRecord(RecordBuilder<StateSound>& r) {
  r.Field("state", &StateSound::state)
      .Field("clip", &StateSound::clip)
      .Field("volume", &StateSound::volume);
}

// Takes the starting state as already known, so it makes no sound when the object starts.
void StateSounds::Start() {
  if (const Animator* animator = GetGameObject().GetComponent<Animator>())
    last_ = animator->GetCurrentStateName();
}

void StateSounds::LateUpdate() {
  const Animator* animator = GetGameObject().GetComponent<Animator>();
  if (!animator) return;
  const std::string& state = animator->GetCurrentStateName();
  if (state == last_) return;
  last_ = state;
  // Every matching entry plays, so one state can sound several clips together.
  for (const StateSound& s : sounds)
    if (s.state == state && s.clip.IsSet()) PlaySoundFrom(GetGameObject(), s.clip, s.volume);
}

void StateSounds::Register(TypeBuilder<StateSounds>& t) {
  t.Field("sounds", &StateSounds::sounds);
}

}  // namespace hearth
