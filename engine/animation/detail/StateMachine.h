// StateMachine: the logic of an animation state machine, without the engine.
// Internal to engine/: scripts use Animator (engine/animation/Animation.h).
//
// Contract:
// - Build() takes the definition by name and returns every problem found
//   (unknown states or parameters, duplicate names); what is sound still works.
// - Advance(dt): the current state plays for dt (its root motion counted),
//   then the first transition in priority order whose conditions hold is
//   taken (one a call). A transition never leads to the state it leaves.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorDefs.h"

namespace hearth::detail {

struct StepResult {
  float distance = 0.0f;  /// root motion of this call, metres along forward
  bool stateChanged = false;
};

class StateMachine {
 public:
  std::vector<std::string> Build(const std::vector<AnimatorParameter>& parameters,
                                 const std::vector<AnimatorState>& states,
                                 const std::vector<AnimatorTransition>& transitions,
                                 std::string_view defaultState);

  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;
  int GetParameterCount() const { return static_cast<int>(parameters_.size()); }
  const std::string& GetParameterName(int index) const { return parameters_[index].name; }
  bool GetParameter(int index) const { return values_[index]; }
  void SetParameter(int index, bool value) { values_[index] = value; }

  // Restarts `state` from its beginning.
  void Play(int state);
  StepResult Advance(float dt);

  int GetState() const { return current_; }
  // Empty when the machine has no states.
  const std::string& GetStateName() const;
  float GetStateTime() const { return time_; }
  // Completed plays of the state (1 at its end; looping states go on counting).
  float GetNormalizedTime() const;

 private:
  struct Transition {
    int from = -1;  // -1: any state
    int to = 0;
    std::vector<std::pair<int, bool>> conditions;
    bool atEnd = false;
  };
  bool Holds(const Transition& t) const;

  std::vector<AnimatorParameter> parameters_;
  std::vector<bool> values_;
  std::vector<AnimatorState> states_;
  std::vector<Transition> transitions_;
  int current_ = -1;
  float time_ = 0.0f;
};

}  // namespace hearth::detail
