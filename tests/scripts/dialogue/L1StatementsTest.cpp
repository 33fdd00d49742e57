// The level statements: the talk table of the early levels, frozen controls
// while a talk of several lines runs, the winning and releasing talks, and
// the talk trigger PickMe.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Widgets.h"
#include "scripts/dialogue/L1Statements.h"
#include "scripts/family/OtherDestinations.h"
#include "scripts/level/GameManager.h"
#include "scripts/player/PlayerControl.h"
#include "tests/support/TalkZones.h"

namespace hearth {
namespace {

// Drives the talk box as a player would: a talk is started on L1Statements, stepped with the Next
// and Close buttons of the scene, and read back from the Line text. The helpers look components up
// by path at the time of use, so a test can change level, talk number or lines between steps and
// still see the live state.
class Statements : public test::TalkZones {
 protected:
  L1Statements& Box() { return Comp<L1Statements>("/References"); }
  std::string Line() { return Comp<Text>("/UI/StatementBox/Line").GetText(); }
  // Plays the current talk to its close button, as the player steps through it,
  // and returns its lines.
  std::vector<std::string> PlayTalk() {
    std::vector<std::string> shown;
    Box().LevelStatements();
    // Next is active while lines remain and Close takes its place on the last one, so the loop
    // stops before the final line is stored and the check after it adds that line. The box stays
    // open for the caller to close. With neither button active the result is empty.
    while (IsActive("/UI/StatementBox/Next")) {
      shown.push_back(Line());
      Click("/UI/StatementBox/Next");
    }
    if (IsActive("/UI/StatementBox/Close")) shown.push_back(Line());
    return shown;
  }
  std::vector<std::string> Logs() {
    std::vector<std::string> out;
    for (const std::string& l : engine.Lines("log")) {
      // The key with its opening quote is 11 characters long, hence the offset. The copy runs to
      // the next quote, and a line without a message is skipped.
      auto at = l.find("\"message\":\"");
      if (at != std::string::npos) out.push_back(l.substr(at + 11, l.find('"', at + 11) - at - 11));
    }
    return out;
  }
};

struct TableCase {
  const char* name;
  int level;
  std::vector<std::vector<std::string>> talks;  // the lines of talks 1, 2, ...
  // Checked both as the AllowWin flag and as the completion having started, after the last talk is
  // closed.
  bool wins;
  // The exact messages in order; an empty list means the level may log nothing.
  std::vector<std::string> logs;
};

class StatementTable : public Statements, public ::testing::WithParamInterface<TableCase> {};

TEST_P(StatementTable, PlaysTheLevelsTalksInOrderAndNothingAfterTheLast) {
  const TableCase& c = GetParam();
  GM().Level = c.level;
  for (size_t t = 0; t < c.talks.size(); ++t) {
    EXPECT_EQ(PlayTalk(), c.talks[t]) << "talk " << t + 1;
    // Talk 1 has t = 0 and must leave TalkNumber at 2. The number moves on when the last line
    // shows, not when Close is clicked.
    EXPECT_EQ(Box().TalkNumber, static_cast<int>(t) + 2) << "moved on before the box is closed";
    ASSERT_TRUE(Click("/UI/StatementBox/Close"));
    EXPECT_FALSE(IsActive("/UI/StatementBox"));
  }
  // For a level without talks the loop above never ran, so this is the starting number and the
  // extra call must leave it alone.
  const int after = Box().TalkNumber;
  Box().LevelStatements();
  EXPECT_FALSE(IsActive("/UI/StatementBox")) << "no talk past the last";
  EXPECT_EQ(Box().TalkNumber, after);
  EXPECT_EQ(Box().DialogNumber, 0);
  EXPECT_EQ(Box().AllowWin, c.wins);
  EXPECT_EQ(CompleteStarted(), c.wins);
  EXPECT_EQ(Logs(), c.logs);
}

// Level 1 shows one, one and two lines, and its four logs, 0, 0, 0, 1, match the index of each
// line within its talk. Levels 2 and 10 have no talks, so they test the refusal alone.
INSTANTIATE_TEST_SUITE_P(
    Levels, StatementTable,
    ::testing::Values(
        TableCase{"Level0", 0, {{"Wake up"}, {"Breakfast", "Coming", "Hurry"}}, true, {}},
        TableCase{"Level1",
                  1,
                  {{"L2 one"}, {"L2 two"}, {"L2 three a", "L2 three b"}},
                  true,
                  {"0", "0", "0", "1"}},
        TableCase{"Level3", 3, {{"L4 one"}, {"L4 two"}}, false, {}},
        TableCase{"Level5", 5, {{"L6 one"}, {"L6 two"}, {"L6 three"}}, true, {}},
        TableCase{"Level6", 6, {{"L7 one"}, {"L7 two a", "L7 two b"}}, false, {}},
        TableCase{"Level2HasNone", 2, {}, false, {}},
        TableCase{"Level10HasNone", 10, {}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Statements, ATalkOfSeveralLinesFreezesTheControlsUntilClosed) {
  // Talk 2 of the starting level has three lines, so two clicks on Next reach the last.
  Box().TalkNumber = 2;
  Box().LevelStatements();
  EXPECT_TRUE(PlayerControl::stopControls);
  EXPECT_FALSE(IsActive("/UI/TopBar")) << "the play GUI is hidden";
  EXPECT_TRUE(IsActive("/UI/StatementBox/Next"));
  EXPECT_FALSE(IsActive("/UI/StatementBox/Close"));
  Click("/UI/StatementBox/Next");
  Click("/UI/StatementBox/Next");
  EXPECT_EQ(Line(), "Hurry");
  EXPECT_EQ(Box().TalkNumber, 3);
  EXPECT_TRUE(Box().AllowWin);
  EXPECT_TRUE(PlayerControl::stopControls) << "still frozen on the last line";
  Click("/UI/StatementBox/Close");
  EXPECT_FALSE(PlayerControl::stopControls);
  EXPECT_TRUE(IsActive("/UI/WalkingControls/ControlSet1")) << "the chosen control set";
  EXPECT_FALSE(IsActive("/UI/WalkingControls/ControlSet0"));
  EXPECT_TRUE(CompleteStarted());
}

TEST_F(Statements, AOneLineTalkShowsCloseAtOnceAndFreezesNothing) {
  Box().LevelStatements();
  EXPECT_EQ(Line(), "Wake up");
  EXPECT_EQ(Comp<Image>("/UI/StatementBox/Photo").picture.name, "mum");
  EXPECT_FALSE(IsActive("/UI/StatementBox/Next"));
  EXPECT_TRUE(IsActive("/UI/StatementBox/Close"));
  EXPECT_FALSE(PlayerControl::stopControls);
  EXPECT_FALSE(IsActive("/UI/TopBar"));
  Click("/UI/StatementBox/Close");
  EXPECT_TRUE(IsActive("/UI/TopBar")) << "the play GUI is back";
  // Closing the first talk must not finish the level; that is left to the second.
  EXPECT_FALSE(CompleteStarted());
}

TEST_F(Statements, LevelSixsSecondTalkReleasesTheOthersBeforeTheBoxCloses) {
  GM().Level = 6;
  // This talk has two lines, so the single Next click below shows the last one, and the release
  // must come with it.
  Box().TalkNumber = 2;
  auto& others = Comp<OtherDestinations>("/References");
  Box().LevelStatements();
  EXPECT_FALSE(others.IsEnabled()) << "not on the first line";
  EXPECT_FALSE(Obj("/Family/Mother").IsActiveSelf());
  Click("/UI/StatementBox/Next");
  EXPECT_TRUE(others.IsEnabled());
  EXPECT_TRUE(Obj("/Family/Mother").IsActiveSelf());
  EXPECT_TRUE(IsActive("/UI/StatementBox/Close")) << "the box is still open";
}

TEST_F(Statements, AnEmptyTalkIsReportedOnce) {
  Box().talk1.clear();
  Box().LevelStatements();
  // The repeated call must stay quiet: the count below is exactly 1.
  Box().LevelStatements();
  EXPECT_EQ(ErrorsWith("/References: L1Statements.talk1 has no lines"), 1);
  EXPECT_FALSE(IsActive("/UI/StatementBox"));
}

class TalkTrigger : public Statements {};

TEST_F(TalkTrigger, OnlyThePlayerStartsTheTalkAndItFiresOnce) {
  Comp<Scrollbar>("/UI/WalkingControls/Slider").SetValue(0.9f);
  Obj("/Family/Mother").SetTag("OtherPlayers");
  Enter("/Zones/TalkHere", "/Family/Mother");
  // A frame passes so that a wrongly fired trigger would have been removed by the check below.
  engine.Frame();
  EXPECT_FALSE(IsActive("/UI/StatementBox")) << "another member is ignored";
  ASSERT_NE(engine->Find("/Zones/TalkHere"), nullptr);

  // A talk of three lines is used because a second firing could then show as a later line or a
  // DialogNumber above 1.
  Box().TalkNumber = 2;
  Enter("/Zones/TalkHere", "/Family/Daughter");
  Enter("/Zones/TalkHere", "/Family/Daughter");  // again in the same step
  EXPECT_EQ(Line(), "Breakfast");
  EXPECT_EQ(Box().DialogNumber, 1) << "one line shown, not two";
  EXPECT_FLOAT_EQ(Comp<Scrollbar>("/UI/WalkingControls/Slider").GetValue(), 0.5f)
      << "the forward slider is centred";
  engine.Frame();
  EXPECT_EQ(engine->Find("/Zones/TalkHere"), nullptr) << "gone at the end of the frame";
}

}  // namespace
}  // namespace hearth
