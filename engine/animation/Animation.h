// Animation for scripts: state machines (Animator) and clip animation
// (Animation). Both advance in frame step 6, after navigation agents have
// moved; the headless runner and the desktop see the same state.
//
// Index
// - [SECTION] Animator   bool parameters, states, transitions, speed, root motion
// - [SECTION] Animation  named clips, play and cross-fade, a clip's speed
//
// Trace ("anim" lines, see docs/trace-format.md): at frame step 6 every
// parameter, playback speed and root-motion flag whose value differs from the
// one last traced; every state entered (by Play, at once, or by a
// transition); the clip an Animation plays or fades to when it changes. A
// value written and written back within one frame leaves no line.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorDefs.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

namespace detail {
class StateMachine;
}

// [SECTION] Animator

// A state machine from content. Each frame (while enabled on an active
// object): the current state plays for frame time x speed, then the first
// transition in list order whose conditions hold is taken (one a frame).
// While applyRootMotion is on, the current state's rootMotionSpeed moves the
// object along its forward axis: through its CharacterController when it has
// one enabled (walls stop it, steps lift it, gravity pulls it down while
// nothing is below), directly otherwise.
class Animator : public Component {
 public:
  Animator();
  ~Animator() override;

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // in order of priority
  std::string defaultState;                     // empty: the first state

  // An unknown parameter is a content error (reported once a name) and is ignored.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // Plays `state` from its start; an unknown state is a content error.
  void Play(std::string_view state);
  bool IsInState(std::string_view state) const;
  const std::string& GetCurrentStateName() const;
  // Seconds of the current state played, and its completed plays (1 at the end).
  float GetStateTime() const;
  float GetNormalizedTime() const;

  // Playback speed, >= 0 (1.6 plays 60 % faster, root motion included).
  float GetSpeed() const { return speed_; }
  void SetSpeed(float speed);
  bool GetApplyRootMotion() const { return applyRootMotion_; }
  void SetApplyRootMotion(bool on) { applyRootMotion_ = on; }

  // Reads the definition again (after code changed the fields); the state
  // machine restarts in its default state with the parameters' start values.
  void Rebuild();
  // Frame step 6 (the animation system calls it).
  void Advance(float dt);

  void OnLoaded() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Register(TypeBuilder<Animator>& t);

 private:
  void EnsureBuilt();
  void TraceState(const char* cause);
  void ApplyRootMotion(float distance, float dt);
  int Parameter(std::string_view name) const;

  float speed_ = 1.0f;
  bool applyRootMotion_ = false;
  float fallSpeed_ = 0.0f;  // metres per second, while root motion moves a mover
  std::unique_ptr<detail::StateMachine> machine_;
  bool built_ = false;
  std::vector<bool> traced_;  // parameter values last traced
  float tracedSpeed_ = 1.0f;
  bool tracedRootMotion_ = false;
  mutable std::vector<std::string> reported_;  // unknown names already reported
};

// [SECTION] Animation

struct AnimationClip {
  std::string name;
  float length = 1.0f;  // seconds at speed 1
  bool loop = true;
  float speed = 1.0f;
  static void RegisterRecord(RecordBuilder<AnimationClip>& r);
  static const char* RecordName() { return "AnimationClip"; }
};

// Clip animation: named clips with weights. Play switches at once;
// CrossFade hands over to the clip in `fadeLength` seconds. Playing or
// fading to the clip already in front does nothing.
class Animation : public Component {
 public:
  std::vector<AnimationClip> clips;
  std::string clip;  // the clip played on start when playAutomatically
  bool playAutomatically = true;

  bool Play(std::string_view name);
  bool CrossFade(std::string_view name, float fadeLength = 0.3f);
  void Stop();
  // The clip playing or being faded to; empty when none.
  const std::string& GetCurrentClip() const;
  bool IsPlaying(std::string_view name) const;
  // 0 to 1; the weights of all clips add up to 1 while something plays.
  float GetWeight(std::string_view name) const;
  // Seconds into the clip (looping clips wrap).
  float GetTime(std::string_view name) const;
  // A clip's speed; unknown names are a content error (reported once) and read 0.
  float GetSpeed(std::string_view name) const;
  void SetSpeed(std::string_view name, float speed);

  void Advance(float dt);

  void OnLoaded() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Register(TypeBuilder<Animation>& t);

 private:
  struct ClipState {
    float time = 0.0f;
    float weight = 0.0f;
  };
  int Find(std::string_view name) const;
  int FindOrReport(std::string_view name) const;

  std::vector<ClipState> state_;
  int target_ = -1;
  float fadeRate_ = 0.0f;  // weight per second towards the target (0: at once)
  int traced_ = -1;
  mutable std::vector<std::string> reported_;
};

class World;

// Registers the animation types; adds the animation system to `world` once.
void RegisterAnimationTypes();
void InstallAnimationSystem(World& world);

}  // namespace hearth
