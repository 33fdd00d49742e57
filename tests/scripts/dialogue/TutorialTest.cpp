// The tutorial pages and the typewriter text, on a small fixture
// (tests/fixtures/tutorial_pages.yaml) and through level 0 of the gameplay scene.
#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "scripts/dialogue/T_Text.h"
#include "scripts/dialogue/Tutorial.h"
#include "scripts/level/GameManager.h"
#include "scripts/level/Quest.h"
#include "tests/scripts/level/GameplayScene.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

// Runs the tutorial on a small scene whose panel starts hidden. Tests may edit the pages first,
// then Open() shows the panel and WhenOn() steps frames until an object appears. Times are read
// from the game clock, so they follow the time scale and do not depend on how fast the test runs.
class TutorialPages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        engine->LoadSceneFileNow(std::filesystem::path(HEARTH_FIXTURES) / "tutorial_pages.yaml"));
  }
  bool On(const std::string& path) { return engine.Obj(path).IsActiveInHierarchy(); }
  Tutorial& Pages() { return engine.Comp<Tutorial>("/Panel"); }
  double Now() { return engine->GetClock().time; }
  // Shows the panel; its Start, and with it the first page, runs in the next frame.
  double Open() {
    // Page edits have to be made before this call, as Start runs in the frame that follows.
    engine.Obj("/Panel").SetActive(true);
    engine.Frame();
    return Now();
  }
  // Frames until `path` is active; the game time then.
  double WhenOn(const std::string& path) {
    // The cap is 1200 frames, or 20 s at 60 frames a second. An object that is already active
    // returns the present time without a frame. Running out records a failure but lets the test go
    // on with -1.
    for (int i = 0; i < 1200; ++i) {
      if (On(path)) return Now();
      engine.Frame();
    }
    ADD_FAILURE() << path << " never shows";
    return -1;
  }

  test::TestEngine engine;
};

TEST_F(TutorialPages, APageShowsPictureArrowTextAndThenOkAfterThreeAndAHalfSeconds) {
  double start = Open();
  EXPECT_FALSE(On("/Panel/Page0/Image"));
  // A wait ends on the first frame at or past its due time, so it may be seen up to one frame
  // late; 1e-6 absorbs rounding.
  EXPECT_NEAR(WhenOn("/Panel/Page0/Image") - start, 0.5, 1.0 / 60 + 1e-6);
  EXPECT_FALSE(On("/Panel/Page0/Arrow"));
  EXPECT_NEAR(WhenOn("/Panel/Page0/Arrow") - start, 1.0, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(WhenOn("/Panel/Page0/Text") - start, 1.5, 1.0 / 60 + 1e-6);
  EXPECT_FALSE(On("/Panel/Ok"));
  double ok = WhenOn("/Panel/Ok") - start;
  // Two bounds instead of one tolerance: OK may come up to a frame late but never early.
  EXPECT_GE(ok, 3.5 - 1e-6);
  EXPECT_LT(ok, 3.5 + 1.0 / 60 + 1e-6);
  EXPECT_FALSE(On("/Panel/Page1/Image")) << "one page at a time";
}

TEST_F(TutorialPages, OkMovesOnAndKeepsEarlierPicturesBeneath) {
  Open();
  WhenOn("/Panel/Ok");
  engine->GetInput().QueueClick("/Panel/Ok");
  engine.Frame();
  EXPECT_EQ(Pages().GetCounter(), 1);
  EXPECT_TRUE(On("/Panel/Page0/Image"));
  EXPECT_FALSE(On("/Panel/Page0/Arrow"));
  EXPECT_FALSE(On("/Panel/Page0/Text"));
  EXPECT_FALSE(On("/Panel/Ok"));
  // The second page's waits count from the frame that handled the click, not from the opening of
  // the panel.
  double next = Now();
  EXPECT_NEAR(WhenOn("/Panel/Page1/Image") - next, 0.5, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(WhenOn("/Panel/Ok") - next, 3.5, 1.0 / 60 + 1e-6);
}

TEST_F(TutorialPages, OkOnTheLastPageStartsTheInstructionsAndHidesThePanel) {
  Open();
  // The fixture has three pages, so the third click is the one that leaves the tutorial.
  for (int page = 0; page < 3; ++page) {
    WhenOn("/Panel/Ok");
    engine->GetInput().QueueClick("/Panel/Ok");
    engine.Frame();
  }
  EXPECT_FALSE(On("/Panel"));
  double handedOver = Now();
  EXPECT_NEAR(WhenOn("/Instruction") - handedOver, 2.0, 1.0 / 60 + 1e-6);
  WhenOn("/Instruction/Ok");
  EXPECT_EQ(engine.Comp<Text>("/Instruction/Statement").GetText(), "Wake up Mum.");
}

TEST_F(TutorialPages, AOnePageTutorialHandsOverAtOnce) {
  // Cut before Open(), so that page 0 is already the last page when the tutorial starts.
  Pages().tt.resize(1);
  Open();
  // Called directly, without waiting the 3.5 s for the button: the handover must not depend on the
  // page having finished.
  Pages().chaloOk();
  EXPECT_FALSE(On("/Panel"));
  engine.Seconds(2.1);
  EXPECT_TRUE(On("/Instruction"));
}

TEST_F(TutorialPages, AHeldGameHoldsThePages) {
  double start = Open();
  // At 0.6 s the picture (0.5 s) is on and the arrow (1.0 s) is still due, so the hold falls
  // inside a wait.
  engine.Seconds(0.6);
  ASSERT_TRUE(On("/Panel/Page0/Image"));
  Time::SetTimeScale(0.0f);
  engine.Seconds(10);
  EXPECT_FALSE(On("/Panel/Page0/Arrow"));
  Time::SetTimeScale(1.0f);
  // Game time stood still during the hold, so the arrow is still due about 1.0 s after the start
  // and the ten held seconds do not count.
  EXPECT_GT(WhenOn("/Panel/Page0/Arrow") - start, 0.99);
}

TEST_F(TutorialPages, NoPagesIsReportedAndTheTutorialCanStillBeLeft) {
  Pages().tt.clear();
  Open();
  // Longer than the 3.5 s after which a page shows OK, which must appear even with no page to
  // show.
  engine.Seconds(4);
  EXPECT_TRUE(engine.HasLine("content_error", "Tutorial.tt has no entry 0"));
  EXPECT_TRUE(On("/Panel/Ok"));
  engine->GetInput().QueueClick("/Panel/Ok");
  engine.Frame();
  EXPECT_FALSE(On("/Panel"));
}

TEST_F(TutorialPages, TheTypewriterAppendsALetterEverySixHundredthsWithAClick) {
  engine.Obj("/Typed").SetActive(true);
  engine.Frame();
  Text& text = engine.Comp<Text>("/Typed");
  EXPECT_EQ(text.GetText(), "Note: H") << "the first letter at once, appended";
  double last = Now();
  for (const char* expected : {"Note: He", "Note: Hel", "Note: Hell", "Note: Hello"}) {
    // The inner loop waits for the text to grow and gives up after 1 s, so a stalled typewriter
    // fails the comparison instead of hanging the test.
    size_t before = text.GetText().size();
    while (text.GetText().size() == before && Now() - last < 1) engine.Frame();
    EXPECT_EQ(text.GetText(), expected);
    // The first frame at least 0.06 s after the letter before.
    EXPECT_GE(Now() - last, 0.06 - 1e-6);
    // At 60 frames a second three frames are 0.05 s, too soon, so a letter lands on the fourth, at
    // about 0.067 s.
    EXPECT_LT(Now() - last, 0.06 + 1.0 / 60);
    last = Now();
  }
  auto sounds = engine.Lines("sound");
  // One sound for each of the five letters of Hello, the first included; the text already there
  // makes none.
  ASSERT_EQ(sounds.size(), 5u);
  for (const std::string& s : sounds) {
    EXPECT_NE(s.find("\"path\":\"/Typed\""), std::string::npos) << s;
    EXPECT_NE(s.find("\"clip\":\"key\""), std::string::npos) << s;
    EXPECT_NE(s.find("\"volume\":0.8"), std::string::npos) << s;
  }
  // Time for many more letters, to show that typing stops at the end of the statement.
  engine.Seconds(1);
  EXPECT_EQ(text.GetText(), "Note: Hello");
}

TEST_F(TutorialPages, AnEmptyStatementTypesNothingAndIsSilent) {
  engine.Obj("/Silent").SetActive(true);
  engine.Seconds(1);
  EXPECT_EQ(engine.Comp<Text>("/Silent").GetText(), "unchanged");
  EXPECT_TRUE(engine.Lines("sound").empty());
  EXPECT_TRUE(engine.Lines("content_error").empty());
}

// Level 0 of the gameplay scene: the film, the four pages, then the task.
class TutorialInPlay : public test::GameplayScene {};

TEST_F(TutorialInPlay, LeavingTheLastPageOfLevelZeroTypesTheFirstTask) {
  Start(0);
  const char* ok = "/PopupCanvas/TutorialPanel/OkButton";
  const char* pages[] = {"Walk", "Run", "Look", "Task"};
  for (int page = 0; page < 4; ++page) {
    ASSERT_GT(FramesUntil([&] { return IsActive(ok); }), 0) << "page " << page;
    // Each page's text is typed out in full by the time OK shows.
    const std::string text = std::string("/PopupCanvas/TutorialPanel/") + pages[page] + "/Text";
    // The typewriter appends, so the two can be equal only if the text was empty before typing
    // began.
    EXPECT_EQ(Comp<Text>(text).GetText(), Comp<T_Text>(text).Statement) << pages[page];
    engine->GetInput().QueueClick(ok);
    engine.Frame();
  }
  EXPECT_FALSE(IsActive("/PopupCanvas/TutorialPanel"));
  ASSERT_GT(FramesUntil([&] { return IsActive("/PopupCanvas/Instruction/OkButton"); }), 0);
  // Compared with the quest's own data, so the task can be reworded without touching this test.
  EXPECT_EQ(Comp<Text>("/PopupCanvas/Instruction/Statement").GetText(),
            GM().GetComponent<Quest>()->LevelStatements[0]);
  EXPECT_EQ(Comp<Text>("/PopupCanvas/TutorialPanel/Task/Text").GetText(),
            "Click or tap i: your task");
  ClickOk();
  EXPECT_TRUE(IsActive("/PlayCanvas/WalkingControls/ControlSet0"));
  EXPECT_TRUE(engine.Lines("content_error").empty());
}

}  // namespace
}  // namespace hearth
