/*
 * Runs the headless runner on a fixture scene and checks the trace it writes and its exit codes.
 * FixtureRun builds options that work, and the first test reads the resulting trace back through
 * ReadLines. The second test starts from the same options and spoils one aspect per case, so the
 * failure can be traced to that change.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/HeadlessRunner.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty list, not an error.
std::vector<std::string> ReadLines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The data folder and the trace lie inside dir, so the caller must keep the TempDir alive until it
// has read the results.
RunOptions FixtureRun(const test::TempDir& dir) {
  RunOptions o;
  o.sceneFile = fs::path(HEARTH_FIXTURES) / "frame_trace.yaml";
  o.content = fs::path(HEARTH_SOURCE_DIR) / "content";
  o.dataDir = dir.Path() / "data";
  o.input = fs::path(HEARTH_FIXTURES) / "frame_trace_input.yaml";
  o.trace = (dir.Path() / "trace.jsonl").string();
  o.frames = 60;
  return o;
}

TEST(HeadlessRunner, TraceEventsCarryTheirFrameAndGameTime) {
  test::TempDir dir;
  std::ostringstream err;
  ASSERT_EQ(RunHeadless(FixtureRun(dir), err), RunExit_Ok) << err.str();
  auto lines = ReadLines(dir.Path() / "trace.jsonl");
  // Returns the first line holding the text, or an empty string. A search in that empty string
  // gives npos, so a missing event fails the expectations below.
  auto find = [&](const std::string& text) {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return l;
    return std::string();
  };
  // The whole line is compared, field order and six decimals included. Frame 3 at 0.05 s means 60
  // frames a second.
  EXPECT_EQ(
      find("\"type\":\"activate\""),
      "{\"frame\":3,\"time\":0.050000,\"real\":0.050000,\"type\":\"activate\",\"path\":\"/Lamp\"}");
  // 0.5 s of real time is reached on frame 30.
  EXPECT_NE(find("\"type\":\"deactivate\"").find("\"frame\":30,"), std::string::npos);
  EXPECT_NE(find("\"path\":\"/UI/On\",\"delivered\":true").find("\"frame\":3,"), std::string::npos);
  EXPECT_NE(err.str().find("ran 60 frames"), std::string::npos);
}

TEST(HeadlessRunner, BadInputGivesExitTwo) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::function<void(RunOptions&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"missing scene file", [](RunOptions& o) { o.sceneFile = "/no/such/scene.yaml"; },
       "cannot open"},
      {"unknown scene name",
       [](RunOptions& o) {
         // The scene file is cleared so that only the scene name is left to choose the scene.
         o.sceneFile.clear();
         o.scene = "Nowhere";
       },
       "no scene named 'Nowhere'"},
      {"broken input script",
       [&](RunOptions& o) {
         o.input = test::WriteFile(dir.Path(), "bad.yaml", "- {frame: 1, down: Jumpp}\n");
       },
       "'Jumpp' is not a button"},
      {"zero frame time", [](RunOptions& o) { o.dt = 0; }, "--dt"},
  };
  for (const Case& c : cases) {
    // Fresh options for each case, so one case's damage does not carry over to the next.
    RunOptions o = FixtureRun(dir);
    c.spoil(o);
    std::ostringstream err;
    // The message may arrive through err or the process's stderr, so both are collected and
    // searched as one text.
    testing::internal::CaptureStderr();
    int code = RunHeadless(o, err);
    std::string all = err.str() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, RunExit_BadInput) << c.name;
    EXPECT_NE(all.find(c.message), std::string::npos) << c.name << ": " << all;
  }
}

}  // namespace
}  // namespace hearth
