// The desktop front end: an SDL2 window with the 3D view, the UI, device input
// and sound, driving the same engine as the headless runner.
#pragma once

#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace hearth {
class Engine;
}

namespace hearth::desktop {

class UiPointers;

struct DesktopOptions {
  std::string programName = "hearth";  // as the player typed it, for the hints it prints
  std::filesystem::path contentRoot;
  // The build's asset folder (build/assets): pictures, sounds and fonts not
  // found in the content folder are looked for here.
  std::filesystem::path assetsRoot;
  std::filesystem::path dataDir;
  std::string scene;  // a name from the scene list or a scene file; empty: the first scene
  std::vector<std::pair<std::string, int>> sets;  // written to the store before the first frame
  uint64_t seed = 0;
  bool verbose = false;  // the game's log lines on standard error too
  std::optional<std::filesystem::path> inputScript;
  std::optional<std::filesystem::path> screenshot;  // write a PNG of the window and exit
  // With a screenshot: seconds of play first, in steady frames of 1/60 s.
  // Without: seconds of play, then the game ends (0: play until the player quits).
  double seconds = 0.0;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  // Watch the content folder and reload the scene when a file changes (F5 reloads at any time).
  bool reload = false;
  // Start with the designer's overlay (F4) shown.
  bool designerOverlay = false;
  // The language asked for (--lang); empty: the player's choice in the
  // store, else the system's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG; the page
  // sets LANGUAGE from the browser's languages).
  std::string language;
  // The program registers the game's component types before it calls
  // RunDesktop. setUp is called once the engine exists, before the first
  // scene loads: it may install an input script as
  // the engine's fillInput hook (the script then drives the game instead of
  // the keyboard, mouse look and controller; pointer clicks still work).
  std::function<void(hearth::Engine&)> setUp;
};

// The words of the first scene's files (its file and the files it includes,
// as text, without the include paths): the pictures the program decodes
// while its window opens are the ones these name.
std::unordered_set<std::string> FirstSceneWords(const DesktopOptions& options);

// True when a display can be opened (DISPLAY or WAYLAND_DISPLAY set and reachable).
bool HasDisplay();

// What a player is told when no window can open: whether the display is unset
// or cannot be reached, and commands that work from where they ran `program`.
std::string NoDisplayMessage(const std::string& program);

// Runs the game in a window until the player quits; returns the exit code.
// In the browser it starts the game, leaves its frames to the page's
// animation frames and returns at once (0, or 1 when the game cannot start).
int RunDesktop(const DesktopOptions& options);

// The game a page runs, as its test hook reads it: the engine, the UI areas
// drawn last frame (drawable pixels) and how many frames reached the screen.
struct RunningGame {
  const Engine* engine = nullptr;
  const UiPointers* pointers = nullptr;
  long long framesShown = 0;
  glm::vec2 windowPerPixel{1.0f};  // window (CSS) pixels per drawable pixel
  // While a full-screen ad covers the game: its "Close ad" button (the game's
  // own buttons wait under it).
  std::optional<glm::vec2> adCloseMin, adCloseMax;
};
// The running game in the browser; empty before it starts, and on the desktop.
std::optional<RunningGame> GetRunningGame();
// In the browser, after the page stopped calling frames for a while (it was
// hidden): the next frame counts as one ordinary frame, so the game goes on
// where it was instead of taking the time away as played.
void RestartFrameClock();
// In the browser: the world's shadow detail, a fraction of the shadow map's
// first size (0: no shadows; SceneRenderer::SetShadowDetail), which the page
// lowers and raises with the drawing resolution; returns the map's size now.
int SetShadowDetail(float fraction);

}  // namespace hearth::desktop
