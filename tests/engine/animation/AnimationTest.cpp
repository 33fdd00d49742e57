// Animator and Animation through the frame loop and from content: the trace,
// playback speed, root motion, cross-fades and bad names.
#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

using test::TempDir;
using test::TestEngine;
using test::WriteFile;

// The Mother is turned 90 degrees about y, so her forward is +x and root motion shows up in x
// alone. A transition without "from" can be taken from any state, and a condition without "value"
// wants true. No condition reads "idle", so its starting value of true holds nothing back.
constexpr const char* kMemberScene = R"(
name: Anim
objects:
  - name: Mother
    rotation: [0, 90, 0]
    components:
      - Animator:
          parameters: [{name: walk}, {name: run}, {name: idle, value: true}]
          states:
            - {name: Idle}
            - {name: Walk, rootMotionSpeed: 1.5}
            - {name: Run, length: 0.8, rootMotionSpeed: 4}
            - {name: Sit, loop: false, length: 2}
          transitions:
            - {to: Run, conditions: [{parameter: run}]}
            - {to: Walk, conditions: [{parameter: walk}, {parameter: run, value: false}]}
            # Idle only from walking and running: a played state (Sit) runs to its end.
            - {from: Sit, to: Idle, atEnd: true}
            - {from: Walk, to: Idle, conditions: [{parameter: walk, value: false}]}
            - {from: Run, to: Idle, conditions: [{parameter: walk, value: false}, {parameter: run, value: false}]}
  - name: Dog
    components:
      - Animation:
          clip: idle
          clips: [{name: idle, length: 2}, {name: run, length: 0.5, speed: 2}, {name: die, loop: false}]
)";

// Writes "walk" the way the player's animation script does each frame: reset, then set.
class FlipFlop : public Component {
 public:
  bool walk = false;
  void Update() override {
    auto* a = GetComponent<Animator>();
    // The momentary false must reach neither the trace nor the transitions; only the value left by
    // the last write of the frame counts.
    a->SetBool("walk", false);
    if (walk) a->SetBool("walk", true);
  }
};

// Loads the scene afresh for each test and keeps shortcuts to its components. The pointers are
// borrowed from the engine's scene and are good only while their objects exist.
class AnimationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Registry::Get().Register<FlipFlop>("FlipFlop");
    // A failed load ends SetUp here, and gtest then skips the test body, so no test runs with the
    // pointers still null.
    ASSERT_TRUE(engine->LoadSceneFileNow(WriteFile(dir.Path(), "anim.yaml", kMemberScene)));
    mother = engine->Find("/Mother");
    animator = mother->GetComponent<Animator>();
    dog = engine->Find("/Dog")->GetComponent<Animation>();
  }
  int AnimLines(const std::string& text) const {
    int n = 0;
    // Each matching line adds 1, however often the text occurs in it. The match is by substring,
    // so quotes and key names in the text keep it from matching more than is meant.
    for (const auto& l : engine.Lines("anim")) n += l.find(text) != std::string::npos;
    return n;
  }

  // Declared before the engine and so destroyed after it: the scene's directory outlives the
  // engine that loaded from it.
  TempDir dir;
  TestEngine engine;
  GameObject* mother = nullptr;
  Animator* animator = nullptr;
  Animation* dog = nullptr;
};

TEST_F(AnimationFixture, ContentDefinesTheMachine) {
  EXPECT_EQ(engine->GetContentErrorCount(), 0);
  // No frame has run yet: the first state listed is current as soon as the scene is loaded.
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  EXPECT_TRUE(animator->GetBool("idle"));
  EXPECT_FALSE(animator->GetBool("walk"));
}

TEST_F(AnimationFixture, ParametersDriveTransitionsInTheSameFrame) {
  animator->SetBool("walk", true);
  engine.Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "Walk") << "idle stays true; walk has priority";
  // With walk and run both true only Run matches, since the transition to Walk also asks for run
  // to be false.
  animator->SetBool("run", true);
  engine.Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "Run");
  animator->SetBool("run", false);
  animator->SetBool("walk", false);
  engine.Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  // One entry into Walk in the whole test: the way back from Run goes straight to Idle, without
  // passing through Walk.
  EXPECT_EQ(AnimLines("\"state\":\"Walk\",\"by\":\"transition\""), 1);
  EXPECT_EQ(AnimLines("\"param\":\"walk\",\"value\":true"), 1);
  EXPECT_EQ(AnimLines("\"param\":\"walk\",\"value\":false"), 1);
}

TEST_F(AnimationFixture, TraceShowsTheValueSeenAtTheEndOfTheFrameOnly) {
  auto* script = mother->AddComponent<FlipFlop>();
  engine.Frames(5);
  EXPECT_EQ(AnimLines("\"param\":\"walk\""), 0) << "false, written every frame, never changed";
  script->walk = true;
  engine.Frames(5);
  EXPECT_EQ(AnimLines("\"param\":\"walk\""), 1) << "false then true each frame: one change";
  // Had the transitions seen the false written first, Walk to Idle would have matched.
  EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
}

TEST_F(AnimationFixture, PlayStartsAStateFromItsBeginningAndIsTracedAtOnce) {
  animator->Play("Sit");
  // Checked before any frame runs: Play writes its trace line itself, unlike the parameters, which
  // wait for the end of the frame.
  EXPECT_EQ(AnimLines("\"state\":\"Sit\",\"by\":\"play\""), 1);
  engine.Seconds(1.0);
  EXPECT_EQ(animator->GetCurrentStateName(), "Sit");
  EXPECT_NEAR(animator->GetStateTime(), 1.0f, 0.02f);
  // Playing the state that is already current starts it over instead of being ignored.
  animator->Play("Sit");
  EXPECT_FLOAT_EQ(animator->GetStateTime(), 0.0f);
  // Sit lasts 2 s and does not loop, so 2.1 s leaves a few frames for its atEnd transition.
  engine.Seconds(2.1);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle") << "left at its end";
}

TEST_F(AnimationFixture, SpeedScalesStateTimeAndRootMotion) {
  animator->SetBool("walk", true);
  animator->SetBool("idle", false);
  // Walk is entered before the speed changes and before the start position is read, so the 60
  // frames measured below all run in Walk at 1.6.
  engine.Frame();  // into Walk
  animator->SetApplyRootMotion(true);
  animator->SetSpeed(1.6f);
  glm::vec3 start = mother->GetTransform().GetPosition();
  engine.Frames(60);
  glm::vec3 moved = mother->GetTransform().GetPosition() - start;
  // Facing +x (heading 90): 1.5 m/s x 1.6 for one second.
  EXPECT_NEAR(moved.x, 2.4f, 0.01f);
  EXPECT_NEAR(moved.z, 0.0f, 1e-3f);
  // 60 frames of 1/60 s at speed 1.6 give 1.6 s. The tolerance is smaller than a frame, so the
  // frame that entered Walk may add no time of its own.
  EXPECT_NEAR(animator->GetStateTime(), 1.6f, 1e-3f);
  EXPECT_EQ(AnimLines("\"speed\":1.6"), 1);
  EXPECT_EQ(AnimLines("\"rootMotion\":true"), 1);

  animator->SetApplyRootMotion(false);
  start = mother->GetTransform().GetPosition();
  engine.Frames(30);
  // Compared exactly: Walk goes on playing, but without root motion it may not move her at all.
  EXPECT_EQ(mother->GetTransform().GetPosition(), start);
}

TEST_F(AnimationFixture, NothingAdvancesWhilePausedOrInactive) {
  // The walk parameter is still false, so Walk to Idle is due as soon as transitions are
  // evaluated. Finding Walk still current further down shows that neither the paused nor the
  // inactive frames evaluated them.
  animator->Play("Walk");
  engine->SetTimeScale(0.0f);
  engine.Frames(10);
  EXPECT_FLOAT_EQ(animator->GetStateTime(), 0.0f);
  engine->SetTimeScale(1.0f);
  mother->SetActive(false);
  // A parameter set on an inactive object is kept, and takes effect in the first frame after the
  // object is active again.
  animator->SetBool("run", true);
  engine.Frames(10);
  EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
  mother->SetActive(true);
  engine.Frame();
  // Idle is due here as well, because walk is false; Run is the one listed first.
  EXPECT_EQ(animator->GetCurrentStateName(), "Run");
}

TEST_F(AnimationFixture, UnknownNamesAreReportedOnceAndIgnored) {
  for (int i = 0; i < 5; ++i) {
    animator->SetBool("back", true);
    animator->Play("Dance");
    dog->CrossFade("fly");
  }
  EXPECT_FALSE(animator->GetBool("back"));
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  // Three different bad names used five times each give 3 errors, not 15.
  EXPECT_EQ(engine->GetContentErrorCount(), 3);
  EXPECT_TRUE(engine.HasLine("content_error", "has no parameter 'back'"));
  EXPECT_TRUE(engine.HasLine("content_error", "has no state 'Dance'"));
  EXPECT_TRUE(engine.HasLine("content_error", "has no clip 'fly'"));
}

TEST(AnimatorContent, BrokenDefinitionsAreReportedAtLoad) {
  TempDir dir;
  TestEngine engine;
  // The second state is spelled "Oopen", so the transition's target "Open" does not exist.
  const char* scene = R"(
objects:
  - name: Door
    components:
      - Animator:
          states: [{name: Closed}, {name: Oopen}]
          transitions: [{from: Closed, to: Open}]
)";
  engine->LoadSceneFileNow(WriteFile(dir.Path(), "door.yaml", scene));
  // The message counts transitions from 0 and names both ends, so an author can find the entry in
  // the content.
  EXPECT_TRUE(engine.HasLine("content_error", "transition 0 (Closed -> Open): no state 'Open'"));
}

// [SECTION] Clip animation

TEST_F(AnimationFixture, PlaysItsClipOnStartAndCrossFadesOverTheFadeLength) {
  engine.Frame();
  EXPECT_EQ(dog->GetCurrentClip(), "idle");
  EXPECT_TRUE(dog->IsPlaying("idle"));
  ASSERT_TRUE(dog->CrossFade("run", 0.5f));
  engine.Seconds(0.2);
  // 0.2 s into a fade of 0.5 s is a weight of 0.4; idle holds the remaining 0.6.
  EXPECT_NEAR(dog->GetWeight("run"), 0.4f, 1e-3f);
  EXPECT_NEAR(dog->GetWeight("idle") + dog->GetWeight("run"), 1.0f, 1e-4f);
  EXPECT_NEAR(dog->GetTime("run"), 0.4f, 1e-3f) << "run plays at speed 2";
  engine.Seconds(0.2);
  // 0.4 s at speed 2 is 0.8 s of clip time, which wraps at the length of 0.5 s to 0.3.
  EXPECT_NEAR(dog->GetTime("run"), 0.3f, 1e-3f) << "and loops at 0.5 s";
  // 0.6 s in all, past the end of the fade: the weight stops at 1 and the clip faded out is no
  // longer playing.
  engine.Seconds(0.2);
  EXPECT_FLOAT_EQ(dog->GetWeight("run"), 1.0f);
  EXPECT_FALSE(dog->IsPlaying("idle"));
  EXPECT_EQ(AnimLines("\"clip\":\"run\""), 1);
}

TEST_F(AnimationFixture, FadingToTheClipInFrontChangesNothing) {
  engine.Frame();
  engine.Seconds(0.5);
  float t = dog->GetTime("idle");
  // The player's script fades to the same clip every frame.
  for (int i = 0; i < 10; ++i) {
    dog->CrossFade("idle");
    engine.Frame();
  }
  // The clip's time has gone on by exactly the ten frames, so no call restarted it. It is well
  // short of its 2 s length, so no wrap can hide a restart.
  EXPECT_NEAR(dog->GetTime("idle"), t + 10 * test::kFrame, 1e-3f);
  EXPECT_FLOAT_EQ(dog->GetWeight("idle"), 1.0f);
  // The one line is from the clip starting with the scene; the ten repeated fades add none.
  EXPECT_EQ(AnimLines("\"clip\""), 1);
}

TEST_F(AnimationFixture, AClipsSpeedAndAClipThatEnds) {
  // Replaces the speed of 2 that the content gave the clip.
  dog->SetSpeed("run", 3.0f);
  EXPECT_FLOAT_EQ(dog->GetSpeed("run"), 3.0f);
  dog->Play("die");
  // "die" has no length in the scene, and the time it is held at shows that it gets 1 s, so 1.5 s
  // runs past its end.
  engine.Seconds(1.5);
  EXPECT_FALSE(dog->IsPlaying("die")) << "held at its end";
  EXPECT_FLOAT_EQ(dog->GetTime("die"), 1.0f);
  // A clip that has ended stays the current one although it no longer plays.
  EXPECT_EQ(dog->GetCurrentClip(), "die");
}

}  // namespace
}  // namespace hearth
