// The current world, the references' lookups through it, and the facades of
// the services it gives (Time, Random, the sound of a one-shot).
//
// May use: engine/core only.
#include "engine/core/World.h"

#include <cassert>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace hearth {

namespace {
World* gWorld = nullptr;
}

// The check is an assert, so it is gone in builds with NDEBUG; code that may run with no world
// uses TryGet().
World& World::Get() {
  assert(gWorld && "no engine is running");
  return *gWorld;
}

World* World::TryGet() {
  return gWorld;
}

// Both pointers are borrowed and must change together: Time::GetDeltaTime() reads the clock
// directly, while the other facades reach it through the world. Switching worlds has to pass
// through nullptr first.
void World::SetCurrent(World* world, const GameClock* clock) {
  assert((world == nullptr || gWorld == nullptr) && "one engine at a time");
  gWorld = world;
  detail::gClock = clock;
}

// [SECTION] Handles and stand-ins

namespace detail {
const GameClock* gClock = nullptr;

// With no world running, a handle resolves to nullptr instead of asserting as World::Get() would.
GameObject* ResolveObject(uint32_t index, uint32_t generation) {
  return gWorld ? gWorld->ResolveObject({index, generation}) : nullptr;
}
Component* ResolveComponent(uint32_t index, uint32_t generation) {
  return gWorld ? gWorld->ResolveComponent({index, generation}) : nullptr;
}
void ReportEmptyRef(const char* what) {
  if (gWorld) gWorld->ReportContentError(std::string("an empty reference to a ") + what + " was used");
}
// One object, made at first use and never deleted, serves all callers, so the returned reference
// stays valid until the process ends. It is built without a world and belongs to no scene.
GameObject& ObjectStandIn() {
  static GameObject* standIn = [] {
    auto* o = new GameObject();
    o->standIn_ = true;
    o->name_ = "(empty reference)";
    o->activeSelf_ = false;
    o->activeInHierarchy_ = false;
    return o;
  }();
  return *standIn;
}
}  // namespace detail

// [SECTION] Facades

void PlaySoundFrom(const GameObject& source, const SoundClip& clip, float volume) {
  World& world = World::Get();
  const float v = Between(volume, 0.0f, 1.0f);
  world.GetTrace().Emit("sound", {{"path", source.GetPath()}, {"clip", clip.name}, {"volume", v}});
  if (AudioOutput* out = world.GetAudioOutput()) out->Play(clip, v);
}

// Unlike GetDeltaTime(), this does not switch to the fixed step inside FixedUpdate.
float Time::GetUnscaledDeltaTime() {
  return World::Get().GetClock().unscaledDeltaTime;
}
double Time::GetTime() {
  return World::Get().GetClock().time;
}
double Time::GetRealTime() {
  return World::Get().GetClock().realTime;
}
float Time::GetTimeScale() {
  return World::Get().GetClock().timeScale;
}
void Time::SetTimeScale(float scale) {
  World::Get().SetTimeScale(scale);
}
uint64_t Time::GetFrameCount() {
  return World::Get().GetClock().frame;
}

// The argument types pick the overload: Range(0, 3) draws an int below 3, Range(0.0f, 3.0f) a
// float. Both use the world's one source.
int Random::Range(int min, int maxExclusive) {
  return World::Get().GetRandom().Range(min, maxExclusive);
}
float Random::Range(float min, float max) {
  return World::Get().GetRandom().Range(min, max);
}

}  // namespace hearth
