/*
 * Keeps only the live bursts and works every piece out afresh from its burst's seed, its index and
 * its age, so no piece is ever stepped or stored. ParticleBurst::Play turns a component's settings
 * into a Burst and adds it to the store that ParticleSystem holds; Sample then reads the store for
 * a given real time and hands back what is alive. InstallParticles has to come first: without the
 * system a play still sounds and is traced, but shows no pieces. Starts and sample times must come
 * from the same clock.
 */
#include "engine/render/Particles.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/NameHash.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace hearth {

namespace {

constexpr float kTau = 6.28318530718f;

// A number in 0..1 from a burst's seed, a piece and which of its numbers.
float Roll(uint32_t seed, int piece, int which) {
  uint32_t h = seed ^ (static_cast<uint32_t>(piece) * 0x9E3779B1u) ^
               (static_cast<uint32_t>(which) * 0x85EBCA77u);
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  // The top 24 bits fit a float exactly, so the largest result is (2^24 - 1) / 2^24: 1 itself
  // never comes up.
  return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

const std::vector<glm::vec4>& SparkleColors() {
  static const std::vector<glm::vec4> kColors{
      {1.0f, 0.92f, 0.45f, 1}, {1.0f, 1.0f, 0.85f, 1}, {1.0f, 0.78f, 0.3f, 1}};
  return kColors;
}
const std::vector<glm::vec4>& ConfettiColors() {
  static const std::vector<glm::vec4> kColors{{0.95f, 0.3f, 0.35f, 1}, {0.3f, 0.7f, 0.95f, 1},
                                              {0.98f, 0.85f, 0.25f, 1}, {0.4f, 0.85f, 0.45f, 1},
                                              {0.85f, 0.45f, 0.9f, 1},  {1.0f, 0.6f, 0.25f, 1}};
  return kColors;
}

// The last part of a piece's life, over which it fades.
float FadeOut(float age, float life) {
  // A piece of 1.2 s fades over its last 0.4 s, one of 0.5 s over its last 0.2 s.
  const float fade = std::min(0.4f, life * 0.4f);
  return std::clamp((life - age) / std::max(fade, 1e-3f), 0.0f, 1.0f);
}

// A piece's life: between 60 % and 100 % of the burst's.
float PieceLife(const ParticleBursts::Burst& b, int i) {
  // Number 0 is the life for both styles. A new trait needs a `which` not yet used in its style,
  // or it would rise and fall with the trait that shares it.
  return b.life * (0.6f + 0.4f * Roll(b.seed, i, 0));
}

Particle Sparkle(const ParticleBursts::Burst& b, int i, float age) {
  // Out and up on a cone, slowing as it goes, sinking a little at the end.
  const float heading = kTau * Roll(b.seed, i, 1);
  // `rise` is the upward part of a unit vector and `across` the rest: a rise of 0.6 leaves 0.8
  // across.
  const float rise = 0.25f + 0.75f * Roll(b.seed, i, 2);
  const float across = std::sqrt(std::max(0.0f, 1.0f - rise * rise));
  const glm::vec3 dir{across * std::cos(heading), rise, across * std::sin(heading)};
  const float speed = b.speed * (0.5f + 0.5f * Roll(b.seed, i, 3));
  const float drag = 2.5f;
  // The distance covered at a speed that decays as exp(-drag * t). It levels off at speed / drag,
  // so a piece starting at 2.5 m/s never gets further than 1 m out.
  const float out = speed * (1.0f - std::exp(-drag * age)) / drag;
  Particle p;
  p.position = b.origin + dir * out - glm::vec3(0.0f, 0.6f * age * age, 0.0f);
  const std::vector<glm::vec4>& colors = b.colors.empty() ? SparkleColors() : b.colors;
  // The product can round up to the full size of the list as a float; the remainder brings that
  // back to entry 0.
  p.color = colors[static_cast<size_t>(Roll(b.seed, i, 4) * colors.size()) % colors.size()];
  const float twinkle = 0.65f + 0.35f * std::sin(18.0f * age + kTau * Roll(b.seed, i, 5));
  p.size = b.size * twinkle * (0.7f + 0.6f * Roll(b.seed, i, 6));
  p.color.a *= FadeOut(age, PieceLife(b, i));
  return p;
}

Particle Confetti(const ParticleBursts::Burst& b, int i, float age) {
  // From across and a little above the top edge, down with a sway and a tumble.
  const float x = Roll(b.seed, i, 1);
  // y runs down the screen, so pieces start 0.05 to 0.4 of a screen above the top edge and enter
  // at different moments. The burst's origin plays no part here.
  const float y = -0.05f - 0.35f * Roll(b.seed, i, 2);
  const float fall = b.speed * (0.7f + 0.6f * Roll(b.seed, i, 3));
  const float sway = 0.015f + 0.03f * Roll(b.seed, i, 7);
  const float swayHz = 0.6f + 0.8f * Roll(b.seed, i, 8);
  const float phase = kTau * Roll(b.seed, i, 5);
  Particle p;
  p.position = {x + sway * std::sin(kTau * swayHz * age + phase), y + fall * age, 0.0f};
  const std::vector<glm::vec4>& colors = b.colors.empty() ? ConfettiColors() : b.colors;
  p.color = colors[static_cast<size_t>(Roll(b.seed, i, 4) * colors.size()) % colors.size()];
  p.size = b.size * (0.7f + 0.6f * Roll(b.seed, i, 6));
  p.angle = phase + (1.5f + 2.0f * Roll(b.seed, i, 9)) * age;
  // 0.8 to 1.8 tumbles a second; the width passes through 0 as the piece turns edge on.
  p.flip = std::cos(kTau * (0.8f + Roll(b.seed, i, 10)) * age + phase);
  p.color.a *= FadeOut(age, PieceLife(b, i));
  return p;
}

class ParticleSystem : public EngineSystem {
 public:
  void OnSceneLoaded(Scene&) override { bursts.Clear(); }
  ParticleBursts bursts;
};

}  // namespace

// [SECTION] ParticleBursts

ParticleBursts* ParticleBursts::Find() {
  // The store lives inside the system, so the pointer is good only as long as the world keeps that
  // system.
  World* world = World::TryGet();
  ParticleSystem* system = world ? world->GetSystem<ParticleSystem>() : nullptr;
  return system ? &system->bursts : nullptr;
}

void InstallParticles(World& engine) {
  // A second call leaves the system and its live bursts as they are.
  if (!engine.GetSystem<ParticleSystem>()) engine.AddSystem(std::make_unique<ParticleSystem>());
}

void ParticleBursts::Add(Burst burst) {
  // Clearing out here too keeps the list short in a run where nothing calls Sample.
  DropEnded(burst.start);
  bursts_.push_back(std::move(burst));
}

void ParticleBursts::DropEnded(double now) {
  // A piece lasts at most its burst's life, so nothing still showing is dropped.
  std::erase_if(bursts_, [now](const Burst& b) { return now - b.start >= b.life; });
}

// Appends to both lists without emptying them; a caller that reuses its lists clears them first.
void ParticleBursts::Sample(double now, std::vector<Particle>& sparkles,
                            std::vector<Particle>& confetti) {
  DropEnded(now);
  for (const Burst& b : bursts_) {
    // Subtracted as doubles and only then narrowed, so a long running time does not coarsen the
    // age.
    const float age = static_cast<float>(now - b.start);
    if (age < 0.0f) continue;
    for (int i = 0; i < b.count; ++i) {
      // Pieces end one by one while the burst stays. `i` is the piece's identity in every roll, so
      // the others keep their paths.
      if (age >= PieceLife(b, i)) continue;
      if (b.confetti)
        confetti.push_back(Confetti(b, i, age));
      else
        sparkles.push_back(Sparkle(b, i, age));
    }
  }
}

int ParticleBursts::GetLiveCount(double now) {
  std::vector<Particle> sparkles, confetti;
  Sample(now, sparkles, confetti);
  return static_cast<int>(sparkles.size() + confetti.size());
}

// [SECTION] ParticleBurst

void ParticleBurst::Register(TypeBuilder<ParticleBurst>& t) {
  t.Field("style", &ParticleBurst::style)
      .Field("on", &ParticleBurst::on)
      .Field("tag", &ParticleBurst::tag)
      .Field("once", &ParticleBurst::once)
      .Field("count", &ParticleBurst::count)
      .Field("life", &ParticleBurst::life)
      .Field("speed", &ParticleBurst::speed)
      .Field("size", &ParticleBurst::size)
      .Field("offset", &ParticleBurst::offset)
      .Field("colors", &ParticleBurst::colors)
      .Field("sound", &ParticleBurst::sound)
      .Field("volume", &ParticleBurst::volume)
      .Op("Play", &ParticleBurst::Play);
}

void ParticleBurst::OnEnable() {
  // `once` is not asked here: such a burst plays at every enabling.
  if (on == "enable") Play();
}

void ParticleBurst::OnTriggerEnter(GameObject& other) {
  // Any earlier Play counts for `once`, also one made by a cue or a script.
  if (on != "trigger" || (once && played_) || !other.CompareTag(tag)) return;
  Play();
}

void ParticleBurst::Play() {
  played_ = true;
  World& world = World::Get();
  const GameObject& object = GetGameObject();
  const bool confetti = style == "confetti";
  // A negative count is taken as 0, which plays the sound alone.
  const int pieces = std::clamp(count, 0, 2000);
  if (sound.IsSet()) PlaySoundFrom(object, sound, volume);
  if (pieces == 0) return;  // a sound alone
  world.GetTrace().Emit("particles", {{"path", object.GetPath()},
                                      {"style", confetti ? "confetti" : "sparkles"},
                                      {"count", pieces}});
  ParticleBursts* store = ParticleBursts::Find();
  if (!store) return;
  ParticleBursts::Burst b;
  b.confetti = confetti;
  // The offset is added along the world's axes: the object's turn does not swing it.
  b.origin = GetTransform().GetPosition() + offset;
  b.start = world.GetClock().realTime;
  // The play's number is mixed in so that repeated plays scatter differently, while the same play
  // of the same object scatters alike in every run.
  b.seed = NameHash(object.GetPath()) ^ (++plays_ * 0x9E3779B9u);
  b.count = pieces;
  // With a life of 0 the burst would be over at the moment it starts.
  b.life = std::max(life, 0.05f);
  b.speed = speed;
  b.size = size;
  b.colors = colors;
  store->Add(std::move(b));
}

// Looks at the object and its direct children, not deeper. The cue is compared with `on` as a
// plain word, and neither `tag` nor `once` is asked.
int ParticleBurst::PlayCue(GameObject& object, std::string_view cue) {
  int played = 0;
  auto play = [&](GameObject& o) {
    if (ParticleBurst* burst = o.GetComponent<ParticleBurst>();
        burst && burst->IsEnabled() && burst->on == cue) {
      burst->Play();
      ++played;
    }
  };
  play(object);
  for (GameObject* child : object.GetChildren()) play(*child);
  return played;
}

}  // namespace hearth
