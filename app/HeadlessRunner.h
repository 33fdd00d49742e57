// The headless runner: plays a scene at a fixed frame time with scripted input
// and writes the trace. Tests, automated play-throughs and benchmarks use it.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace hearth {

struct RunOptions {
  std::string scene;                // by name from the scene list (empty: the first scene)
  std::filesystem::path sceneFile;  // or a scene file
  std::filesystem::path content;    // folder with build.yaml
  std::filesystem::path dataDir;    // settings store folder
  std::vector<std::pair<std::string, int>> sets;  // written to the store before the first frame
  std::filesystem::path input;                    // input script (optional)
  std::string trace;                              // file, "-" for standard output, empty for none
  std::optional<double> seconds;                  // real seconds of play
  std::optional<int64_t> frames;
  double dt = 1.0 / 60.0;
  uint64_t seed = 0;
  std::vector<std::string> watches;  // traced objects and fields (see docs/trace-format.md)
  bool verbose = false;               // the game's log lines on standard error too
  std::string adsFill = "ABC";  // the ad networks that have ads to show
  double adsLoad = 1.0;         // seconds an ad takes to load
  // The language to play in ("de"); empty: the store's choice, else English
  // (a headless run does not follow the system's language, so runs repeat).
  std::string language;
  std::filesystem::path catalogues;  // the compiled catalogues (build/assets/locale)
};

enum RunExit { RunExit_Ok = 0, RunExit_Failed = 1, RunExit_BadInput = 2 };

// Runs the game headless; messages go to `err`. Returns a RunExit code.
int RunHeadless(const RunOptions& options, std::ostream& err);

// Validates every scene of the content folder's list; returns 0 when all are
// sound, 2 otherwise, with every problem printed to `out`. With `graphDir`,
// a picture of each level's chain is drawn there too (levelN.svg and .png);
// 1 when they cannot be drawn. With `assetsDir` (the build's asset folder),
// every picture and sound the scenes name must be there or in the content's.
// `manifest` (assets/manifest.yaml) names what the build makes, there or not yet.
int CheckContent(const std::filesystem::path& content, std::ostream& out,
                 const std::filesystem::path& graphDir = {},
                 const std::filesystem::path& assetsDir = {},
                 const std::filesystem::path& manifest = {});

// $XDG_DATA_HOME/hearth, or ~/.local/share/hearth.
std::filesystem::path DefaultDataDir();

// The log file both programs keep in the data folder.
std::filesystem::path LogFileIn(const std::filesystem::path& dataDir);

// The trace's stream for `trace` ("-" standard output, a file opened into
// `file`, empty for none). False, with a message on `err`, when the file cannot be written.
bool OpenTrace(const std::string& trace, std::ofstream& file, std::ostream*& out, std::ostream& err);

// Engine and script types registered once per process.
void RegisterAllTypes();

}  // namespace hearth
