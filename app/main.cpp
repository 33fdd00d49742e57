// hearth: the desktop game (no subcommand), the headless runner (`run
// --headless`) and the content checker (`check`).
#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>
#include <string>

#include "app/HeadlessRunner.h"
#ifdef HEARTH_HAS_DESKTOP
#include "desktop/Desktop.h"
#endif

namespace {

constexpr const char* kHeadlessHint =
    "  hearth run --headless --scene MainMenu --seconds 10 --trace -\n";

// KEY=INT for --set.
bool ParseSet(const std::string& text, std::pair<std::string, int>& out) {
  size_t eq = text.find('=');
  if (eq == 0 || eq == std::string::npos) return false;
  std::string value = text.substr(eq + 1);
  int v = 0;
  auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
  if (ec != std::errc() || p != value.data() + value.size() || value.empty()) return false;
  out = {text.substr(0, eq), v};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Hearth: a family's day in twenty levels"};
  app.require_subcommand(0, 1);

  std::string content = HEARTH_DEFAULT_CONTENT;
  std::string dataDir;
  // Desktop options (no subcommand).
  std::string screenshot, desktopScene, desktopInput;
  double screenshotSeconds = 3.0;
  bool fullscreen = false;
  app.add_option("--content", content, "content folder (holds build.yaml)");
  app.add_option("--data-dir", dataDir, "where progress is kept (default $XDG_DATA_HOME/hearth)");
  app.add_option("--scene", desktopScene, "start at this scene instead of the first one");
  app.add_option("--screenshot", screenshot,
                 "write a PNG of the window after --seconds of play, then exit");
  app.add_option("--seconds", screenshotSeconds, "seconds of play before the screenshot");
  app.add_option("--input", desktopInput, "input script to play");
  app.add_flag("--fullscreen", fullscreen, "start in fullscreen");

  auto* run = app.add_subcommand("run", "play a scene without a window");
  bool headless = false;
  hearth::RunOptions ro;
  std::string sceneFile, input, trace;
  std::vector<std::string> sets;
  double seconds = -1;
  int64_t frames = -1;
  run->add_flag("--headless", headless, "run without a window (required)")->required();
  run->add_option("--scene", ro.scene, "scene name from the scene list");
  run->add_option("--scene-file", sceneFile, "scene file to play");
  run->add_option("--content", content, "content folder (holds build.yaml)");
  run->add_option("--data-dir", dataDir, "where progress is kept");
  run->add_option("--set", sets, "KEY=INT written to the settings store before the first frame")
      ->take_all();
  run->add_option("--input", input, "input script");
  run->add_option("--trace", trace, "trace file, - for standard output");
  auto* secondsOpt = run->add_option("--seconds", seconds, "length of play in seconds")
                         ->check(CLI::PositiveNumber);
  auto* framesOpt =
      run->add_option("--frames", frames, "length of play in frames")->check(CLI::PositiveNumber);
  secondsOpt->excludes(framesOpt);
  run->add_option("--dt", ro.dt, "frame time in seconds (default 1/60)")
      ->check(CLI::Range(1e-6, 1.0));
  run->add_option("--seed", ro.seed, "random seed");
  run->add_option("--ads-fill", ro.adsFill,
                  "ad networks that have ads, any of A, B, C (default ABC; '' for none)")
      ->check([](const std::string& v) {
        return v.find_first_not_of("ABC") == std::string::npos ? std::string()
                                                               : std::string("use letters A, B, C");
      });
  run->add_option("--ads-load", ro.adsLoad, "seconds an ad takes to load (default 1)")
      ->check(CLI::NonNegativeNumber);

  auto* check = app.add_subcommand("check", "validate every scene of the content folder");
  check->add_option("--content", content, "content folder (holds build.yaml)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return hearth::RunExit_BadInput;
  }

  if (dataDir.empty()) dataDir = hearth::DefaultDataDir().string();

  if (*check) return hearth::CheckContent(content, std::cout);

  if (*run) {
    if (!ro.scene.empty() && !sceneFile.empty()) {
      std::cerr << "hearth: give --scene or --scene-file, not both\n";
      return hearth::RunExit_BadInput;
    }
    for (const auto& s : sets) {
      std::pair<std::string, int> kv;
      if (!ParseSet(s, kv)) {
        std::cerr << "hearth: --set expects KEY=INT, got '" << s << "'\n";
        return hearth::RunExit_BadInput;
      }
      ro.sets.push_back(kv);
    }
    ro.sceneFile = sceneFile;
    ro.content = content;
    ro.dataDir = dataDir;
    ro.input = input;
    ro.trace = trace;
    if (seconds > 0) ro.seconds = seconds;
    if (frames > 0) ro.frames = frames;
    return hearth::RunHeadless(ro, std::cerr);
  }

#ifdef HEARTH_HAS_DESKTOP
  if (!hearth::desktop::HasDisplay()) {
    std::cerr << "hearth: no display found (DISPLAY is not set), so the window cannot open.\n"
                 "To play without a window, run for example:\n"
              << kHeadlessHint;
    return hearth::RunExit_Failed;
  }
  hearth::desktop::DesktopOptions d;
  d.contentRoot = content;
  d.dataDir = dataDir;
  d.scene = desktopScene;
  if (!desktopInput.empty()) d.inputScript = desktopInput;
  if (!screenshot.empty()) {
    d.screenshot = screenshot;
    d.seconds = screenshotSeconds;
  }
  d.fullscreen = fullscreen;
  hearth::RegisterAllTypes();
  return hearth::desktop::RunDesktop(d);
#else
  std::cerr << "hearth: this build has no desktop window. To play headless, run for example:\n"
            << kHeadlessHint;
  return hearth::RunExit_Failed;
#endif
}
