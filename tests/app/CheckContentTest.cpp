// `hearth check` on levels' chains and talks: each fixture scene holds one
// fault, reported once at the place where it is written; the sound one passes.
// The chain's picture holds the chain's steps and links; wrong names are
// listed with the valid ones, nearest first.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "engine/core/NearestNames.h"

namespace hearth {
namespace {

namespace fs = std::filesystem;

// A final newline adds no empty entry: "a\nb\n" gives two lines and an empty text gives none. The
// counts checked below rely on this.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Checks the whole fixture folder in one run, then picks out each scene's lines by its file name.
// A fixture scene without a row in the table is not looked at by the case loop; only the closing
// loop over severities sees its lines.
TEST(CheckLevelChains, EachFaultIsReportedOnceWhereItIsWritten) {
  struct Case {
    const char* scene;  // tests/fixtures/level_chains/scenes/<scene>.yaml
    const char* at;     // line:col
    const char* says;
  };
  // The row with null at and says is the scene that must stay silent. Elsewhere says need only
  // occur within the line, so a row may stop short, as portrait_misspelt does after "not in ". In
  // seat_delay, a Delay of 5 is over the 2 s that SitHere's check allows without a Chair (3 s with
  // one), so its lists would never be switched.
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
      // A talk is started only by the zone that comes to it: with the
      // neighbour's talk gone, hers is the till's, and the shop is skipped.
      {"talk_in_wrong_zone", "23:13", "Shop is placed in level 0 but no chain reaches it"},
      {"link_to_itself", "14:31",
       "/Levels/Level0/Kitchen: KitchenTask.EnableObjects names its own object"},
      {"loop_back", "20:30",
       "/Levels/Level0/ToSofa: Checkpoint.nextCheckpoint names /Levels/Level0/Kitchen, which the "
       "chain has already passed on the way here: a loop back up the chain"},
      {"zone_link", "14:31",
       "/Levels/Level0/Kitchen: KitchenTask.DisableObject names /Levels, which holds the level "
       "zones"},
      {"talk_ends_on_starter", "10:19",
       "the end of the talk ChatBox.Lvl_Num[0].talk[0] names the zone that starts it, "
       "/Levels/Level0/Kitchen"},
      {"emptied_by_template", "10:72",
       "/Levels/Level0/PickUp: PickTray.Next is not assigned, and play uses it once PickTray runs"},
      {"wait_too_long", "14:31",
       "PerformTask.waitTime is 1e+09 s: a wait is 0 or more and at most 300 s"},
      {"zero_wait_skips_talk", "20:31",
       "KitchenTask.waitTime is 0 s: the task switches itself off (DisableObject) before the talk "
       "zone it holds, /Levels/Level0/Kitchen/Talk, can be entered"},
      {"seat_delay", "14:86",
       "SitHere.Delay is 5 s but the seat zone lives 2 s once the sitter comes (without a Chair): "
       "Enables and Disables are never switched"},
      {"switched_off", "14:31",
       "KitchenTask.DisableObject switches /Levels/Level0/ToSofa off, and no other step switches "
       "it on again"},
      {"on_and_off", "14:17",
       "KitchenTask.EnableObjects switches on /Levels/Level0/Finish and KitchenTask.DisableObject "
       "switches it off in the same step: it ends off"},
      {"on_from_start", "14:31",
       "KitchenTask.EnableObjects switches on /Levels/Level0/ToSofa, an objective that is already "
       "on from the level's start"},
      {"after_finish", "23:13",
       "the level is finished before /Levels/Level0/ToSofa is reached: the chain comes to it only "
       "past a step that ends it"},
      {"portrait_misspelt", "11:43",
       "ChatBox.Lvl_Num[0].talk[0].chatNum[0].img names the picture 'portrait_dadd', which is not "
       "in "},
      {"per_level_short", "6:19",
       "/SuccessView: Success.Target has 0 entries, one for each level is needed (1): level 0 has "
       "none"},
      {"load_error", "4:5",
       "loading the scene: MeshRenderer on /Sofa: unknown model 'furniture/no-such-sofa'"},
  };
  std::ostringstream out;
  // One run covers faulty scenes along with the sound one, so the overall result is bad input
  // whatever the sound scene gives.
  EXPECT_EQ(CheckContent(fs::path(HEARTH_FIXTURES) / "level_chains", out, {}, HEARTH_BUILD_ASSETS),
            RunExit_BadInput);
  const std::vector<std::string> lines = LinesOf(out.str());
  for (const Case& c : cases) {
    // The folder in front and the extension with its colon behind keep a scene's name from
    // matching inside a longer one.
    const std::string file = "scenes/" + std::string(c.scene) + ".yaml:";
    std::vector<std::string> found;
    for (const std::string& line : lines)
      if (line.find(file) != std::string::npos) found.push_back(line);
    if (!c.says) {
      // The message is built only when the expectation fails, and then found has a front element
      // to print.
      EXPECT_TRUE(found.empty()) << c.scene << ": " << found.front();
      // The null at and says must not reach the string operations below.
      continue;
    }
    // An assertion, not an expectation, because found[0] is read next; it also stops the test at
    // the first scene with a wrong count, printing the full output.
    ASSERT_EQ(found.size(), 1u) << c.scene << "\n" << out.str();
    // File, position and separator are matched as one piece, such as
    // "scenes/never_finishes.yaml:6:9: ", so 6:9 cannot pass for 6:90.
    EXPECT_NE(found[0].find(file + c.at + ": "), std::string::npos) << found[0];
    EXPECT_NE(found[0].find(c.says), std::string::npos) << found[0];
  }
  // The misspelt picture comes with the pictures there are, the nearest first.
  EXPECT_NE(out.str().find("(pictures, nearest first: portrait_dad, "), std::string::npos);
  // Finishing with steps left over is a warning; the rest are errors.
  for (const std::string& line : lines)
    EXPECT_EQ(line.starts_with("warning: "), line.find("after_finish.yaml") != std::string::npos)
        << line;
}

// One drawn node or edge of a chain's SVG picture: its Graphviz name ("n3",
// "n0->n1"), its texts, and whether it is drawn in red.
struct Drawn {
  // Each text is followed by "|", in the order of the file, so a node with two texts reads
  // "task|Kitchen|".
  std::string texts;
  bool red = false;
};

std::string Unescaped(std::string text) {
  // The ampersand comes last: "&amp;lt;" then ends as "&lt;", where decoding it first would go on
  // to turn it into "<".
  const std::pair<const char*, const char*> entities[] = {{"&#45;", "-"},   {"&gt;", ">"},
                                                          {"&lt;", "<"},    {"&#39;", "'"},
                                                          {"&quot;", "\""}, {"&amp;", "&"}};
  // Each search starts again from the front; it comes to an end because every replacement makes
  // the text shorter.
  for (const auto& [from, to] : entities)
    for (size_t at; (at = text.find(from)) != std::string::npos;)
      text.replace(at, strlen(from), to);
  return text;
}

// Reads the picture line by line without an XML parser, so it depends on titles, texts and closing
// group tags each starting a line of their own. A file that cannot be opened gives an empty map,
// which the callers' assertions catch.
std::map<std::string, Drawn> ReadSvg(const fs::path& file) {
  std::ifstream in(file);
  std::map<std::string, Drawn> drawn;
  // Points into the map; std::map keeps its elements in place as more are added, so the pointer
  // stays valid.
  Drawn* current = nullptr;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("<title>")) {
      // The 7 is the length of "<title>". For "<title>n0&#45;&gt;n1</title>" the closing tag is
      // found at 20, so 13 characters are taken and decoded to "n0->n1".
      const std::string name = Unescaped(line.substr(7, line.find("</title>") - 7));
      // A title that does not begin with "n" belongs to no node or edge, and clearing current
      // makes the lines after it count for nothing.
      current = name.starts_with("n") ? &drawn[name] : nullptr;
    } else if (current && line.starts_with("<text")) {
      // Skips past the tag's attributes to the first character of its content.
      const size_t from = line.find('>') + 1;
      current->texts += Unescaped(line.substr(from, line.find("</text>") - from)) + "|";
    } else if (current && line.find("stroke=\"red\"") != std::string::npos) {
      current->red = true;
    } else if (line == "</g>") {
      // Without this, text or red strokes between groups would be credited to the last node or
      // edge.
      current = nullptr;
    }
  }
  return drawn;
}

TEST(CheckLevelChains, PicturesOfTheChainsHoldTheirStepsAndLinks) {
  const fs::path dir = fs::path(::testing::TempDir()) / "hearth-chain-pictures";
  // Pictures left by an earlier run could satisfy the checks even if this run drew none.
  fs::remove_all(dir);
  std::ostringstream out;
  CheckContent(fs::path(HEARTH_FIXTURES) / "level_chains", out, dir);
  // The PNG need only exist; the contents are read from the SVG beside it.
  ASSERT_TRUE(fs::exists(dir / "sound-level0.png")) << out.str();

  // The sound level: the kitchen's talk ends on the way to the sofa, then the finish.
  const std::map<std::string, Drawn> sound = ReadSvg(dir / "sound-level0.svg");
  const std::map<std::string, std::string> expected = {
      {"n0", "start|Start|"},
      {"n1", "task|Kitchen|"},
      {"n2", "talk|ChatBox.Lvl_Num[0].talk[0]|\u201cThe kettle is on.\u201d|"},
      {"n3", "walk|ToSofa|"},
      {"n4", "finish|Finish|(ends the level)|"},
      {"n0->n1", "on from the level's start|"},
      {"n1->n2", "starts the talk|"},
      {"n2->n3", "its end|"},
      {"n3->n4", "Checkpoint.nextCheckpoint|"},
  };
  // Equal sizes, together with every expected name being found below, leave no room for an extra
  // step or link: 5 nodes and 4 edges make 9 entries.
  ASSERT_EQ(sound.size(), expected.size());
  for (const auto& [name, texts] : expected) {
    ASSERT_TRUE(sound.count(name)) << name;
    EXPECT_EQ(sound.at(name).texts, texts) << name;
    EXPECT_FALSE(sound.at(name).red) << name;
  }

  // A talk in the wrong zone: the shop no chain reaches is drawn in red, and
  // no link leads to it.
  const std::map<std::string, Drawn> skipped = ReadSvg(dir / "talk_in_wrong_zone-level0.svg");
  // The shop's node number is not fixed here, so the node is found by its texts; an empty name
  // means it was not drawn, and the assertion stops before at() would throw.
  std::string shop;
  for (const auto& [name, d] : skipped) {
    if (d.texts == "task|Shop|") shop = name;
  }
  ASSERT_FALSE(shop.empty());
  EXPECT_TRUE(skipped.at(shop).red);
  for (const auto& [name, d] : skipped) {
    // The arrow is part of the match, so for a shop named "n4" an edge to "n14" is not taken for
    // one to it.
    EXPECT_FALSE(name.ends_with("->" + shop)) << name;
    if (name != shop) {
      EXPECT_FALSE(d.red) << name;
    }
  }
}

TEST(NearestNames, AWrongNameListsTheValidOnesNearestFirst) {
  struct Case {
    const char* wrong;
    std::vector<std::string> names;
    const char* listed;
  };
  const Case cases[] = {
      {"Sandboxx",
       {"MainMenu", "Gameplay", "Sandbox", "Credits"},
       "Sandbox, MainMenu, Gameplay, Credits"},
      {"portrait_dadd",
       {"portrait_mum", "portrait_dad", "portrait_daughter"},
       "portrait_dad, portrait_mum, portrait_daughter"},
      // Capitals count for nothing; equally near names keep their order.
      {"gameplay", {"Credits", "Gameplay", "Loading"}, "Gameplay, Credits, Loading"},
      {"x", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NearestList(c.wrong, c.names), c.listed) << c.wrong;
  // The third argument limits how many names are written out: of four names two are listed and the
  // other two are only counted.
  EXPECT_EQ(NearestList("a", {"a", "b", "c", "d"}, 2), "a, b and 2 more");
}

// The closing total of one error shows that faults following from the broken file are not counted
// either. Lines starting with "note: " are dropped first, so they may vary in number without
// failing the test.
TEST(CheckContent, ASyntaxErrorIsReportedWithoutTheFaultsThatFollowFromIt) {
  std::ostringstream out;
  EXPECT_EQ(CheckContent(fs::path(HEARTH_FIXTURES) / "yaml_typo", out), RunExit_BadInput);
  std::vector<std::string> lines;
  for (const std::string& line : LinesOf(out.str()))
    if (!line.starts_with("note: ")) lines.push_back(line);
  // Must hold before lines[0] and lines[1] are read.
  ASSERT_EQ(lines.size(), 2u) << out.str();
  EXPECT_NE(lines[0].find("scenes/lamp.yaml:3:61: not valid YAML: while parsing a flow mapping"),
            std::string::npos)
      << lines[0];
  EXPECT_EQ(lines[1], "content has 1 error(s)");
}

}  // namespace
}  // namespace hearth
