// `hearth autoplay`: plays levels headless as a player would, from the main
// menu through level selection, and says for each level whether it was
// completed, failed or got stuck. See docs/trace-format.md.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/autoplay/AutoPlayer.h"

namespace hearth {

struct AutoplayOptions {
  std::vector<int> levels;          // in the order played (0 to 19)
  std::filesystem::path content;    // folder with build.yaml
  // Where play starts: empty for the list's first scene (the main menu), or a
  // scene file (a designer's test level, played as soon as it shows a minimap).
  std::filesystem::path sceneFile;
  std::filesystem::path dataDir;    // empty: a new temporary folder, removed afterwards
  std::string trace;                // file, "-" for standard output, empty for none
  // File for the input script of the controls played (one level only), empty for none.
  std::filesystem::path record;
  double dt = 1.0 / 60.0;
  uint64_t seed = 0;
  bool verbose = false;
  autoplay::PlaySettings play;
  std::string language;              // played in this language ("de"); empty: English
  std::filesystem::path catalogues;  // the compiled catalogues (build/assets/locale)
};

// One line per level on `out` ("level 3: completed in 41.2 s (2472 frames)");
// messages on `err`. Returns 0 when every level completed, 1 when one did
// not, 2 for bad options or content that cannot start.
// `onLevel` (optional) hears of each level as it ends; `onFrame` (optional)
// sees the engine after every frame of play, with the level being played.
using LevelObserver = std::function<void(const autoplay::LevelReport&)>;
using FrameObserver = std::function<void(Engine&, int level)>;
int RunAutoplay(const AutoplayOptions& options, std::ostream& out, std::ostream& err,
                const LevelObserver& onLevel = {}, const FrameObserver& onFrame = {});

// The line printed for one level.
std::string DescribeLevel(const autoplay::LevelReport& report);

}  // namespace hearth
