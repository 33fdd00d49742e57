/*
 * Runs a state machine on indices that Build resolves from names, so that stepping compares no
 * strings. Build has to run first: it fills the tables and picks the starting state. Advance then
 * adds time to the current state and asks Holds about each transition in stored order, reading the
 * parameter values set between calls. Play and Advance both reset the time whenever they set the
 * state.
 */
#include "engine/animation/detail/StateMachine.h"

#include <algorithm>

namespace hearth::detail {

std::vector<std::string> StateMachine::Build(const std::vector<AnimatorParameter>& parameters,
                                             const std::vector<AnimatorState>& states,
                                             const std::vector<AnimatorTransition>& transitions,
                                             std::string_view defaultState) {
  std::vector<std::string> problems;
  parameters_.clear();
  states_.clear();
  transitions_.clear();
  for (const AnimatorParameter& p : parameters) {
    // The search covers only parameters accepted so far, so the first definition of a name wins.
    if (FindParameter(p.name) >= 0) {
      problems.push_back("parameter '" + p.name + "' is defined twice");
      continue;
    }
    parameters_.push_back(p);
  }
  values_.assign(parameters_.size(), false);
  for (size_t i = 0; i < parameters_.size(); ++i) values_[i] = parameters_[i].value;

  for (const AnimatorState& s : states) {
    if (FindState(s.name) >= 0) {
      problems.push_back("state '" + s.name + "' is defined twice");
      continue;
    }
    AnimatorState state = s;
    // Written as a negation so that NaN is caught too. GetNormalizedTime divides by this length.
    if (!(state.length > 0.0f)) {
      problems.push_back("state '" + s.name + "' needs a length above 0; using 1");
      state.length = 1.0f;
    }
    states_.push_back(state);
  }

  for (size_t i = 0; i < transitions.size(); ++i) {
    const AnimatorTransition& d = transitions[i];
    std::string where = "transition " + std::to_string(i) + " (" +
                        (d.from.empty() ? "Any" : d.from) + " -> " + d.to + ")";
    Transition t;
    t.atEnd = d.atEnd;
    bool ok = true;
    // An empty name or "Any" leaves from at -1, which Holds matches against every state.
    if (!d.from.empty() && d.from != "Any") {
      t.from = FindState(d.from);
      if (t.from < 0) problems.push_back(where + ": no state '" + d.from + "'"), ok = false;
    }
    t.to = FindState(d.to);
    if (t.to < 0) problems.push_back(where + ": no state '" + d.to + "'"), ok = false;
    for (const AnimatorCondition& c : d.conditions) {
      int p = FindParameter(c.parameter);
      if (p < 0) problems.push_back(where + ": no parameter '" + c.parameter + "'"), ok = false;
      // An unknown parameter stores -1 here, but ok is then false and the transition is dropped,
      // so Holds never indexes with it.
      t.conditions.emplace_back(p, c.value);
    }
    if (ok) transitions_.push_back(std::move(t));
  }

  // The first state is the fallback, and stays current if the named default is unknown.
  current_ = states_.empty() ? -1 : 0;
  if (!defaultState.empty()) {
    int s = FindState(defaultState);
    if (s < 0)
      problems.push_back("default state '" + std::string(defaultState) + "' is not a state");
    else
      current_ = s;
  }
  time_ = 0.0f;
  return problems;
}

int StateMachine::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

int StateMachine::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

void StateMachine::Play(int state) {
  // Ignores the -1 that FindState returns for an unknown name.
  if (state < 0 || state >= static_cast<int>(states_.size())) return;
  current_ = state;
  time_ = 0.0f;
}

const std::string& StateMachine::GetStateName() const {
  // Static, so the returned reference stays valid after the call.
  static const std::string kNone;
  return current_ >= 0 ? states_[current_].name : kNone;
}

float StateMachine::GetNormalizedTime() const {
  return current_ >= 0 ? time_ / states_[current_].length : 0.0f;
}

bool StateMachine::Holds(const Transition& t) const {
  // Without the first test, an any-state transition whose conditions stay true would restart its
  // own state on every call.
  if (t.to == current_ || (t.from >= 0 && t.from != current_)) return false;
  // A looping state keeps counting, so after its first play this no longer blocks.
  if (t.atEnd && GetNormalizedTime() < 1.0f) return false;
  return std::all_of(
      t.conditions.begin(), t.conditions.end(),
      [this](const std::pair<int, bool>& c) { return values_[c.first] == c.second; });
}

StepResult StateMachine::Advance(float dt) {
  StepResult result;
  // With no time to play, transitions are not tested either, even if a parameter has changed.
  if (current_ < 0 || !(dt > 0.0f)) return result;
  const AnimatorState& state = states_[current_];
  result.distance = state.rootMotionSpeed * dt;
  // Time is added before the transitions are tested, so a state can end and be left in one call:
  // at length 1, 0.9 + 0.2 is held to 1 and atEnd passes.
  time_ += dt;
  // A state that does not loop holds its last pose.
  if (!state.loop) time_ = std::min(time_, state.length);
  for (const Transition& t : transitions_) {
    if (!Holds(t)) continue;
    current_ = t.to;
    // Time left over past the end is not carried into the new state.
    time_ = 0.0f;
    result.stateChanged = true;
    break;
  }
  return result;
}

}  // namespace hearth::detail
