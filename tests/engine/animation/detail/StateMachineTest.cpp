// The state machine's logic on its own: priorities, end-of-state
// transitions, root motion and definition problems.
#include <gtest/gtest.h>

#include "engine/animation/detail/StateMachine.h"

namespace hearth::detail {
namespace {

// The family member's locomotion: run and walk outrank idle, which nothing clears.
StateMachine Locomotion() {
  // The order of the transitions is their priority: Advance takes the first whose conditions all
  // hold. An empty source name means the transition can leave from any state. Walk asks for run to
  // be false as well, and Idle for both to be false, so clearing walk and run is what brings the
  // figure back to Idle. No condition reads the idle parameter.
  StateMachine m;
  auto problems = m.Build({{"idle"}, {"walk"}, {"run"}},
                          {{"Idle"}, {"Walk", true, 1.0f, 1.5f}, {"Run", true, 0.8f, 4.0f}},
                          {{"", "Run", {{"run", true}}},
                           {"", "Walk", {{"walk", true}, {"run", false}}},
                           {"", "Idle", {{"walk", false}, {"run", false}}}},
                          "Idle");
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and can't be used
  // in a function that returns one.
  EXPECT_TRUE(problems.empty());
  return m;
}

// The parameter values set before a single Advance, and the state expected after it.
struct PriorityCase {
  bool idle, walk, run;
  const char* state;
};

class Priorities : public ::testing::TestWithParam<PriorityCase> {};

// With idle and walk both true the machine must leave Idle for Walk, which shows that a leftover
// idle holds nothing back. With walk and run both true, Run wins.
TEST_P(Priorities, FirstTransitionThatHoldsWins) {
  const PriorityCase c = GetParam();
  StateMachine m = Locomotion();
  m.SetParameter(m.FindParameter("idle"), c.idle);
  m.SetParameter(m.FindParameter("walk"), c.walk);
  m.SetParameter(m.FindParameter("run"), c.run);
  m.Advance(0.1f);
  EXPECT_EQ(m.GetStateName(), c.state);
}

INSTANTIATE_TEST_SUITE_P(Locomotion, Priorities,
                         ::testing::Values(PriorityCase{false, false, false, "Idle"},
                                           PriorityCase{true, true, false, "Walk"},
                                           PriorityCase{true, false, true, "Run"},
                                           PriorityCase{false, true, true, "Run"},
                                           PriorityCase{true, false, false, "Idle"}));

// Both transitions wait for the same parameter, which is true from the start, so a machine that
// followed transitions until none held would go from A to C in one call. The call that switches
// leaves the new state's time at 0, and its 0.1 s is not carried over. C has no way out, so the
// third call just adds time.
TEST(StateMachine, OneTransitionACallAndNeverToItself) {
  StateMachine m;
  m.Build({{"go", true}}, {{"A"}, {"B"}, {"C"}},
          {{"A", "B", {{"go", true}}}, {"B", "C", {{"go", true}}}}, "");
  EXPECT_EQ(m.GetStateName(), "A");
  StepResult r = m.Advance(0.1f);
  EXPECT_TRUE(r.stateChanged);
  EXPECT_EQ(m.GetStateName(), "B");
  EXPECT_FLOAT_EQ(m.GetStateTime(), 0.0f);
  m.Advance(0.1f);
  EXPECT_EQ(m.GetStateName(), "C");
  EXPECT_FALSE(m.Advance(0.1f).stateChanged);
  EXPECT_FLOAT_EQ(m.GetStateTime(), 0.1f);
}

TEST(StateMachine, AtEndWaitsForAStateThatDoesNotLoopToFinish) {
  StateMachine m;
  m.Build({}, {{"Idle"}, {"Sit", false, 2.0f}}, {{"Sit", "Idle", {}, true}}, "");
  m.Play(m.FindState("Sit"));
  for (int i = 0; i < 19; ++i) m.Advance(0.1f);
  EXPECT_EQ(m.GetStateName(), "Sit");
  EXPECT_NEAR(m.GetNormalizedTime(), 0.95f, 1e-4f);
  m.Advance(0.2f);
  EXPECT_EQ(m.GetStateName(), "Idle");
}

// Thirty steps add up to 3 s, twice the length, so the time has to be clamped at 1.5 rather than
// wrapped.
TEST(StateMachine, StateThatDoesNotLoopHoldsItsEnd) {
  StateMachine m;
  m.Build({}, {{"Kick", false, 1.5f}}, {}, "");
  for (int i = 0; i < 30; ++i) m.Advance(0.1f);
  EXPECT_FLOAT_EQ(m.GetStateTime(), 1.5f);
  EXPECT_FLOAT_EQ(m.GetNormalizedTime(), 1.0f);
}

// A step's distance belongs to the state that was playing when the step began. The first call
// therefore moves nothing though it ends in Walk, and the second gives 1.5 m/s * 0.5 s = 0.75 m.
TEST(StateMachine, RootMotionIsTheStateSpeedTimesTime) {
  StateMachine m = Locomotion();
  m.SetParameter(m.FindParameter("walk"), true);
  EXPECT_FLOAT_EQ(m.Advance(0.5f).distance, 0.0f)
      << "Idle has no root motion; the switch comes after";
  EXPECT_FLOAT_EQ(m.Advance(0.5f).distance, 0.75f);
}

// Play puts the time back to 0 even for the state that is already playing. An index out of range,
// below or above, leaves the current state alone.
TEST(StateMachine, PlayRestartsAState) {
  StateMachine m = Locomotion();
  m.Advance(0.7f);
  m.Play(m.FindState("Idle"));
  EXPECT_FLOAT_EQ(m.GetStateTime(), 0.0f);
  m.Play(-1);
  m.Play(99);
  EXPECT_EQ(m.GetStateName(), "Idle");
}

// Problems come in the order parameters, states, transitions, default state, and a transition is
// named by its position in the list. Build still leaves a working machine: Bad gets a length of 1,
// the first state stands in for the missing default, and transition 3 can be taken.
TEST(StateMachine, ReportsEveryProblemAndKeepsWhatIsSound) {
  StateMachine m;
  auto problems = m.Build({{"walk"}, {"walk"}}, {{"Idle"}, {"Idle"}, {"Bad", true, 0.0f}},
                          {{"Idle", "Nowhere", {}},
                           {"Somewhere", "Idle", {}},
                           {"", "Bad", {{"jump", true}}},
                           {"Idle", "Bad", {{"walk", true}}}},
                          "Missing");
  // Fatal, because the lines below index the list.
  ASSERT_EQ(problems.size(), 7u);
  EXPECT_EQ(problems[0], "parameter 'walk' is defined twice");
  EXPECT_EQ(problems[1], "state 'Idle' is defined twice");
  EXPECT_EQ(problems[2], "state 'Bad' needs a length above 0; using 1");
  EXPECT_EQ(problems[3], "transition 0 (Idle -> Nowhere): no state 'Nowhere'");
  EXPECT_EQ(problems[4], "transition 1 (Somewhere -> Idle): no state 'Somewhere'");
  EXPECT_EQ(problems[5], "transition 2 (Any -> Bad): no parameter 'jump'");
  EXPECT_EQ(problems[6], "default state 'Missing' is not a state");
  EXPECT_EQ(m.GetStateName(), "Idle");
  m.SetParameter(m.FindParameter("walk"), true);
  m.Advance(0.1f);
  EXPECT_EQ(m.GetStateName(), "Bad") << "the sound transition still works";
}

// An empty default name is no problem even when there is no first state to fall back on, and
// Advance must cope with having no current state.
TEST(StateMachine, WithoutStatesNothingPlays) {
  StateMachine m;
  EXPECT_TRUE(m.Build({{"walk"}}, {}, {}, "").empty());
  EXPECT_EQ(m.GetStateName(), "");
  EXPECT_FALSE(m.Advance(1.0f).stateChanged);
}

}  // namespace
}  // namespace hearth::detail
