// Content files written to break the reader: loops through aliases, templates
// and includes, trees too deep, files that expand to millions of objects,
// paths the OS refuses and numbers that are not numbers. Each gives a clear
// error with its place and never a crash or a hang.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/hub/Engine.h"
#include "engine/scenes/Content.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

// Joins n copies of s; zero or a negative n gives an empty string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A tree `depth` objects deep, in flow style.
std::string DeepTree(int depth) {
  // Gives depth objects named a with one b inside the innermost, so depth + 1 levels: 63 makes 64,
  // exactly the object limit, and 100 makes 101. Each level opens a map and a list, about two YAML
  // levels per object. That is why 100 stays below the YAML limit of 512 and meets the object
  // limit, while 20,000 is stopped by the YAML limit first.
  return "objects: [" + Repeat("{name: a, children: [", depth) + "{name: b}" +
         Repeat("]}", depth) + "]\n";
}

// Ten objects per level, each level's object holding ten of the level below:
// ten million objects written in a few hundred bytes.
std::string AliasBomb() {
  std::string s = "objects:\n  - &a0 {name: x}\n";
  // Built from the bottom up, because YAML wants an anchor written before an alias to it. a1 holds
  // 10 objects, a2 holds 10 lists of 10, and so on up to a7 with 10^7 at the lowest level.
  for (int i = 1; i <= 7; ++i) {
    s += "  - &a" + std::to_string(i) + " {name: l" + std::to_string(i) + ", children: [";
    for (int j = 0; j < 10; ++j) s += (j ? ", *a" : "*a") + std::to_string(i - 1);
    s += "]}\n";
  }
  return s;
}

// Templates t0..t9, each with four children of the next one: 4^10 objects.
void TemplateFan(const fs::path& dir) {
  for (int i = 0; i < 10; ++i) {
    std::string next = "t" + std::to_string(i + 1);
    std::string text = "name: T\n";
    // t9 gets no children, so the chain ends instead of looping. Its uses alone come to 4^9 =
    // 262,144, already past the limit of 200,000 objects.
    if (i < 9) {
      text += "children:\n";
      for (int c = 0; c < 4; ++c)
        text += "  - {name: c" + std::to_string(c) + ", template: " + next + "}\n";
    }
    WriteFile(dir, "templates/t" + std::to_string(i) + ".yaml", text);
  }
}

// One row of the table below: how to write the content folder and what reading scene S must give.
// The scene is a function, so long texts are built only when their row runs.
struct Case {
  const char* what;
  std::function<std::string()> scene;             // the text of scenes/s.yaml
  // May be null when the scene file alone is enough; the loop tests it before the call.
  std::function<void(const fs::path&)> setUp;     // more files in the content folder
  // Empty means the scene must load without errors.
  std::string error;                              // in the first error's "file:line:col: message"
  // An upper bound, not an exact count. It is raised for files that hold the same fault on several
  // lines, so that a loop may be reported per use but not without end.
  size_t mostErrors = 1;
};

TEST(HostileContent, EveryAttackGivesAClearErrorAndNoCrashOrHang) {
  // Longer than the 255 bytes that common file systems allow for one file name, so the OS itself
  // refuses the path. Declared before the table because one row captures it by reference.
  const std::string longName(300, 'n');
  // Places are counted from 1 and point at the offending value: in the first row, character 35 is
  // the star of *a. Messages are matched as parts of the formatted error, so a row may leave out
  // the place.
  const std::vector<Case> cases = {
      {"an alias to its own open parent",
       [] { return "objects: [&a {name: x, children: [*a]}]\n"; }, nullptr,
       "s.yaml:1:35: not valid YAML: alias *a stands inside the node it names (a loop)"},
      {"a tree 20,000 deep", [] { return DeepTree(20000); }, nullptr,
       "not valid YAML: the file nests more than 512 deep"},
      {"a tree 100 deep", [] { return DeepTree(100); }, nullptr,
       "objects nest more than 64 deep"},
      {"a tree just inside the cap loads", [] { return DeepTree(63); }, nullptr, ""},
      {"aliases expanding to ten million objects", AliasBomb, nullptr,
       "the aliases in this file expand to more than 2000000 nodes"},
      {"templates expanding to a million objects",
       [] { return "objects: [{name: Top, template: t0}]\n"; }, TemplateFan,
       "the scene expands to more than 200000 objects"},
      {"a template listing itself as four children",
       [] { return "objects: [{name: Top, template: me}]\n"; },
       [](const fs::path& d) {
         WriteFile(d, "templates/me.yaml",
                   "name: Me\nchildren:\n" + Repeat("  - {name: c, template: me}\n", 4));
       },
       "templates/me.yaml:3:25: the template 'me' uses itself (", 8},
      {"an include including itself twice",
       [] { return "objects: [{include: scenes/twice.yaml}]\n"; },
       [](const fs::path& d) {
         WriteFile(d, "scenes/twice.yaml",
                   "objects:\n  - include: scenes/twice.yaml\n  - include: scenes/twice.yaml\n");
       },
       "scenes/twice.yaml:2:14: the include 'scenes/twice.yaml' uses itself", 2},
      {"a template name of 300 characters",
       [&] { return "objects: [{name: A, template: " + longName + "}]\n"; },
       [](const fs::path& d) { fs::create_directories(d / "templates"); },
       "File name too long"},
      {"an include through a symlink loop",
       [] { return "objects: [{include: scenes/loop.yaml}]\n"; },
       [](const fs::path& d) { fs::create_symlink("loop.yaml", d / "scenes/loop.yaml"); },
       "Too many levels of symbolic links"},
      {"a template that is a FIFO",
       [] { return "objects: [{name: A, template: pipe}]\n"; },
       [](const fs::path& d) {
         fs::create_directories(d / "templates");
         // Opening a named pipe for reading normally blocks until somebody writes to it, so the
         // reader must look at the kind of file first or the test would hang. A failed ASSERT here
         // leaves only this lambda, not the test.
         ASSERT_EQ(::mkfifo((d / "templates/pipe.yaml").c_str(), 0600), 0);
       },
       "not a regular file"},
      {"nan as a field value",
       [] { return "objects:\n  - name: Box\n    components:\n      - Rigidbody: {drag: nan}\n"; },
       nullptr, "s.yaml:4:27: /Box: Rigidbody.drag: expected a number, got 'nan'"},
      {"infinity as a navigation speed",
       [] {
         return "objects:\n  - name: Walker\n    components:\n      - NavMeshAgent: {speed: -inf}\n";
       },
       nullptr, "s.yaml:4:31: /Walker: NavMeshAgent.speed: expected a number, got '-inf'"},
      {"nan as a cell size",
       [] {
         return "objects:\n  - name: Nav\n    components:\n      - NavMeshSettings: {cellSize: NaN}\n";
       },
       nullptr, "s.yaml:4:37: /Nav: NavMeshSettings.cellSize: expected a number, got 'NaN'"},
      {"a float beyond range in a position",
       [] { return "objects:\n  - name: Far\n    position: [1e39, 0, 0]\n"; }, nullptr,
       "s.yaml:3:15: position: expected [x, y, z] numbers"},
      {"infinity in a colour",
       [] {
         // The error points at the opening bracket of the list (column 24), not at the inf inside
         // it: the colour is judged as a whole.
         return "objects:\n  - name: Lamp\n    components:\n      - Image: {color: [1, inf, 0]}\n";
       },
       nullptr, "s.yaml:4:24: expected a colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets its own folder, so no template or link is left over for the next. It is
    // declared before the engine and therefore outlives it.
    TempDir dir;
    WriteFile(dir.Path(), "build.yaml", "first: S\nscenes:\n  - S: scenes/s.yaml\n");
    WriteFile(dir.Path(), "scenes/s.yaml", c.scene());
    // Must come after s.yaml is written: the symlink row puts its link into the scenes folder and
    // does not create that folder itself.
    if (c.setUp) c.setUp(dir.Path());
    test::TestEngine engine({.content = dir.Path(), .systems = false});
    ContentReport report;
    auto doc = engine->GetContent().ReadScene("S", report);
    if (c.error.empty()) {
      EXPECT_NE(doc, nullptr);
      EXPECT_TRUE(report.errors.empty()) << report.errors.front().Format();
      continue;
    }
    EXPECT_EQ(doc, nullptr);
    // Must stop the test here, since front() and back() below are undefined on an empty list.
    ASSERT_FALSE(report.errors.empty());
    EXPECT_NE(report.errors.front().Format().find(c.error), std::string::npos)
        << report.errors.front().Format();
    EXPECT_LE(report.errors.size(), c.mostErrors) << report.errors.back().Format();
  }
}

// A scene list entry the OS refuses is an error in the list, not an abort at start-up.
TEST(HostileContent, SceneListPathsTheOsRefusesAreReported) {
  TempDir dir;
  WriteFile(dir.Path(), "build.yaml",
            "first: A\nscenes:\n  - A: scenes/" + std::string(300, 'a') +
                ".yaml\n  - B: scenes/loop.yaml\n");
  fs::create_directories(dir.Path() / "scenes");
  // The link's target is its own name, relative to the folder it stands in, so following it never
  // ends.
  fs::create_symlink("loop.yaml", dir.Path() / "scenes/loop.yaml");
  ContentLibrary library(dir.Path());
  ContentReport report;
  EXPECT_FALSE(library.LoadBuildList(report));
  // The first refused path does not end the check of the list; both entries are reported, in the
  // order written.
  ASSERT_EQ(report.errors.size(), 2u);
  EXPECT_NE(report.errors[0].Format().find(":3:5: scene 'A': no file"), std::string::npos)
      << report.errors[0].Format();
  EXPECT_NE(report.errors[0].message.find("File name too long"), std::string::npos);
  EXPECT_NE(report.errors[1].message.find("Too many levels of symbolic links"), std::string::npos)
      << report.errors[1].Format();
}

// A file full of mistakes reports the first few hundred and says there are more.
TEST(HostileContent, AFloodOfErrorsIsCutShort) {
  TempDir dir;
  WriteFile(dir.Path(), "build.yaml", "first: S\nscenes:\n  - S: scenes/s.yaml\n");
  std::string text = "objects:\n";
  // One unknown key per object, each on its own line: 5000 separate faults, ten times the limit.
  for (int i = 0; i < 5000; ++i) text += "  - {name: o" + std::to_string(i) + ", bogus: 1}\n";
  WriteFile(dir.Path(), "scenes/s.yaml", text);
  ContentLibrary library(dir.Path());
  ContentReport report;
  ASSERT_TRUE(library.LoadBuildList(report));
  EXPECT_EQ(library.ReadScene("S", report), nullptr);
  // The first 500 errors and one last entry saying that there are more. The same report went
  // through LoadBuildList, which must have added nothing for this count to hold.
  ASSERT_EQ(report.errors.size(), 501u);
  EXPECT_NE(report.errors.back().message.find("more than 500 errors"), std::string::npos);
}

}  // namespace
}  // namespace hearth
