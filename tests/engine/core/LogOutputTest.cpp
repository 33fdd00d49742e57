// The terminal hears a warning once however often it comes; log lines only when asked.
#include "engine/core/LogOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

TEST(LogOutput, EachWarningOnceLogLinesOnlyWhenVerboseAndAllInTheFile) {
  test::TempDir dir;
  // Each pass has its own LogOutput and file, so warnings already heard in the quiet pass do not
  // count as repeats in the verbose one.
  for (bool verbose : {false, true}) {
    std::ostringstream console;
    LogOutput out;
    const auto file = dir.Path() / (verbose ? "verbose" : "quiet") / "hearth.log";
    out.Configure(file, &console, verbose);
    for (int frame = 0; frame < 60; ++frame) {
      out.Write(LogKind::LogKind_Log, "Where");
      out.Write(LogKind::LogKind_Warning, "the store cannot be written");
      out.Write(LogKind::LogKind_ContentError, "an empty reference was used");
    }
    out.Write(LogKind::LogKind_Warning, "another fault");
    const std::string quiet =
        "warning: the store cannot be written\n"
        "content error: an empty reference was used\n"
        "warning: another fault\n";
    if (!verbose)
      EXPECT_EQ(console.str(), quiet);
    else
      EXPECT_EQ(console.str().substr(0, 6), "Where\n");
    // Read while `out` is still alive, so the lines must have reached the file without waiting for
    // its destructor.
    std::ifstream in(file);
    std::stringstream read;
    read << in.rdbuf();
    const std::string kept = read.str();
    // 60 rounds of three lines plus the one extra warning make 181: the file keeps repeats and log
    // lines in both modes.
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 181) << verbose;
  }
}

}  // namespace
}  // namespace hearth
