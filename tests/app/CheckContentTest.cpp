// `hearth check` on levels' chains and talks: each fixture scene holds one
// fault, reported once at the place where it is written; the sound one passes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"

namespace hearth {
namespace {

namespace fs = std::filesystem;

// Splits at newlines and drops them. Empty text gives no lines, and a last line without a newline
// is still kept.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The checker runs once over the whole fixture folder, and its output is then sorted by scene
// file. A fault that leaks into another scene's report therefore shows up as a wrong line count
// for that scene.
TEST(CheckLevelChains, EachFaultIsReportedOnceWhereItIsWritten) {
  struct Case {
    const char* scene;  // tests/fixtures/level_chains/scenes/<scene>.yaml
    const char* at;     // line:col
    const char* says;
  };
  // Null in both at and says marks a scene that must produce no line at all. The other rows give
  // the expected position and a piece of the message.
  const Case cases[] = {
      {"sound", nullptr, nullptr},
      {"never_finishes", "6:9",
       "level 0 (/Levels/Level0): the chain never reaches a finish: none of the 2 objective(s) "
       "it reaches ends the level (/Levels/Level0/ToKitchen, /Levels/Level0/ToTable)"},
      {"no_objectives", "6:9",
       "level 0 (/Levels/Level0): the chain never reaches a finish: nothing the level's start "
       "switches on is an objective"},
      {"walled_in", "15:13",
       "/Levels/Level0/Finish (LevelFinisher) cannot be reached on foot from the level's start "
       "/Levels/Level0/Start: no walk over the navmesh gets into it"},
      {"car_never_offered", "6:9",
       "the chain never reaches a finish: none of the 1 objective(s) it reaches ends the level "
       "(/Levels/Level0/ToDriveway); 1 object(s) wait for the player to get into the car, which "
       "the chain never offers (Checkpoint.nextCheckpoint)"},
      {"empty_chat", "10:19",
       "the talk ChatBox.Lvl_Num[0].talk[0] has no lines, yet the level starts it "
       "(/Levels/Level0/Kitchen)"},
      {"too_few_talks", "9:15",
       "2 objective(s) start a talk of ChatBox (/Levels/Level0/Kitchen, /Levels/Level0/Sink) but "
       "it holds 1 talk(s) for this level"},
      {"off_the_road", "17:13",
       "/Levels/Level0/Finish (LevelFinisher) is met in the car but lies 18 m off the roads: a "
       "car keeps to the roads (RoadPath)"},
      {"empty_statement", "8:11",
       "the talk L1Statements.talk1 has no lines, yet the level starts it "
       "(/Levels/Level0/TalkToMum)"},
  };
  std::ostringstream out;
  // The faulty scenes make the whole run end in BadInput, although one scene in the folder is
  // sound.
  EXPECT_EQ(CheckContent(fs::path(HEARTH_FIXTURES) / "level_chains", out), RunExit_BadInput);
  const std::vector<std::string> lines = LinesOf(out.str());
  for (const Case& c : cases) {
    // The folder in front and ".yaml:" behind pin the whole file name, so a scene whose name
    // merely contains another's is not counted for it.
    const std::string file = "scenes/" + std::string(c.scene) + ".yaml:";
    std::vector<std::string> found;
    for (const std::string& line : lines)
      if (line.find(file) != std::string::npos) found.push_back(line);
    if (!c.says) {
      // The streamed text is evaluated only when the expectation fails, which means found has a
      // first line to show.
      EXPECT_TRUE(found.empty()) << c.scene << ": " << found.front();
      // Leaves before c.at is used, which is null for this row.
      continue;
    }
    // An ASSERT, because found[0] is read next. A wrong count ends the test here and the remaining
    // cases are not looked at.
    ASSERT_EQ(found.size(), 1u) << c.scene << "\n" << out.str();
    // The closing ": " fixes the end of the column: "walled_in.yaml:15:13: " does not match a
    // report at column 130.
    EXPECT_NE(found[0].find(file + c.at + ": "), std::string::npos) << found[0];
    EXPECT_NE(found[0].find(c.says), std::string::npos) << found[0];
  }
}

}  // namespace
}  // namespace hearth
