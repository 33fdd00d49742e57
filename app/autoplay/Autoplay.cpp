/*
 * Checks the options, then plays the asked levels in one or more sessions, each with a fresh
 * Engine over the same data folder. In a session the engine's input hook lets the AutoPlayer act
 * on the controls, and the frame loop runs until the player is done with the level or the game
 * quits. A session carries on while levels complete and the next number follows, otherwise the
 * outer loop starts another. Bad options return before any engine exists, and a level that fails
 * or sticks only sets the exit code, so the later levels are still played.
 */
#include "app/autoplay/Autoplay.h"

#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/HeadlessRunner.h"
#include "app/autoplay/InputRecorder.h"
#include "engine/hub/EngineTypes.h"
#include "engine/hub/Engine.h"
#include "engine/scenes/Content.h"
#include "engine/services/AdNetworks.h"
#include "engine/text/Language.h"

namespace hearth {

namespace fs = std::filesystem;

namespace {

// Levels run from 0 to kLevelCount - 1. The command line has its own 0 to 19 range and its own
// loop to 20 for --all, so a change here must be made there too.
constexpr int kLevelCount = 20;

// A folder of its own under the system's temporary folder, removed when the run ends.
class TemporaryFolder {
 public:
  // mkdtemp replaces the X's in the buffer itself, so the pattern must be a writable string. When
  // it fails path_ stays empty, which RunAutoplay reports and the destructor skips.
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "hearth-autoplay-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) path_ = made;
  }
  ~TemporaryFolder() {
    // The error_code form keeps remove_all from reporting a failed removal by an exception, which
    // must not leave a destructor.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

// The times are the report's gameSeconds and frames, not the runFrames and runGameSeconds that
// RunAutoplay fills in. States without a case of their own print only their word.
std::string DescribeLevel(const autoplay::LevelReport& report) {
  std::ostringstream line;
  line << "level " << report.level << ": " << autoplay::StateWord(report.state);
  switch (report.state) {
    case autoplay::LevelState::LevelState_Completed:
      line << " in " << std::fixed << std::setprecision(1) << report.gameSeconds << " s ("
           << report.frames << " frames)";
      break;
    case autoplay::LevelState::LevelState_Failed:
      line << " after " << std::fixed << std::setprecision(1) << report.gameSeconds << " s ("
           << report.frames << " frames)";
      break;
    case autoplay::LevelState::LevelState_Stuck:
      line << " (on " << report.stuckOn << ")";
      break;
    default:
      break;
  }
  return line.str();
}

int RunAutoplay(const AutoplayOptions& options, std::ostream& out, std::ostream& err,
                const LevelObserver& onLevel, const FrameObserver& onFrame) {
  RegisterAllTypes();
  // Written as "not above 0" so that a NaN, which fails every comparison, is refused as well.
  if (!(options.dt > 0.0) || options.dt > 1.0) {
    err << "hearth: --dt must be above 0 and at most 1 second\n";
    return RunExit_BadInput;
  }
  if (options.levels.empty()) {
    err << "hearth: autoplay needs --level N or --all\n";
    return RunExit_BadInput;
  }
  for (int level : options.levels)
    if (level < 0 || level >= kLevelCount) {
      err << "hearth: --level must be a level from 0 to " << kLevelCount - 1 << ", not " << level
          << '\n';
      return RunExit_BadInput;
    }
  // Each session has its own recorder and Write truncates the file, so a second session would
  // replace the script of the first.
  if (!options.record.empty() && options.levels.size() != 1) {
    err << "hearth: --record takes one level (--level N)\n";
    return RunExit_BadInput;
  }
  // Declared before the sessions' engines, so the folder outlives each of them and is removed only
  // when RunAutoplay returns, on the error paths too.
  std::unique_ptr<TemporaryFolder> temporary;
  fs::path dataDir = options.dataDir;
  if (dataDir.empty()) {
    temporary = std::make_unique<TemporaryFolder>();
    dataDir = temporary->Path();
    if (dataDir.empty()) {
      err << "hearth: cannot make a temporary data folder\n";
      return RunExit_Failed;
    }
  }
  std::ofstream traceFile;
  std::ostream* traceOut = nullptr;
  if (!OpenTrace(options.trace, traceFile, traceOut, err)) return RunExit_BadInput;
  // With the trace on standard output the level lines go to standard error.
  std::ostream& lines = traceOut == &std::cout ? err : out;

  int exitCode = RunExit_Ok;
  size_t next = 0;
  while (next < options.levels.size()) {
    // A session: the game from its first scene, playing levels in a row for
    // as long as each one completes and leads to the one asked for next.
    EngineConfig config;
    config.contentRoot = options.content;
    config.dataDir = dataDir;
    config.seed = options.seed;
    config.trace = traceOut;
    config.verbose = options.verbose;
    config.logFile = LogFileIn(dataDir);
    auto engine = std::make_unique<Engine>(config);
    InstallEngineSystems(*engine);
    // A scene file is loaded directly and needs no build list. Without one the first scene comes
    // from the list, so a list that does not load ends the run here.
    if (options.sceneFile.empty() && !engine->GetContent().HasBuildList()) {
      ContentReport report;
      engine->GetContent().LoadBuildList(report);
      report.Print(err);
      return RunExit_BadInput;
    }
    // A player who has come this far has the level open in level selection.
    const int first = options.levels[next];
    // The stored level is only ever raised: with 7 stored and level 3 asked for, it stays 7.
    SettingsStore& store = engine->GetSettings();
    if (store.GetInt("SavedLevel") < first) store.SetInt("SavedLevel", first);
    store.Flush();
    UseStartLanguage(store, options.language, "en", options.catalogues,
                     [&](const std::string& warning) { engine->LogWarning(warning); });
    bool started = options.sceneFile.empty()
                       ? engine->LoadSceneNow(engine->GetContent().GetBuildList().first)
                       : engine->LoadSceneFileNow(options.sceneFile);
    if (!started) {
      err << "hearth: the first scene could not be started\n";
      return RunExit_BadInput;
    }
    autoplay::AutoPlayer player(*engine, options.play);
    autoplay::InputRecorder recorder;
    const bool recording = !options.record.empty();
    if (recording)
      player.SetSlideObserver(
          [&recorder](const std::string& path, float value) { recorder.Slide(path, value); });
    Engine& running = *engine;
    // Think must come before Note: sliders dragged while it runs reach the recorder through the
    // slide observer, and Note then writes them under this frame's number.
    engine->GetHooks().fillInput = [&player, &recorder, &running, recording](InputState& input) {
      player.Think(input);
      if (recording) recorder.Note(running.GetClock().frame, input);
    };
    const float dt = static_cast<float>(options.dt);
    bool inRow = true;
    while (inRow && next < options.levels.size()) {
      player.StartLevel(options.levels[next]);
      // The clock runs on from level to level within a session, so each level is measured from its
      // own start: from frame 3000 to 5400 is 2400 frames.
      const uint64_t firstFrame = engine->GetClock().frame;
      const double firstTime = engine->GetClock().time;
      while (!player.IsDone() && !engine->IsQuitRequested()) {
        engine->RunFrame(dt);
        if (onFrame) onFrame(*engine, options.levels[next]);
      }
      autoplay::LevelReport report = player.GetReport();
      report.runFrames = static_cast<int64_t>(engine->GetClock().frame - firstFrame);
      report.runGameSeconds = engine->GetClock().time - firstTime;
      // The loop also ends when the game asks to quit. A level not finished by then is reported as
      // stuck, in this copy of the report only.
      if (!player.IsDone()) {
        report.state = autoplay::LevelState::LevelState_Stuck;
        report.stuckOn = "the game quit";
      }
      lines << DescribeLevel(report) << std::endl;
      if (onLevel) onLevel(report);
      ++next;
      // For levels 3, 4, 7 the session goes on from 3 to 4, since 4 is 3 + 1. After 4 it ends, and
      // 7 gets a new engine with the saved level raised to at least 7.
      if (report.state != autoplay::LevelState::LevelState_Completed) {
        exitCode = RunExit_Failed;
        inRow = false;
      } else if (next < options.levels.size() && options.levels[next] != report.level + 1) {
        inRow = false;
      }
    }
    // The engine goes first, and with it the hook that refers to the player and the recorder. The
    // recorder is still alive, so its script can be written below.
    engine.reset();
    if (recording) {
      std::string error;
      if (!recorder.Write(options.record, error)) {
        err << "hearth: " << error << '\n';
        return RunExit_Failed;
      }
    }
  }
  // Output is buffered, so a full disk may show only at this flush.
  if (traceOut && !traceOut->flush()) {
    err << "hearth: the trace could not be written (is the disk full?)\n";
    return RunExit_Failed;
  }
  return exitCode;
}

}  // namespace hearth
