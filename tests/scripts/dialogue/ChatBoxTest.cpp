// The chat box: a talk's lines and buttons, closing it (the next zone, the
// controls, the level's end), the characters that walk after it, and the
// content faults it reports.
#include <gtest/gtest.h>

#include "engine/animation/Face.h"
#include "engine/animation/Pose.h"
#include "engine/navigation/Navigation.h"
#include "engine/render/Model.h"
#include "engine/render/Render.h"
#include "engine/ui/Widgets.h"
#include "scripts/dialogue/ChatBox.h"
#include "scripts/family/NavMeshTest.h"
#include "scripts/level/GameManager.h"
#include "tests/support/TalkZones.h"

namespace hearth {
namespace {

// Drives one ChatBox on /References by calling LevelStatements and BoxOff or by clicking Next and
// Close, then reads the UI objects and the component's own fields. The level's number picks the
// entry in Lvl_Num, TalkNumber the talk in it and DialogNumber the line. LevelStatements shows
// that line and moves DialogNumber on until the last one; closing moves TalkNumber on and switches
// the component off. A test therefore sets level and talk before its first LevelStatements.
class ChatBoxTalk : public test::TalkZones {
 protected:
  ChatBox& Box() { return Comp<ChatBox>("/References"); }
  std::string Line() { return Comp<Text>("/UI/ChatBox/Line").GetText(); }
  std::string Photo() { return Comp<Image>("/UI/ChatBox/Photo").picture.name; }
};

// The first line is also the last, so Close comes at once. Closing takes TalkNumber from 0 to 1,
// which makes the next call play the level's second talk.
TEST_F(ChatBoxTalk, AOneLineTalkShowsTheCloseButtonAtOnceAndLeavesTheJoystick) {
  Box().LevelStatements();
  EXPECT_EQ(Line(), "Only line");
  EXPECT_EQ(Photo(), "mum");
  EXPECT_TRUE(IsActive("/UI/ChatBox"));
  EXPECT_FALSE(IsActive("/UI/ChatBox/Next"));
  EXPECT_TRUE(IsActive("/UI/ChatBox/Close"));
  EXPECT_TRUE(IsActive("/UI/WalkingControls/Joystick")) << "the controls are not taken away";
  EXPECT_EQ(Box().DialogNumber, 0) << "it stays on the last line";

  ASSERT_TRUE(Click("/UI/ChatBox/Close"));
  EXPECT_FALSE(IsActive("/UI/ChatBox"));
  EXPECT_TRUE(IsActive("/Zones/Kitchen")) << "the talk's after-talk checkpoint";
  EXPECT_EQ(Box().TalkNumber, 1);
  EXPECT_EQ(Box().DialogNumber, 0);
  EXPECT_FALSE(Box().IsEnabled());
  EXPECT_FALSE(CompleteStarted());
}

// Each step: what the box shows after one more call (the first from the task,
// the rest from Next as a player clicks it).
TEST_F(ChatBoxTalk, AThreeLineTalkStepsWithNextAndEndsWithClose) {
  struct Step {
    const char* line;
    int dialogNumber;
    bool next, close, joystick;
  };
  const Step steps[] = {
      {"First", 1, true, false, false},
      {"Second", 2, true, false, false},
      {"Third", 2, false, true, false},
      {"Third", 2, false, true, false},  // again on the last line: it repeats
  };
  Box().TalkNumber = 1;
  Box().LevelStatements();
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    if (i > 0) {
      // A dialogNumber of 2 does not tell these rows apart, so the button is asked too. Rows 1 and
      // 2 still find Next shown and click it; row 3 finds it hidden by the last line and has to
      // call LevelStatements itself.
      if (s.dialogNumber == 2 && !IsActive("/UI/ChatBox/Next"))
        Box().LevelStatements();
      else
        ASSERT_TRUE(Click("/UI/ChatBox/Next")) << "step " << i;
    }
    EXPECT_EQ(Line(), s.line) << "step " << i;
    EXPECT_EQ(Box().DialogNumber, s.dialogNumber) << "step " << i;
    EXPECT_EQ(IsActive("/UI/ChatBox/Next"), s.next) << "step " << i;
    EXPECT_EQ(IsActive("/UI/ChatBox/Close"), s.close) << "step " << i;
    EXPECT_EQ(IsActive("/UI/WalkingControls/Joystick"), s.joystick) << "step " << i;
  }
  EXPECT_FALSE(Box().levelUp) << "AllowWin on a line that is not the last counts for nothing";
  Click("/UI/ChatBox/Close");
  EXPECT_TRUE(IsActive("/UI/WalkingControls/Joystick"));
  EXPECT_FALSE(CompleteStarted());
}

// The speaker of a line is whoever's model has the line's picture as its
// portrait: their mouth moves while the line would type out, at the
// typewriter's pace, and keeps still once it is out, on the next line and
// when the box closes; the listener's mouth never moves.
TEST_F(ChatBoxTalk, TheSpeakersMouthMovesWhileTheirLineTypesAndOnlyThen) {
  auto figure = [&](const char* name, const char* model) -> MeshRenderer& {
    auto* r = engine->CreateObject(name).AddComponent<MeshRenderer>();
    r->model = model;
    return *r;
  };
  const MeshRenderer& mum = figure("Mum", "family/mother");
  const MeshRenderer& dad = figure("Dad", "family/father");
  auto& lines = Box().Lvl_Num[0].talk[1].chatNum;
  ASSERT_EQ(lines.size(), 3u);
  lines[0] = {"Breakfast is ready!", Picture{"portrait_mum"}};  // 19 letters: 0.95 s
  lines[1].img.name = "portrait_dad";
  auto mouth = [](const MeshRenderer& r) {
    ModelPose pose;
    GetPose(r, pose);
    // The length of the joint matrix's second column is the stretch along the joint's y axis,
    // which a turn or a move does not change. Both models need a joint named "mouth".
    return glm::length(glm::vec3(pose.joints[static_cast<size_t>(r.GetModel()->FindJoint("mouth"))][1]));
  };
  // How far each mouth's opening ranges over `frames` frames.
  auto play = [&](int frames) {
    // The ranges start inside out, so the first frame sets both ends. The result is highest less
    // lowest: a mouth held still gives 0 however far open it is. `frames` must be at least 1.
    std::pair<float, float> mumRange{1e9f, -1e9f}, dadRange{1e9f, -1e9f};
    for (int f = 0; f < frames; ++f) {
      engine.Frame();
      const float m = mouth(mum), d = mouth(dad);
      mumRange = {std::min(mumRange.first, m), std::max(mumRange.second, m)};
      dadRange = {std::min(dadRange.first, d), std::max(dadRange.second, d)};
    }
    return std::pair{mumRange.second - mumRange.first, dadRange.second - dadRange.first};
  };
  Box().TalkNumber = 1;
  Box().LevelStatements();
  // At 0.05 s a letter the line is out after 57 frames. These 54 stop just short of that, the next
  // 6 cross it and their result is dropped, and the 60 after them hold only stillness.
  auto [mumTalks, dadListens] = play(54);  // 0.9 s: the line is still typing
  EXPECT_GT(mumTalks, 1.0f);
  EXPECT_LT(dadListens, 1e-4f);
  play(6);  // the line is out
  auto [mumDone, dadStill] = play(60);
  EXPECT_LT(mumDone, 1e-4f) << "the mouth stops when the line is complete";
  EXPECT_LT(dadStill, 1e-4f);

  ASSERT_TRUE(Click("/UI/ChatBox/Next"));
  // "Second" has 6 letters, so its 0.3 s take 18 of these 30 frames and the range still catches
  // the mouth moving.
  auto [mumQuiet, dadTalks] = play(30);
  EXPECT_LT(mumQuiet, 1e-4f);
  EXPECT_GT(dadTalks, 1.0f) << "the next line is the father's";
  Box().BoxOff();
  auto [mumAfter, dadAfter] = play(30);
  EXPECT_LT(dadAfter, 1e-4f) << "closing the box ends the line";
}

TEST_F(ChatBoxTalk, AllowWinOnTheLastLineCompletesTheLevelWhenTheTalkCloses) {
  GM().Level = 2;
  Box().LevelStatements();
  EXPECT_TRUE(Box().levelUp);
  EXPECT_FALSE(CompleteStarted()) << "not before the box is closed";
  Click("/UI/ChatBox/Close");
  EXPECT_TRUE(CompleteStarted());
  EXPECT_FALSE(IsActive("/UI/TopBar")) << "the play GUI is hidden";
  const Face* before = Obj("/Family/Daughter/Body").GetComponent<Face>();
  // Having no Face yet counts as neutral here; after the wait below the component must exist and
  // smile.
  EXPECT_TRUE(!before || before->GetExpression() == Expression::Neutral);
  engine.Seconds(2.1);
  EXPECT_TRUE(IsActive("/UI/Popup/Win")) << "the level-complete panel";
  const Face* face = Obj("/Family/Daughter/Body").GetComponent<Face>();
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->GetExpression(), Expression::Smile) << "the member smiles on the complete panel";
}

TEST_F(ChatBoxTalk, ClosingGivesBackTheCharacterOrTheCarControlsAndEndsTheLevelWhenWon) {
  struct Case {
    const char* name;
    bool inCar, levelUp;
    bool walking, dashboard, complete;
  };
  for (Case c : {Case{"on foot", false, false, true, false, false},
                 Case{"in the car", true, false, false, true, false},
                 Case{"won", false, true, true, false, true},
                 Case{"won in the car", true, true, false, true, true}}) {
    // gtest runs SetUp once for the whole test, so the loop runs it again for each case; otherwise
    // the raised TalkNumber and a started level end would reach the next one.
    SetUp();
    Obj("/UI/WalkingControls").SetActive(false);
    // The canvas starts in the opposite state to the one expected, so the cases on foot also prove
    // that it gets switched off.
    Comp<Canvas>("/DriveCanvas").SetEnabled(!c.dashboard);
    Box().InCar = c.inCar;
    Box().levelUp = c.levelUp;
    Box().LevelStatements();
    Box().BoxOff();
    EXPECT_EQ(IsActive("/UI/WalkingControls"), c.walking) << c.name;
    EXPECT_EQ(Comp<Canvas>("/DriveCanvas").IsEnabled(), c.dashboard) << c.name;
    EXPECT_FALSE(Box().InCar) << c.name << ": the flag is used once";
    EXPECT_EQ(CompleteStarted(), c.complete) << c.name;
    if (c.complete) {
      EXPECT_FALSE(IsActive("/UI/TopBar")) << c.name;
    }
    EXPECT_EQ(Box().levelUp, c.levelUp) << c.name << ": never cleared";
  }
}

// Being disabled does not stop a direct call. TalkNumber is 1 by then, so the line shown is the
// second talk's first.
TEST_F(ChatBoxTalk, LaterTalksStillRunAfterCloseSwitchedItOff) {
  Box().LevelStatements();
  Box().BoxOff();
  ASSERT_FALSE(Box().IsEnabled());
  Box().LevelStatements();
  EXPECT_EQ(Line(), "First");
  EXPECT_TRUE(IsActive("/UI/ChatBox/Next"));
}

TEST_F(ChatBoxTalk, WalkAfterChatSendsTheModelsSkipsAnEmptyEntryAndClears) {
  GM().Level = 1;
  GameObject& mum = Obj("/Family/Mother");
  mum.SetActive(true);
  Comp<NavMeshTest>("/Family/Mother").Destination = Ref<GameObject>(Obj("/Zones/Porch"));
  Box().WalkAfterChat = true;
  Box().LevelStatements();
  EXPECT_TRUE(mum.GetComponent<NavMeshAgent>()->IsEnabled());
  EXPECT_TRUE(mum.GetComponent<NavMeshTest>()->IsEnabled());
  EXPECT_FALSE(Box().WalkAfterChat);
  EXPECT_EQ(ErrorsWith("ChatBox.Models"), 0) << "an entry no task filled is no content error";
  EXPECT_TRUE(IsActive("/UI/ChatBox/Close")) << "the talk goes on past the empty entry";
}

TEST_F(ChatBoxTalk, TalksTheContentLacksAreReportedOnceAndShowNothing) {
  struct Case {
    const char* name;
    int level, talk;
    const char* error;
  };
  // Each case misses in a different place: level 7 has no entry, level 1 has no second talk, and
  // -1 lies below the range and must be caught before it serves as an index.
  for (Case c : {Case{"a level without an entry", 7, 0, "ChatBox.Lvl_Num has no entry for level 7"},
                 Case{"a talk past the level's talks", 1, 1, "ChatBox.Lvl_Num[1] has no talk 1"},
                 Case{"a negative talk number", 0, -1, "ChatBox.Lvl_Num[0] has no talk -1"}}) {
    SetUp();
    GM().Level = c.level;
    Box().TalkNumber = c.talk;
    Box().LevelStatements();
    Box().LevelStatements();
    EXPECT_FALSE(IsActive("/UI/ChatBox")) << c.name;
    EXPECT_EQ(Box().DialogNumber, 0) << c.name;
    EXPECT_EQ(ErrorsWith(c.error), 1) << c.name;
    EXPECT_EQ(ErrorsWith(std::string("/References: ") + c.error), 1)
        << c.name << ": names the object";
    // Closing adds one even though no talk was shown: 0 becomes 1, 1 becomes 2 and -1 becomes 0.
    Box().BoxOff();
    EXPECT_EQ(Box().TalkNumber, c.talk + 1) << c.name << ": closing still moves on";
  }
}

TEST_F(ChatBoxTalk, AnAfterTalkCheckPointThatIsGoneIsReportedAndSkipped) {
  Destroy(Obj("/Zones/Kitchen"));
  engine.Frame();
  Box().LevelStatements();
  Box().BoxOff();
  EXPECT_EQ(ErrorsWith("AfterTalkCheckPoint of ChatBox.Lvl_Num[0].talk[0] is gone"), 1);
  EXPECT_EQ(Box().TalkNumber, 1);
}

}  // namespace
}  // namespace hearth
