// The level intro: the opening overlay, the typed instructions and their OK,
// the info popup, the screen fade and the eye-blink transition. Timing in
// frames of 1/60 s and in game seconds.
#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "scripts/family/OtherDestinations.h"
#include "scripts/level/EyeCutScene.h"
#include "scripts/level/GameManager.h"
#include "scripts/level/Quest.h"
#include "tests/scripts/level/GameplayScene.h"

namespace hearth {
namespace {

constexpr const char* kOk = "/PopupCanvas/Instruction/OkButton";
constexpr const char* kStatement = "/PopupCanvas/Instruction/Statement";

class Intro : public test::GameplayScene {
 protected:
  // Counts logged sounds by their source path alone, whatever clip was played, so a caller
  // measures typing by the difference between two readings.
  size_t Clicks() {
    size_t n = 0;
    for (const std::string& line : engine.Lines("sound"))
      if (line.find("\"path\":\"/GameManager\"") != std::string::npos) ++n;
    return n;
  }
  CanvasGroup& Fade() { return Comp<CanvasGroup>("/FadeCanvas/FadeImage"); }
};

TEST_F(Intro, TheOverlayFadesOutInOneHundredAndOneSteps) {
  Start(3);
  CanvasGroup& view = Comp<CanvasGroup>("/FadeCanvas/StartView");
  // A step takes 0.01 off the alpha: 1 - 0.01 = 0.99.
  EXPECT_FLOAT_EQ(view.GetAlpha(), 0.99f) << "the first step in the scene's first frame";
  // With the first frame this makes 100 steps of 0.01. Float rounding leaves a tiny rest instead
  // of zero, which is why a 101st step exists.
  engine.Frames(99);  // frame 100: the hundredth step leaves a rest above 0
  EXPECT_GT(view.GetAlpha(), 0.0f);
  EXPECT_LT(view.GetAlpha(), 1e-5f);
  engine.Frame();  // frame 101: the 101st step
  EXPECT_EQ(view.GetAlpha(), 0.0f);
  // Reaching zero and switching the object off are separate frames: it is still active here and
  // gone one frame later.
  EXPECT_TRUE(IsActive("/FadeCanvas/StartView"));
  engine.Frame();
  EXPECT_FALSE(IsActive("/FadeCanvas/StartView"));
}

// n letters: n clicks, the panel at 2 s, the first letter at 3 s, OK at
// 2 + 1 + n x 0.05 + 0.4 s after the scene start, then the game holds.
TEST_F(Intro, TheTypewriterClicksEveryLetterAndShowsOkOnlyWhenItIsDone) {
  struct Case {
    std::string objective;
    double okAfter;
  };
  // The times follow the formula above: 30 letters give 2 + 1 + 1.5 + 0.4 = 4.9, none give 3.4, 3
  // give 3.55 and 13 give 4.05.
  for (const Case& c : {Case{"Carry the tray to the kitchen!", 4.9},  // 30 letters
                        Case{"", 3.4}, Case{"Go!", 3.55}, Case{"Café au lait.", 4.05}}) {
    SCOPED_TRACE("\"" + c.objective + "\"");
    // Only the statics are reset between cases; the engine is the same one, and Load loads the
    // scene again in it.
    SetUp();
    Load(5);
    // The text must be swapped between Load and the first frame, because that frame runs the scene
    // start.
    Comp<Quest>("/GameManager").LevelStatements[5] = c.objective;
    engine.Frame();
    double start = GameTime();
    ASSERT_GT(FramesUntil([&] { return IsActive("/PopupCanvas/Instruction"); }), 0);
    // Time is seen only at frame boundaries, so the panel may appear up to one frame of 1/60 s off
    // the exact mark.
    EXPECT_NEAR(GameTime() - start, 2.0, 1.0 / 60 + 1e-6);
    EXPECT_EQ(Comp<Text>(kStatement).GetText(), "") << "cleared when the panel opens";
    // Read while the panel is open but before the first letter, so the difference taken below
    // holds the typing clicks alone.
    size_t clicksBefore = Clicks();
    ASSERT_GT(FramesUntil([&] { return IsActive(kOk); }), 0);
    double okAt = GameTime() - start;
    EXPECT_GE(okAt, c.okAfter - 1e-6);
    EXPECT_LT(okAt, c.okAfter + 1.0 / 60 + 1e-6);
    EXPECT_EQ(Comp<Text>(kStatement).GetText(), c.objective);
    // size() counts bytes, and the accented letter takes two in UTF-8: 14 bytes for 13 letters.
    // Clicks must follow letters, so this case is given by hand.
    size_t letters = c.objective == "Café au lait." ? 13 : c.objective.size();
    EXPECT_EQ(Clicks() - clicksBefore, letters);
    EXPECT_FLOAT_EQ(Time::GetTimeScale(), 0.0f);
  }
}

TEST_F(Intro, TheGameHoldsUntilOkThenTheControlsOfTheSchemeShow) {
  Start(3, 2);
  ASSERT_GT(FramesUntil([&] { return IsActive(kOk); }), 0);
  double held = GameTime();
  engine.Seconds(30);
  EXPECT_EQ(GameTime(), held) << "time stands still until OK";
  EXPECT_TRUE(IsActive(kOk));
  ClickOk();
  EXPECT_FLOAT_EQ(Time::GetTimeScale(), 1.0f);
  EXPECT_FALSE(IsActive("/PopupCanvas/Instruction"));
  EXPECT_FALSE(Obj("/PopupCanvas").IsActiveSelf());
  EXPECT_TRUE(IsActive("/PlayCanvas/TopBar"));
  EXPECT_TRUE(IsActive("/PlayCanvas/WalkingControls/ControlSet2"));
  EXPECT_TRUE(engine.HasLine("ad", "\"network\":\"A\",\"call\":\"interstitial")) << "placement";
  // The click's own frame does not advance the held clock; the restored time scale shows in the
  // frame after it.
  engine.Frame();
  EXPECT_GT(GameTime(), held);
}

TEST_F(Intro, OkReleasesTheOthersOnlyInLevelsTwelveAndThirteen) {
  struct Case {
    int level;
    bool beforeOk, afterOk;
  };
  // Levels 11 and 14 bracket the two special ones: in 11 OK leaves the others off, and in 14 they
  // are on before OK is clicked.
  for (Case c : {Case{11, false, false}, Case{12, false, true}, Case{13, false, true},
                 Case{14, true, true}}) {
    SCOPED_TRACE(c.level);
    SetUp();
    Start(c.level);
    auto& others = Comp<OtherDestinations>("/References");
    ASSERT_GT(FramesUntil([&] { return IsActive(kOk); }), 0);
    EXPECT_EQ(others.IsEnabled(), c.beforeOk);
    ClickOk();
    EXPECT_EQ(others.IsEnabled(), c.afterOk);
  }
}

TEST_F(Intro, LevelInfoShowsWhatHasBeenTypedSoFarAndHoldsTheGame) {
  Start(10);
  // Letters start at 3 s and come every 0.05 s, so about ten are typed by now.
  engine.Seconds(3.5);
  std::string partial = Comp<Text>(kStatement).GetText();
  ASSERT_FALSE(partial.empty());
  // Guards the test itself: if the whole text were already typed, the growth expected at the end
  // could not happen.
  ASSERT_LT(partial.size(), GM().GetComponent<Quest>()->LevelStatements[10].size());
  GM().LevelInfo();
  EXPECT_EQ(Comp<Text>("/PopupCanvas/Info/InfoText").GetText(), partial);
  EXPECT_TRUE(IsActive("/PopupCanvas/Info"));
  engine.Seconds(2);
  EXPECT_EQ(Comp<Text>(kStatement).GetText(), partial) << "the typing waits too";
  engine->GetInput().QueueClick("/PopupCanvas/Info/OkButton");
  engine.Frame();
  EXPECT_FALSE(IsActive("/PopupCanvas/Info"));
  EXPECT_FALSE(Obj("/PopupCanvas").IsActiveSelf());
  EXPECT_FLOAT_EQ(Time::GetTimeScale(), 1.0f);
  engine.Seconds(0.5);
  EXPECT_GT(Comp<Text>(kStatement).GetText().size(), partial.size());
}

// One step a frame, the first in the frame of the call: opaque at the 20th,
// the fade back 61 frames after the 21st step, gone one frame after its 21st.
TEST_F(Intro, TheFadeTakesTwentyOneStepsEachWay) {
  Start(5);
  engine.Seconds(2);
  GM().ImageFade();
  EXPECT_TRUE(IsActive("/FadeCanvas/FadeImage"));
  // Twenty steps of 0.05 make 1, so the first one gives 0.05.
  EXPECT_FLOAT_EQ(Fade().GetAlpha(), 0.05f);
  engine.Frames(18);  // 19 steps
  EXPECT_LT(Fade().GetAlpha(), 1.0f);
  engine.Frame();  // the 20th
  EXPECT_FLOAT_EQ(Fade().GetAlpha(), 1.0f);
  engine.Frame();  // the 21st stays clamped
  EXPECT_FLOAT_EQ(Fade().GetAlpha(), 1.0f);
  // These 60 frames are the full second of hold; the 61st frame after the last step already lowers
  // the alpha to 1 - 0.05 = 0.95.
  engine.Frames(60);
  EXPECT_FLOAT_EQ(Fade().GetAlpha(), 1.0f) << "opaque for a second";
  engine.Frame();
  EXPECT_FLOAT_EQ(Fade().GetAlpha(), 0.95f) << "the fade back's first step";
  engine.Frames(19);  // its 20th step
  // Compared with a tolerance because repeated float subtraction of 0.05 need not land exactly on
  // zero.
  EXPECT_NEAR(Fade().GetAlpha(), 0.0f, 1e-6);
  engine.Frame();  // its 21st
  EXPECT_TRUE(IsActive("/FadeCanvas/FadeImage"));
  engine.Frame();
  EXPECT_FALSE(IsActive("/FadeCanvas/FadeImage"));
}

TEST_F(Intro, TheEyeBlinkClosesShowsItsCaptionAndOpensAgainOnce) {
  Start(12);
  // The instructions have to be dismissed first: they hold game time, and the covers move only
  // while it runs.
  ASSERT_GT(FramesUntil([&] { return IsActive(kOk); }), 0);
  ClickOk();
  auto& blink = Comp<EyeCutScene>("/EyeBlinkCanvas/EyeBlink");
  Image& lid = Comp<Image>("/EyeBlinkCanvas/EyeBlink/LowerLid");
  GM().EyeBlinkCutScene("10 Minutes Later", 2.0f);
  EXPECT_EQ(blink.Statement, "10 Minutes Later");
  EXPECT_FLOAT_EQ(blink.TextTime, 2.0f);
  double called = GameTime();
  ASSERT_GT(FramesUntil([&] { return lid.GetFillAmount() >= 1.0f; }), 0);
  double closed = GameTime() - called;
  // The fill grows by 0.6 per game second, so covering the full range takes 1 / 0.6, about 1.67 s.
  EXPECT_NEAR(closed, 1.0 / 0.6, 0.05) << "about 1.7 s to close";
  EXPECT_FALSE(IsActive("/EyeBlinkCanvas/EyeBlink/Caption"));
  ASSERT_GT(FramesUntil([&] { return IsActive("/EyeBlinkCanvas/EyeBlink/Caption"); }), 0);
  EXPECT_NEAR(GameTime() - called, closed + 1.0, 0.05) << "a second in the dark";
  EXPECT_EQ(Comp<Text>("/EyeBlinkCanvas/EyeBlink/Caption").GetText(), "10 Minutes Later");
  double shown = GameTime();
  ASSERT_GT(FramesUntil([&] { return !IsActive("/EyeBlinkCanvas/EyeBlink/Caption"); }), 0);
  EXPECT_NEAR(GameTime() - shown, 2.0, 0.02);
  ASSERT_GT(FramesUntil([&] { return !Obj("/EyeBlinkCanvas/EyeBlink").IsActiveSelf(); }), 0);
  // Counted from the moment the caption appeared: 2 s of caption, 1 s dark again, then 1.67 s of
  // opening, about 4.67 s in all.
  EXPECT_NEAR(GameTime() - shown, 2.0 + 1.0 + 1.0 / 0.6, 0.06) << "then about 1.7 s to open";
  EXPECT_EQ(lid.GetFillAmount(), 0.0f);

  // A second call shows the object again, but nothing closes the covers.
  GM().EyeBlinkCutScene("An Hour Later", 1.0f);
  // A full run with a 1 s caption would last about 6.3 s, so after 6 s covers that had closed
  // would still be about 0.2 down. A fill of exactly zero therefore shows that they never moved.
  engine.Seconds(6);
  EXPECT_TRUE(Obj("/EyeBlinkCanvas/EyeBlink").IsActiveSelf());
  EXPECT_EQ(lid.GetFillAmount(), 0.0f);
  EXPECT_FALSE(IsActive("/EyeBlinkCanvas/EyeBlink/Caption"));
}

TEST_F(Intro, TheEyeBlinkCoversStandStillWhileTheGameIsHeld) {
  Start(12);
  // Called right after the scene start, well before the instructions hold the game, so the covers
  // are moving when the test stops time itself.
  GM().EyeBlinkCutScene("10 Minutes Later", 2.0f);
  engine.Seconds(0.5);
  Image& lid = Comp<Image>("/EyeBlinkCanvas/EyeBlink/UpperLid");
  float fill = lid.GetFillAmount();
  ASSERT_GT(fill, 0.0f);
  Time::SetTimeScale(0.0f);
  engine.Frame();  // the new scale applies from the next frame on
  // Read again because the frame just run may still have moved the cover at the old scale; the
  // comparison has to start from the resting value.
  fill = lid.GetFillAmount();
  engine.Seconds(3);
  EXPECT_EQ(lid.GetFillAmount(), fill);
}

TEST_F(Intro, AMissingObjectiveOrFadeImageIsReportedAndTheLevelStillOpens) {
  Load(5);
  // Three entries leave indices 0 to 2, so level 5 finds none and its text counts as empty.
  Comp<Quest>("/GameManager").LevelStatements.resize(3);
  GM().f_Image = nullptr;
  engine.Frame();
  // The missing text must not block the intro: OK is still reached, or the player could never
  // leave the held game.
  ASSERT_GT(FramesUntil([&] { return IsActive(kOk); }), 0);
  EXPECT_TRUE(engine.HasLine("content_error", "Quest.LevelStatements has no entry 5"));
  EXPECT_EQ(Comp<Text>(kStatement).GetText(), "");
  ClickOk();
  GM().ImageFade();
  EXPECT_TRUE(engine.HasLine("content_error", "GameManager.f_Image is not assigned"));
  engine.Seconds(2);
  EXPECT_FLOAT_EQ(Time::GetTimeScale(), 1.0f);
}

}  // namespace
}  // namespace hearth
