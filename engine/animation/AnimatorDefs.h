// The records an Animator's state machine is written in (content fields).
#pragma once

#include <string>
#include <vector>

namespace hearth {

template <class R>
class RecordBuilder;

struct AnimatorParameter {
  std::string name;
  bool value = false;  // the starting value
  static void RegisterRecord(RecordBuilder<AnimatorParameter>& r);
  static const char* RecordName() { return "AnimatorParameter"; }
};

struct AnimatorState {
  std::string name;
  bool loop = true;
  float length = 1.0f;           // seconds at playback speed 1, > 0
  float rootMotionSpeed = 0.0f;  // metres per second along the character's forward axis
  static void RegisterRecord(RecordBuilder<AnimatorState>& r);
  static const char* RecordName() { return "AnimatorState"; }
};

struct AnimatorCondition {
  std::string parameter;
  bool value = true;
  static void RegisterRecord(RecordBuilder<AnimatorCondition>& r);
  static const char* RecordName() { return "AnimatorCondition"; }
};

struct AnimatorTransition {
  std::string from;  // a state name; empty or "Any": from every state
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool atEnd = false;                         // also wait until `from` has played to its end once
  static void RegisterRecord(RecordBuilder<AnimatorTransition>& r);
  static const char* RecordName() { return "AnimatorTransition"; }
};

}  // namespace hearth
