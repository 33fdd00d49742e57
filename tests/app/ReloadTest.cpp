// Content reloaded while a headless run plays: a designer's edits to a copy
// of the content folder, made between frames as a file is saved.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/HeadlessRunner.h"
#include "engine/hub/ContentWatch.h"
#include "engine/hub/Engine.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, line ends included, so text read here and written back
// by WriteText changes only where a test edits it. A file that cannot be opened gives an empty
// string and no failure of its own; the caller's search in it fails instead.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole file. The stream closes on return, so the full text has gone to the file
// before the run's next frame looks at it.
void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// `text` with its one `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  // A `from` that is not there fails the test but returns the text unchanged, so the save that
  // follows would be no edit at all.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

glm::vec3 PositionOf(Engine& engine, const char* path) {
  GameObject* o = engine.Find(path);
  // EXPECT rather than ASSERT, because gtest's fatal checks return without a value and this
  // function must return one. The far-off fallback then fails the position checks too, without a
  // null pointer being followed.
  EXPECT_NE(o, nullptr) << path;
  return o ? o->GetTransform().GetPosition() : glm::vec3(-999.0f);
}

int CountIn(const std::string& text, const std::string& what) {
  int n = 0;
  // Each search starts one character after the last match, so overlapping matches would count
  // separately: "aa" is found twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The chain level fixture in a copy of the game's content folder. The gate
// checkpoint starts at (0, 0, 3); the daughter stands at the origin.
struct CopiedLevel {
  // Must stay the first member: `content` and `level` are built from its path, and members are
  // initialised in the order they are declared.
  test::TempDir dir;
  fs::path content = dir.Path() / "content";
  fs::path level = content / "scenes" / "reload_level.yaml";
  std::string original;
  CopiedLevel() {
    // The recursive copy also makes the scenes folder that the level is written into; WriteText
    // creates no folders. Edits then touch only the copy, never the source tree.
    fs::copy(fs::path(HEARTH_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    original = ReadText(fs::path(HEARTH_FIXTURES) / "chain_level.yaml");
    WriteText(level, original);
  }
  // The data folder and the trace lie beside the content folder, not in it, so what the run itself
  // writes there is no content edit.
  RunOptions Run(int64_t frames) const {
    RunOptions o;
    o.sceneFile = level;
    o.content = content;
    o.dataDir = dir.Path() / "data";
    o.trace = (dir.Path() / "trace.jsonl").string();
    o.frames = frames;
    o.reload = true;
    return o;
  }
};

// Has to match the fixture's line character for character, or Replaced finds nothing. It stops
// before the closing brace, so whatever else the gate's line holds survives the edit.
const char* const kGate = "{name: Gate, template: tasks/checkpoint, active: true, position: [0, 0, 3]";
const char* const kMovedGate =
    "{name: Gate, template: tasks/checkpoint, active: true, position: [4, 0, 7]";

TEST(ContentReload, AMovedCheckpointIsSeenWhereTheEditPutsItAndTheMemberStaysPut) {
  CopiedLevel copy;
  const glm::vec3 walkedTo(1.5f, 0.0f, 1.0f);
  glm::vec3 memberBefore(0.0f), gateAfter(0.0f), memberAfter(0.0f);
  int objectsBefore = 0, objectsAfter = 0, levelAfter = 0;
  RunOptions run = copy.Run(60);
  // Runs inside RunHeadless and captures by reference: it fills the locals above, which are
  // compared once the run is over.
  run.beforeFrame = [&](Engine& engine, int64_t frame) {
    if (frame == 10) {
      // She has walked off her start; her level and saved progress are in the store.
      engine.Find("/Daughter")->GetTransform().SetPosition(walkedTo);
      engine.GetSettings().SetInt("SavedLevel", 7);
      engine.GetSettings().SetInt("Level", 3);
    }
    if (frame == 20) {
      EXPECT_NEAR(PositionOf(engine, "/Path/Gate").z, 3.0f, 1e-4f);
      // Read before the file is written, so these are the old scene's values. Her position is read
      // again instead of trusting `walkedTo`, as ten frames have passed since she was put there.
      memberBefore = PositionOf(engine, "/Daughter");
      objectsBefore = static_cast<int>(engine.GetObjectCount());
      WriteText(copy.level, Replaced(copy.original, kGate, kMovedGate));
    }
    // The edit of frame 20 must have been taken in by now, two frames after the save.
    if (frame == 22) {
      gateAfter = PositionOf(engine, "/Path/Gate");
      memberAfter = PositionOf(engine, "/Daughter");
      objectsAfter = static_cast<int>(engine.GetObjectCount());
      levelAfter = engine.GetSettings().GetInt("Level");
      EXPECT_EQ(engine.GetSettings().GetInt("SavedLevel"), 7);
    }
  };
  std::ostringstream err;
  ASSERT_EQ(RunHeadless(run, err), RunExit_Ok) << err.str();
  EXPECT_NE(err.str().find("content reloaded: scene 'ChainLevel'"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("1 content reload(s)"), std::string::npos) << err.str();
  EXPECT_NEAR(gateAfter.x, 4.0f, 1e-4f);
  EXPECT_NEAR(gateAfter.z, 7.0f, 1e-4f);
  // Put back where she stood before the edit, not at the content's origin.
  EXPECT_NEAR(memberAfter.x, memberBefore.x, 0.05f);
  EXPECT_NEAR(memberAfter.z, memberBefore.z, 0.05f);
  EXPECT_NEAR(memberBefore.x, walkedTo.x, 0.05f);
  // An equal count shows that the old scene's objects went when the new ones came: a leftover
  // would raise it, a lost one lower it.
  EXPECT_EQ(objectsAfter, objectsBefore);
  EXPECT_EQ(levelAfter, 3);
  // The store on disk still holds the progress.
  EXPECT_NE(ReadText(copy.dir.Path() / "data" / "settings.txt").find("SavedLevel"),
            std::string::npos);
  const std::string trace = ReadText(copy.dir.Path() / "trace.jsonl");
  EXPECT_EQ(CountIn(trace, "\"type\":\"content_reload\""), 1);
  EXPECT_EQ(CountIn(trace, "\"type\":\"content_error\""), 0);
}

TEST(ContentReload, ABrokenEditKeepsTheOldContentAndReportsItsErrorOnce) {
  CopiedLevel copy;
  // A missing "}" at the end of the gate's line.
  const std::string broken = Replaced(copy.original, "Checkpoint.nextCheckpoint: ../Porch}}",
                                      "Checkpoint.nextCheckpoint: ../Porch}");
  glm::vec3 gateWhileBroken(0.0f);
  int objectsBefore = 0, objectsWhileBroken = 0, errorsAfterFirst = 0, errorsAfterSecond = 0;
  RunOptions run = copy.Run(60);
  run.beforeFrame = [&](Engine& engine, int64_t frame) {
    if (frame == 10) {
      objectsBefore = static_cast<int>(engine.GetObjectCount());
      WriteText(copy.level, broken);
    }
    // Two frames after the first broken save. This count is the measure for the second save below.
    if (frame == 12) errorsAfterFirst = engine.GetContentErrorCount();
    // Saved again, still broken (and a second file touched): nothing new to say.
    if (frame == 20) {
      WriteText(copy.level, broken);
      WriteText(copy.content / "scenes" / "notes.txt", "the gate moves next");
    }
    if (frame == 25) {
      // Five frames after the second save, time enough for a repeated report to raise the count.
      errorsAfterSecond = engine.GetContentErrorCount();
      gateWhileBroken = PositionOf(engine, "/Path/Gate");
      objectsWhileBroken = static_cast<int>(engine.GetObjectCount());
    }
    // Mended: it loads again.
    if (frame == 30) WriteText(copy.level, Replaced(copy.original, kGate, kMovedGate));
  };
  std::ostringstream err;
  ASSERT_EQ(RunHeadless(run, err), RunExit_Ok) << err.str();
  // The number is left open, since one missing brace may be reported as more than one error; the
  // checks below compare with it instead of a fixed figure.
  EXPECT_GT(errorsAfterFirst, 0);
  EXPECT_EQ(errorsAfterSecond, errorsAfterFirst);
  EXPECT_NEAR(gateWhileBroken.z, 3.0f, 1e-4f);
  EXPECT_EQ(objectsWhileBroken, objectsBefore);
  EXPECT_EQ(CountIn(err.str(), "error(s); the game goes on with the content it had"), 1)
      << err.str();
  // Only the mended save counts as a reload in the closing line; the failed attempt does not.
  EXPECT_NE(err.str().find("1 content reload(s)"), std::string::npos) << err.str();
  // The trace says where: the scene file, with a line and column.
  const std::string trace = ReadText(copy.dir.Path() / "trace.jsonl");
  EXPECT_EQ(CountIn(trace, "\"type\":\"content_error\""), errorsAfterFirst);
  EXPECT_NE(trace.find("reload_level.yaml:"), std::string::npos);
  // Three saves of the level give two attempts in the trace: the first broken one fails, the same
  // text saved again adds none, and the mended one succeeds.
  EXPECT_EQ(CountIn(trace, "\"reloaded\":false"), 1);
  EXPECT_EQ(CountIn(trace, "\"reloaded\":true"), 1);
}

TEST(ContentWatch, EditorsScratchFilesAreNotChanges) {
  struct Case {
    const char* name;
    bool scratch;
  };
  const Case cases[] = {{"level10.yaml", false}, {"build.yaml", false}, {".level10.yaml.swp", true},
                        {"level10.yaml~", true},  {"#level10.yaml#", true},
                        {"level10.yaml.tmp", true}};
  for (const Case& c : cases) EXPECT_EQ(IsEditorScratchName(c.name), c.scratch) << c.name;
}

TEST(ContentWatch, NoticesAFileWrittenInANewSubfolderAndNothingElse) {
  test::TempDir dir;
  ContentWatch watch({dir.Path()});
  ASSERT_EQ(watch.Problem(), "");
  // A new watch starts with nothing to report, so each later true comes from a step of this test.
  EXPECT_FALSE(watch.TakeChanges());
  fs::create_directories(dir.Path() / "templates");
  // Making the folder is a change in itself. It is taken here so that the next true can only come
  // from tray.yaml.
  EXPECT_TRUE(watch.TakeChanges());
  WriteText(dir.Path() / "templates" / "tray.yaml", "name: Tray\n");
  EXPECT_TRUE(watch.TakeChanges());
  // TakeChanges also clears what it reports: the same write is not told twice.
  EXPECT_FALSE(watch.TakeChanges());
  WriteText(dir.Path() / "templates" / ".tray.yaml.swp", "x");
  EXPECT_FALSE(watch.TakeChanges());
}

}  // namespace
}  // namespace hearth
