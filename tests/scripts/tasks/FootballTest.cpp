// The passing game: the plan of asked passes, a pass's timeline, the kicks'
// world-axis forces, the pitch zone's controls and the out-of-play zones.
#include <gtest/gtest.h>

#include "engine/render/Particles.h"
#include "scripts/tasks/FailFootball.h"
#include "scripts/tasks/FootBall.h"
#include "scripts/tasks/PlayGame.h"
#include "tests/scripts/tasks/TaskWorld.h"

namespace hearth {
namespace {

// A pitch with no trigger zones: the father at the origin, the ball one metre ahead of him, the
// children ten metres beyond it to either side. Presses go straight to the ball's script, and
// tests that need a zone add it themselves.
class Football : public test::TaskWorld {
 protected:
  void SetUp() override {
    TaskWorld::SetUp();
    home = Shown("Home");
    home->GetTransform().SetPosition({0, 0.12f, 1});
    ballObject = &engine->CreateObject("Ball");
    ballObject->SetTag("FootBall");
    // The ground's top is at y 0 (centre -0.5, height 1), so a ball of radius 0.12 just rests on
    // it here.
    ballObject->GetTransform().SetPosition({0, 0.12f, 1});
    ballObject->AddComponent<SphereCollider>()->radius = 0.12f;
    ballBody = ballObject->AddComponent<Rigidbody>();
    ballBody->SetMass(kMass);
    ballBody->SetDrag(0.6f);
    ball = ballObject->AddComponent<FootBall>();
    // The win's confetti, as the pitch's ball carries it.
    auto* confetti = ballObject->AddComponent<ParticleBurst>();
    confetti->on = "win";
    confetti->style = "confetti";
    ball->Player = gm->Father;
    ball->kick = {"kick"};
    ball->Daughter = gm->Daughter;
    ball->Son = gm->Son;
    gm->Daughter->GetTransform().SetPosition({-3, 0, 11});
    gm->Son->GetTransform().SetPosition({3, 0, 11});
    gm->Father->GetTransform().SetPosition({0, 0, 0});
    // Daughter first, so buttons[0] is hers and buttons[1] the son's.
    for (const char* name : {"PassDaughter", "PassSon"}) {
      GameObject& b = engine->CreateObject(name);
      buttons.push_back(b.AddComponent<Button>());
      ball->myButtons.push_back(Ref<GameObject>(b));
    }
    ball->Myparticle = home;
    ball->Left = Shown("Left");
    ball->Right = Shown("Right");
    GameObject& ins = engine->CreateObject("Ins");
    ball->Ins = Ref<Text>(ins.AddComponent<Text>());
    engine.Frame();
  }
  // Presses a pass button as the player does: the operation bound to it.
  void Press(char who) { who == 'D' ? ball->FatherToDaughter() : ball->FatherToSon(); }
  // The trace keeps its lines through the test, so this stays true once the line is written;
  // Failed reads whether the panel is on now.
  bool Succeeded() { return engine.HasLine("log", "\"Where\""); }
  bool Failed() { return gm->Loose->IsActiveSelf(); }
  bool Confetti() { return engine.HasLine("particles", "\"path\":\"/Ball\""); }

  static constexpr float kMass = 2.0f;
  Ref<GameObject> home;
  GameObject* ballObject = nullptr;
  Rigidbody* ballBody = nullptr;
  FootBall* ball = nullptr;
  std::vector<Button*> buttons;
};

// The asked order is D S S D S D, for counts 0 to 5. A son's pass started at count 0, 3 or 5
// loses; a daughter's pass wins when started at count 5 and decides nothing before that.
struct PlanCase {
  const char* passes;  // D: to the daughter, S: to the son, each pressed when the last has landed
  int decidedBy;       // the press (1-based) whose start decides the game; 0: undecided
  bool won;
};

class FootballPlan : public Football, public ::testing::WithParamInterface<PlanCase> {};

TEST_P(FootballPlan, TheStartOfAPassDecidesFromTheCount) {
  const PlanCase c = GetParam();
  const std::string passes = c.passes;
  for (size_t i = 0; i < passes.size(); ++i) {
    // No frame runs before the next check, so the confetti line must be in the trace by the time
    // the press returns.
    Press(passes[i]);
    // The winning pass throws the confetti as it starts; nothing else does.
    EXPECT_EQ(Confetti(), c.won && static_cast<int>(i) + 1 >= c.decidedBy) << passes << " press " << i + 1;
    if (static_cast<int>(i) + 1 == c.decidedBy) {
      // The level controller's sequence is under way at once: its first step
      // after two seconds comes two seconds after this press.
      engine.Seconds(2.05);
      EXPECT_EQ(Succeeded(), c.won) << passes << " press " << i + 1;
      EXPECT_EQ(Failed(), !c.won) << passes << " press " << i + 1;
      EXPECT_EQ(ball->count, static_cast<int>(i)) << "the deciding pass has not landed yet";
      // With the 2.05 above this makes 5.95 seconds, the same wait as for an undecided pass, so
      // both branches check the count at the same moment.
      engine.Seconds(3.9);
    } else {
      engine.Seconds(5.95);
      EXPECT_FALSE(Succeeded() || Failed()) << passes << " press " << i + 1;
    }
    EXPECT_EQ(ball->count, static_cast<int>(i) + 1) << "counted when the pass lands";
  }
  if (!c.decidedBy) {
    EXPECT_FALSE(Succeeded() || Failed());
  }
}

INSTANTIATE_TEST_SUITE_P(Plans, FootballPlan,
                         ::testing::Values(PlanCase{"DSSDSD", 6, true},  // the asked order
                                           PlanCase{"DDDDDD", 6, true},  // the daughter never loses
                                           PlanCase{"S", 1, false},      // the daughter was asked
                                           PlanCase{"DSSS", 4, false},   // at 3 the daughter is asked
                                           PlanCase{"DSSDSS", 6, false},
                                           PlanCase{"DSSDS", 0, false},
                                           PlanCase{"DDD", 0, false}));

TEST_F(Football, APassFollowsItsTimelineFromThePress) {
  ball->count = 1;  // the son is asked: the pass decides nothing
  Press('S');
  double pressed = Now();
  struct Step {
    double at;
    bool buttonsFree;
    bool kinematic;
    int count;
    bool home;  // the ball is back at its spot
  };
  // The samples bracket each change. At 5.85 the buttons are locked and the count is 1, at 5.95
  // they are free and it is 2, so the pass lands in between. The body is held still at 5.95 and
  // 10.95 and released again by 6.15 and 11.15.
  for (Step s : {Step{0.05, false, false, 1, false}, Step{5.85, false, false, 1, false},
                 Step{5.95, true, true, 2, false}, Step{6.15, true, false, 2, false},
                 Step{10.95, true, true, 2, false}, Step{11.15, true, false, 2, true}}) {
    // Waits are measured from the press, so errors don't add up. The times must rise, since the
    // clock can't go back to an earlier sample.
    TimeWhen([&] { return Now() >= pressed + s.at; });
    for (Button* b : buttons) EXPECT_EQ(b->interactable, s.buttonsFree) << s.at;
    EXPECT_EQ(ballBody->IsKinematic(), s.kinematic) << s.at;
    EXPECT_EQ(ball->count, s.count) << s.at;
    // A false `home` checks nothing; it does not demand that the ball is away.
    if (s.home) {
      EXPECT_LT(glm::distance(ballObject->GetTransform().GetPosition(),
                              home->GetTransform().GetPosition()), 0.05f) << s.at;
    }
  }
  EXPECT_FALSE(ball->Left->IsActiveSelf()) << "the son pass clears both hints";
  EXPECT_FALSE(ball->Right->IsActiveSelf());
}

TEST_F(Football, TheFatherPlaysTheKickHalfASecondIn) {
  Animator& father = *gm->Father->GetComponent<Animator>();
  Press('D');
  double pressed = Now();
  double kicked = TimeWhen([&] { return father.IsInState("kick"); });
  // TimeWhen looks once a frame and so can answer a frame late; the tolerance is one and a half
  // frames, 0.025 seconds.
  EXPECT_NEAR(kicked - pressed, 0.5, 1.5 / 60);
}

struct KickCase {
  char who;
  glm::vec3 out, back;  // newtons, world axes
};

class FootballKicks : public Football, public ::testing::WithParamInterface<KickCase> {};

// Turned any way, the ball is pushed along the world's axes.
TEST_P(FootballKicks, KicksPushAlongTheWorldAxes) {
  const KickCase c = GetParam();
  // Gravity, drag and contact with the ground would change the speed too; without them only the
  // kick does.
  ballBody->SetUseGravity(false);
  ballBody->SetDrag(0.0f);
  ballObject->GetTransform().SetPosition({0, 3, 1});
  ball->Myparticle->GetTransform().SetPosition({0, 3, 1});
  ball->count = 1;  // nothing is decided, so the game time runs on
  Press(c.who);
  double pressed = Now();
  // Stops the ball 0.1 seconds before the expected kick and reads its velocity 0.05 seconds after,
  // so the result holds just what was added in that window: 1.8 to 1.95 for the kick out, 6.8 to
  // 6.95 for the kick back.
  auto jump = [&](double at) {
    TimeWhen([&] { return Now() >= pressed + at - 0.1; });
    ballBody->SetVelocity({0, 0, 0});
    TimeWhen([&] { return Now() >= pressed + at + 0.05; });
    return ballBody->GetVelocity();
  };
  const glm::vec3 out = jump(1.9), back = jump(6.9);
  // Speed gained is force times step over mass: 0.02 / 2 gives 0.01 m/s per newton, so 800 N adds
  // 8 m/s and -250 N takes away 2.5.
  const float perNewton = 0.02f / kMass;  // one step of a force
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(out[axis], c.out[axis] * perNewton, 1e-3) << c.who << " axis " << axis;
    EXPECT_NEAR(back[axis], c.back[axis] * perNewton, 1e-3) << c.who << " axis " << axis;
  }
}

INSTANTIATE_TEST_SUITE_P(Passes, FootballKicks,
                         ::testing::Values(KickCase{'D', {-250, 50, 800}, {250, 50, -800}},
                                           KickCase{'S', {250, 50, 800}, {-250, 50, -800}}));

// The first pass is still on its way back when the second starts at 5.95 seconds; its ball is
// reset about five seconds into the second. A count of 2 shows that the overlap neither drops a
// landing nor counts one twice.
TEST_F(Football, TheButtonsAreFreeWhenThePassLandsAndASecondPassRunsBesideTheFirst) {
  Press('D');
  engine.Seconds(5.95);
  ASSERT_TRUE(buttons[0]->interactable);
  Press('S');  // count 1: the son is asked
  engine.Seconds(6.0);
  EXPECT_EQ(ball->count, 2);
  EXPECT_FALSE(Failed());
}

TEST_F(Football, APassWithNoBallIsReportedOnceAndKicksNothing) {
  // Only the body goes; the ball's object and script stay, so the presses still reach the script.
  engine->Destroy(*ballBody);
  engine.Frame();
  // At count 0 this press would lose the game, as the plan "S" shows, so no failure here means the
  // check was skipped. The second press must not add a second error.
  Press('S');
  Press('S');
  engine.Seconds(7);
  EXPECT_EQ(ball->count, 0);
  EXPECT_FALSE(Failed()) << "the plan is not checked without a ball";
  EXPECT_TRUE(buttons[0]->interactable);
  EXPECT_EQ(engine->GetContentErrorCount(), 1);
}

TEST_F(Football, TheBallOutOfPlayFailsTheLevelFourSecondsLater) {
  Ref<GameObject> message = Hidden("OutOfPlay");
  // The box spans x 9 to 11 and z -9 to 11, so the mother's spot and the ball's spot below are
  // both inside it.
  FailFootball& zone = Zone<FailFootball>("Touchline", {10, 0.5f, 1}, {2, 1, 20});
  zone.failText = message;
  engine.Frame();
  Ref<GameObject> member = gm->Mother;
  member->SetActive(true);
  member->GetTransform().SetPosition({10, 0, 5});
  engine.Seconds(1);
  EXPECT_FALSE(message->IsActiveSelf()) << "only the ball counts";
  ballObject->GetTransform().SetPosition({10, 0.12f, 1});
  double in = TimeWhen([&] { return message->IsActiveSelf(); });
  ASSERT_GT(in, 0);
  double out = TimeWhen([&] { return !message->IsActiveSelf(); });
  EXPECT_NEAR(out - in, 4.0, 1.5 / 60);
  EXPECT_FALSE(Failed());
  // The failing sequence starts as the message goes, and its panel comes two seconds later, as
  // after a lost pass.
  engine.Seconds(2.05);
  EXPECT_TRUE(Failed());
}

// Adds the level's zone object, the game view under it and the pitch's trigger zone. The ball
// starts inside that zone and the mother, who is the player, far outside it, so a test begins with
// one of the two conditions met.
class Pitch : public Football {
 protected:
  void SetUp() override {
    Football::SetUp();
    GameObject& zoneObject = engine->CreateObject("Level7");
    gm->Level = 7;
    gm->LevelZones.assign(8, Ref<GameObject>());
    gm->LevelZones[7] = Ref<GameObject>(zoneObject);
    view = Ref<GameObject>(engine->CreateObject("FootballView", &zoneObject));
    view->SetActive(false);
    controls = Hidden("PassControls");
    // Spans x -7 to 7 and z -2 to 14: the ball at z 1 is in, the mother at z -20 is out, and Walk
    // to z 4 brings her in.
    game = &Zone<PlayGame>("Pitch", {0, 1, 6}, {14, 2, 16});
    game->Controls = controls;
    game->ft = Ref<FootBall>(ball);
    gm->Mother->SetActive(true);
    gm->Mother->GetTransform().SetPosition({0, 0, -20});
    Control(gm->Mother);
    // Root motion on and the slider at 0.9 differ from what the game view sets, so the test can
    // see both change.
    gm->Mother->GetComponent<Animator>()->SetApplyRootMotion(true);
    control->GetGameObject().GetComponent<Scrollbar>()->SetValue(0.9f);
    // A frame of 1/60 second can pass without a physics step of 0.02; three frames hold at least
    // two steps, enough for the zone to notice who is inside.
    engine.Frames(3);
  }
  void Walk(glm::vec3 to) {
    gm->Mother->GetTransform().SetPosition(to);
    engine.Frames(3);
  }
  PlayGame* game = nullptr;
  Ref<GameObject> controls, view;
};

TEST_F(Pitch, ThePlayerOnThePitchSwitchesToTheGameView) {
  EXPECT_FALSE(controls->IsActiveSelf()) << "ball in, player not yet";
  Walk({0, 0, 4});
  EXPECT_FALSE(gm->MainCamera->IsActiveSelf());
  EXPECT_FALSE(gm->PlayModeGUI[0].Get() == nullptr);
  EXPECT_TRUE(gm->PlayModeGUI[0]->IsActiveSelf()) << "the top bar stays";
  EXPECT_TRUE(view->IsActiveSelf());
  EXPECT_FLOAT_EQ(control->GetGameObject().GetComponent<Scrollbar>()->GetValue(), 0.5f);
  EXPECT_FALSE(gm->Mother->GetComponent<Animator>()->GetApplyRootMotion());
  EXPECT_TRUE(controls->IsActiveSelf());
  Walk({0, 0, -20});
  EXPECT_TRUE(controls->IsActiveSelf()) << "leaving does not take the game away";
}

TEST_F(Pitch, TheInstructionLineAndHintFollowThePlan) {
  Walk({0, 0, 4});
  struct Line {
    int count;
    const char* text;
    bool left;
  };
  // Counts 0 to 5 follow the asked order; 6 and 9 lie past its end, where the son's line stays.
  for (Line l : {Line{0, "Pass the Ball to Your Daughter", true}, Line{1, "Pass the Ball to Your Son", false},
                 Line{2, "Pass the Ball to Your Son", false}, Line{3, "Pass the Ball to Your Daughter", true},
                 Line{4, "Pass the Ball to Your Son", false}, Line{5, "Pass the Ball to Your Daughter", true},
                 Line{6, "Pass the Ball to Your Son", false}, Line{9, "Pass the Ball to Your Son", false}}) {
    ball->count = l.count;
    engine.Frame();
    EXPECT_EQ(ball->Ins->GetText(), l.text) << l.count;
    EXPECT_EQ(ball->Left->IsActiveSelf(), l.left) << l.count;
    EXPECT_EQ(ball->Right->IsActiveSelf(), !l.left) << l.count;
  }
}

TEST_F(Pitch, TheBallOffThePitchHidesTheControlsUntilItIsBack) {
  Walk({0, 0, 4});
  ASSERT_TRUE(controls->IsActiveSelf());
  // Far beyond the zone's edge at x 7. The player stays on the pitch, so the ball alone hides the
  // controls and brings them back.
  ballObject->GetTransform().SetPosition({30, 0.12f, 6});
  engine.Frames(3);
  EXPECT_FALSE(controls->IsActiveSelf());
  ballObject->GetTransform().SetPosition({0, 0.12f, 1});
  engine.Frames(3);
  EXPECT_TRUE(controls->IsActiveSelf());
}

}  // namespace
}  // namespace hearth
