// The desktop front end: an SDL2 window with the 3D view, the UI, device input
// and sound, driving the same engine as the headless runner.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hearth {
class Engine;
}

namespace hearth::desktop {

struct DesktopOptions {
  std::filesystem::path contentRoot;
  std::filesystem::path dataDir;
  std::string scene;  // empty: the first scene of the build list
  std::optional<std::filesystem::path> inputScript;
  std::optional<std::filesystem::path> screenshot;  // write a PNG of the window and exit
  double seconds = 0.0;  // with screenshot: seconds of play first, in steady frames of 1/60 s
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  // The program registers the game's component types before it calls
  // RunDesktop. setUp is called once the engine exists, before the first
  // scene loads: it may install an input script as
  // the engine's fillInput hook (the script then drives the game instead of
  // the keyboard, mouse look and controller; pointer clicks still work).
  std::function<void(hearth::Engine&)> setUp;
};

// True when a display can be opened (DISPLAY or WAYLAND_DISPLAY set and reachable).
bool HasDisplay();

// Runs the game in a window until the player quits; returns the exit code.
int RunDesktop(const DesktopOptions& options);

}  // namespace hearth::desktop
