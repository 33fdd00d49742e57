/*
 * Keeps the two kinds of animation component moving and lets scripts steer them by name. Enabling
 * a component puts it on the animation system's list and disabling it takes it off; each frame the
 * system calls Advance on those listed. An Animator hands the frame time to its state machine,
 * then applies the returned distance as root motion and traces what changed. An Animation keeps a
 * time and a weight for each clip, in a vector parallel to its clips, and shifts weight towards
 * one target clip. Calls such as Play, CrossFade and SetBool only set state; time passes in
 * Advance.
 */
#include "engine/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Numbers.h"
#include "engine/animation/Animation.h"
#include "engine/animation/detail/StateMachine.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace hearth {

// [SECTION] The system

namespace {

// Advances every Animator and Animation enabled on an active object, in the
// order they were enabled (frame step 6, after the navigation agents).
class AnimationSystem : public EngineSystem {
 public:
  // Null when there is no world or the system is not installed; Track then does nothing, so a
  // component enabled that early is not picked up until it is enabled again.
  static AnimationSystem* Find() {
    World* e = World::TryGet();
    return e ? e->GetSystem<AnimationSystem>() : nullptr;
  }
  // A component already listed is not added again, so it advances once a frame.
  void Add(Component* c) {
    if (std::find(live_.begin(), live_.end(), c) == live_.end()) live_.push_back(c);
  }
  void Remove(Component* c) { std::erase(live_, c); }

  void EngineUpdate(float dt) override {
    // A snapshot: a root-motion move may switch a trigger's script, which may
    // switch animators on or off.
    std::vector<Component*> list = live_;
    for (Component* c : list) {
      // Looks the pointer up in the current list before using it, because an earlier component's
      // callback may have taken it off. One enabled during the loop is not in the snapshot and
      // waits for the next frame.
      if (std::find(live_.begin(), live_.end(), c) == live_.end()) continue;
      World::Get().RunCallback(c, [c, dt] {
        if (auto* a = dynamic_cast<Animator*>(c))
          a->Advance(dt);
        else if (auto* a = dynamic_cast<Animation*>(c))
          a->Advance(dt);
      });
    }
  }

 private:
  std::vector<Component*> live_;
};

void Track(Component& c, bool on) {
  if (AnimationSystem* s = AnimationSystem::Find()) on ? s->Add(&c) : s->Remove(&c);
}

// Reports a bad name once per component and name, so a script that writes it
// every frame does not flood the log.
void ReportOnce(std::vector<std::string>& reported, std::string_view name,
                const std::string& message) {
  if (std::find(reported.begin(), reported.end(), name) != reported.end()) return;
  reported.emplace_back(name);
  World::Get().ReportContentError(message);
}

}  // namespace

void InstallAnimationSystem(World& engine) {
  if (!engine.GetSystem<AnimationSystem>()) engine.AddSystem(std::make_unique<AnimationSystem>());
}

// [SECTION] Records

void AnimatorParameter::RegisterRecord(RecordBuilder<AnimatorParameter>& r) {
  r.Field("name", &AnimatorParameter::name).Field("value", &AnimatorParameter::value);
}

void AnimatorState::RegisterRecord(RecordBuilder<AnimatorState>& r) {
  r.Field("name", &AnimatorState::name)
      .Field("loop", &AnimatorState::loop)
      .Field("length", &AnimatorState::length)
      .Field("rootMotionSpeed", &AnimatorState::rootMotionSpeed);
}

void AnimatorCondition::RegisterRecord(RecordBuilder<AnimatorCondition>& r) {
  r.Field("parameter", &AnimatorCondition::parameter).Field("value", &AnimatorCondition::value);
}

void AnimatorTransition::RegisterRecord(RecordBuilder<AnimatorTransition>& r) {
  r.Field("from", &AnimatorTransition::from)
      .Field("to", &AnimatorTransition::to)
      .Field("conditions", &AnimatorTransition::conditions)
      .Field("atEnd", &AnimatorTransition::atEnd);
}

void AnimationClip::RegisterRecord(RecordBuilder<AnimationClip>& r) {
  r.Field("name", &AnimationClip::name)
      .Field("length", &AnimationClip::length)
      .Field("loop", &AnimationClip::loop)
      .Field("speed", &AnimationClip::speed);
}

// [SECTION] Animator

Animator::Animator() : machine_(std::make_unique<detail::StateMachine>()) {}
// Defined here, where StateMachine is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
Animator::~Animator() = default;

const std::string& Animator::GetCurrentStateName() const {
  return machine_->GetStateName();
}
float Animator::GetStateTime() const {
  return machine_->GetStateTime();
}
float Animator::GetNormalizedTime() const {
  return machine_->GetNormalizedTime();
}

// The machine reports problems in the definition as content errors. The traced copies are then
// filled with the start values, so those do not appear in the trace as changes; Advance also
// relies on traced_ having one entry for each parameter.
void Animator::Rebuild() {
  built_ = true;
  std::vector<std::string> problems =
      machine_->Build(parameters, states, transitions, defaultState);
  for (const std::string& p : problems) World::Get().ReportContentError("Animator: " + p);
  traced_.assign(static_cast<size_t>(machine_->GetParameterCount()), false);
  for (int i = 0; i < machine_->GetParameterCount(); ++i) traced_[i] = machine_->GetParameter(i);
  tracedSpeed_ = speed_;
  tracedRootMotion_ = applyRootMotion_;
}

// Lets SetBool, Play or Advance work before OnLoaded or Awake has run, and never rebuilds a built
// machine, which would lose its state and parameter values.
void Animator::EnsureBuilt() {
  if (!built_) Rebuild();
}

void Animator::OnLoaded() {
  // Content writes speed_ directly, bypassing SetSpeed, so its lower limit is applied here, before
  // Rebuild copies the value into tracedSpeed_.
  speed_ = AtLeast(speed_, 0.0f);
  Rebuild();
}

void Animator::Awake() {
  EnsureBuilt();
}
void Animator::OnEnable() {
  Track(*this, true);
}
void Animator::OnDisable() {
  Track(*this, false);
}

int Animator::Parameter(std::string_view name) const {
  int p = machine_->FindParameter(name);
  if (p < 0)
    ReportOnce(reported_, name,
               "Animator on " + GetGameObject().GetPath() + " has no parameter '" +
                   std::string(name) + "'");
  return p;
}

void Animator::SetBool(std::string_view name, bool value) {
  EnsureBuilt();
  if (int p = Parameter(name); p >= 0) machine_->SetParameter(p, value);
}

// Being const, it cannot build the machine: before the first build it returns false and reports
// nothing, even for an unknown name.
bool Animator::GetBool(std::string_view name) const {
  int p = built_ ? Parameter(name) : -1;
  return p >= 0 && machine_->GetParameter(p);
}

void Animator::Play(std::string_view state) {
  EnsureBuilt();
  int s = machine_->FindState(state);
  if (s < 0) {
    ReportOnce(
        reported_, state,
        "Animator on " + GetGameObject().GetPath() + " has no state '" + std::string(state) + "'");
    return;
  }
  machine_->Play(s);
  TraceState("play");
}

bool Animator::IsInState(std::string_view state) const {
  return machine_->GetStateName() == state && built_;
}

void Animator::SetSpeed(float speed) {
  speed_ = AtLeast(speed, 0.0f);
}

void Animator::TraceState(const char* cause) {
  World::Get().GetTrace().Emit(
      "anim",
      {{"path", GetGameObject().GetPath()}, {"state", machine_->GetStateName()}, {"by", cause}});
}

void Animator::Advance(float dt) {
  EnsureBuilt();
  // Only the machine sees the scaled time. ApplyRootMotion gets the plain dt, so a faster playback
  // speed lengthens the stride without making the character fall faster.
  detail::StepResult step = machine_->Advance(dt * speed_);
  if (applyRootMotion_) ApplyRootMotion(step.distance, dt);
  Trace& trace = World::Get().GetTrace();
  if (trace.IsOn()) {
    const std::string path = GetGameObject().GetPath();
    for (int i = 0; i < machine_->GetParameterCount(); ++i) {
      if (machine_->GetParameter(i) == traced_[i]) continue;
      traced_[i] = machine_->GetParameter(i);
      trace.Emit("anim", {{"path", path},
                          {"param", machine_->GetParameterName(i)},
                          {"value", static_cast<bool>(traced_[i])}});
    }
    if (speed_ != tracedSpeed_) trace.Emit("anim", {{"path", path}, {"speed", speed_}});
    if (applyRootMotion_ != tracedRootMotion_)
      trace.Emit("anim", {{"path", path}, {"rootMotion", applyRootMotion_}});
  }
  tracedSpeed_ = speed_;
  tracedRootMotion_ = applyRootMotion_;
  // Comes after the parameter lines, so the trace shows a changed parameter before the transition
  // it led to. States entered through Play are traced there instead.
  if (step.stateChanged) TraceState("transition");
}

// A character with a mover is moved through it, as its own steps would move
// it: walls stop it, steps lift it, and it falls while nothing is below, so a
// scripted walk cannot pass through a wall or float off a ledge.
void Animator::ApplyRootMotion(float distance, float dt) {
  Transform& t = GetTransform();
  auto* mover = GetComponent<CharacterController>();
  if (!mover || !mover->IsActiveAndEnabled()) {
    if (distance != 0.0f) t.SetPosition(t.GetPosition() + t.Forward() * distance);
    return;
  }
  // Standing, the fall starts again each frame: a small push down keeps the
  // mover touching the ground.
  if (mover->IsGrounded()) fallSpeed_ = 0.0f;
  // With gravity -10 and dt 0.1, a grounded mover gets fall speed 1 and moves down 0.1; if it is
  // then off the ground, the next frame gives 2 and 0.2. Move is called even when distance is 0,
  // so a character in a state without root motion still falls.
  fallSpeed_ += -Physics::GetGravity().y * dt;
  glm::vec3 motion = t.Forward() * distance;
  motion.y -= fallSpeed_ * dt;
  mover->Move(motion);
}

void Animator::Register(TypeBuilder<Animator>& t) {
  t.Field("parameters", &Animator::parameters)
      .Field("states", &Animator::states)
      .Field("transitions", &Animator::transitions)
      .Field("defaultState", &Animator::defaultState)
      .Field("speed", &Animator::speed_)
      .Field("applyRootMotion", &Animator::applyRootMotion_);
}

// [SECTION] Animation

int Animation::Find(std::string_view name) const {
  // The first match wins, so of two clips with the same name only the earlier can be reached.
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) return static_cast<int>(i);
  return -1;
}

int Animation::FindOrReport(std::string_view name) const {
  int i = Find(name);
  if (i < 0)
    ReportOnce(
        reported_, name,
        "Animation on " + GetGameObject().GetPath() + " has no clip '" + std::string(name) + "'");
  return i;
}

bool Animation::Play(std::string_view name) {
  int i = FindOrReport(name);
  if (i < 0) return false;
  // The clip list is public and may have changed size; new entries start with time and weight 0.
  state_.resize(clips.size());
  // The clip in front keeps its time; any other starts from its beginning.
  if (i != target_ || state_[i].weight == 0.0f) state_[i].time = 0.0f;
  target_ = i;
  fadeRate_ = 0.0f;
  for (size_t k = 0; k < state_.size(); ++k)
    state_[k].weight = static_cast<int>(k) == i ? 1.0f : 0.0f;
  return true;
}

// Only picks the target and the rate; Advance moves the weights. A fadeLength of 0.5 gives a rate
// of 2 a second, while 0 or less switches at once. Unlike Play, returning to a clip that is still
// fading out keeps its time.
bool Animation::CrossFade(std::string_view name, float fadeLength) {
  int i = FindOrReport(name);
  if (i < 0) return false;
  if (i == target_) return true;
  state_.resize(clips.size());
  if (state_[i].weight == 0.0f) state_[i].time = 0.0f;
  target_ = i;
  if (fadeLength > 0.0f) {
    fadeRate_ = 1.0f / fadeLength;
  } else {
    fadeRate_ = 0.0f;
    for (size_t k = 0; k < state_.size(); ++k)
      state_[k].weight = static_cast<int>(k) == i ? 1.0f : 0.0f;
  }
  return true;
}

void Animation::Stop() {
  target_ = -1;
  for (ClipState& s : state_) s = {};
}

const std::string& Animation::GetCurrentClip() const {
  static const std::string kNone;
  return target_ >= 0 && target_ < static_cast<int>(clips.size()) ? clips[target_].name : kNone;
}

// True also for a clip that is fading out. A clip just given to CrossFade still has weight 0 and
// reads false until the next Advance, and a clip that does not loop reads false once its time
// reaches its length.
bool Animation::IsPlaying(std::string_view name) const {
  int i = Find(name);
  if (i < 0 || i >= static_cast<int>(state_.size()) || state_[i].weight <= 0.0f) return false;
  return clips[i].loop || state_[i].time < clips[i].length;
}

float Animation::GetWeight(std::string_view name) const {
  int i = Find(name);
  return i >= 0 && i < static_cast<int>(state_.size()) ? state_[i].weight : 0.0f;
}

float Animation::GetTime(std::string_view name) const {
  int i = Find(name);
  return i >= 0 && i < static_cast<int>(state_.size()) ? state_[i].time : 0.0f;
}

// Reports an unknown name, whereas GetWeight and GetTime quietly return 0 for one.
float Animation::GetSpeed(std::string_view name) const {
  int i = FindOrReport(name);
  return i >= 0 ? clips[i].speed : 0.0f;
}

void Animation::SetSpeed(std::string_view name, float speed) {
  if (int i = FindOrReport(name); i >= 0) clips[i].speed = speed;
}

void Animation::Advance(float dt) {
  state_.resize(clips.size());
  // The list may have shrunk since the target was chosen; the indexing below needs a valid target
  // or -1.
  if (target_ >= static_cast<int>(clips.size())) target_ = -1;
  if (dt > 0.0f) {
    for (size_t k = 0; k < clips.size(); ++k) {
      ClipState& s = state_[k];
      // The target advances even at weight 0, since a new fade gives it weight only further down.
      if (s.weight <= 0.0f && static_cast<int>(k) != target_) continue;
      const AnimationClip& c = clips[k];
      s.time += dt * c.speed;
      // A looping clip of length 2 at time 1.9 wraps to 0.1 after a step of 0.2; one that does not
      // loop stops at 2.
      if (c.loop && c.length > 0.0f)
        s.time = std::fmod(s.time, c.length);
      else
        s.time = std::clamp(s.time, 0.0f, c.length);
    }
    // With A and B at 0.5 each, target C at 0 and a change of 0.2, C rises to 0.2 and the others
    // drop to 0.3. They sum to 0.6 but have room for 0.8, so each is scaled to 0.4 and the total
    // stays 1.
    if (target_ >= 0 && fadeRate_ > 0.0f) {
      float change = fadeRate_ * dt;
      float others = 0.0f;
      for (size_t k = 0; k < state_.size(); ++k) {
        float& w = state_[k].weight;
        w = static_cast<int>(k) == target_ ? std::min(w + change, 1.0f)
                                           : std::max(w - change, 0.0f);
        if (static_cast<int>(k) != target_) others += w;
      }
      // The fading clips share what the target has not taken yet.
      float room = 1.0f - state_[target_].weight;
      if (others > 0.0f)
        for (size_t k = 0; k < state_.size(); ++k)
          if (static_cast<int>(k) != target_) state_[k].weight *= room / others;
      // With nothing left to fade from, as in a CrossFade after Stop, the target takes full weight
      // at once.
      if (others == 0.0f) state_[target_].weight = 1.0f;
    }
  }
  // Compared once a frame and outside the dt check, so a change of clip is traced even when no
  // time passes. After Stop the clip name is empty.
  if (target_ != traced_) {
    traced_ = target_;
    World::Get().GetTrace().Emit(
        "anim", {{"path", GetGameObject().GetPath()}, {"clip", GetCurrentClip()}});
  }
}

void Animation::OnLoaded() {
  for (size_t i = 0; i < clips.size(); ++i) {
    // Written as a negation so that NaN is replaced as well as zero and negative lengths.
    if (!(clips[i].length > 0.0f)) {
      World::Get().ReportContentError("Animation clip '" + clips[i].name +
                                       "' needs a length above 0; using 1");
      clips[i].length = 1.0f;
    }
    // Find returns the first clip of that name, so a different index means this one is a repeat;
    // it is reported but kept.
    if (Find(clips[i].name) != static_cast<int>(i))
      World::Get().ReportContentError("Animation clip '" + clips[i].name + "' is defined twice");
  }
  if (!clip.empty() && Find(clip) < 0)
    World::Get().ReportContentError("Animation.clip '" + clip + "' is not one of its clips");
}

void Animation::Start() {
  // A clip that a script started before Start is left alone. An unknown clip name is skipped
  // quietly because OnLoaded has reported it.
  if (playAutomatically && !clip.empty() && target_ < 0 && Find(clip) >= 0) Play(clip);
}

void Animation::OnEnable() {
  Track(*this, true);
}
void Animation::OnDisable() {
  Track(*this, false);
}

void Animation::Register(TypeBuilder<Animation>& t) {
  t.Field("clips", &Animation::clips)
      .Field("clip", &Animation::clip)
      .Field("playAutomatically", &Animation::playAutomatically);
}

}  // namespace hearth
