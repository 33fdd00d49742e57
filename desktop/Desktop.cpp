#include "desktop/Desktop.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>
#include <unordered_set>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "desktop/AdOverlay.h"
#include "desktop/Dashboard.h"
#include "desktop/DesignerOverlay.h"
#include "desktop/DeviceInput.h"
#include "desktop/FrameDrawer.h"
#include "desktop/SoundOutput.h"
#include "desktop/Window.h"
#include "engine/hub/EngineTypes.h"
#include "engine/hub/Engine.h"
#include "engine/hub/LiveReload.h"
#include "engine/input/InputScript.h"
#include "engine/scenes/Content.h"
#include "engine/text/Catalogue.h"
#include "engine/text/Language.h"

namespace hearth::desktop {

namespace {

// A real frame never counts as more than this much time, so a stall (a
// dragged window, a slow load) does not make the game jump ahead.
constexpr float kMaxFrameSeconds = 1.0f / 3.0f;
// Without vsync a frame still takes at least this long, so the game does not spin a core.
[[maybe_unused]] constexpr double kMinFrameSeconds = 1.0 / 144.0;
// Screenshot runs step at a fixed rate, so the picture does not depend on the machine's speed.
constexpr float kScreenshotFrameSeconds = 1.0f / 60.0f;
// Nobody is there to close a full-screen ad in a screenshot run or a run an
// input script plays: it closes after this many frames (a second of steady
// frames), as a player would, and play goes on.
constexpr int kUnattendedAdFrames = 60;

class FrameRate {
 public:
  void Add(double frameMs) {
    average_ = count_ == 0 ? frameMs : average_ * 0.95 + frameMs * 0.05;
    ++count_;
  }
  double GetAverageMs() const { return average_; }

 private:
  double average_ = 0;
  long count_ = 0;
};

// The words of a text: runs of letters, digits, '_' and '-'.
void AddWords(const std::string& text, std::unordered_set<std::string>& words) {
  auto isWord = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  };
  for (size_t i = 0; i < text.size();) {
    if (!isWord(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && isWord(text[end])) ++end;
    words.insert(text.substr(i, end - i));
    i = end;
  }
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value after `key:` on a line of `text` that starts (past spaces and a
// list's "- ") with it, or empty.
std::string ValueOf(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    size_t at = line.find_first_not_of(" \t-");
    if (at == std::string::npos || line.compare(at, key.size(), key) != 0) continue;
    at += key.size();
    if (at >= line.size() || line[at] != ':') continue;
    const size_t from = line.find_first_not_of(" \t", at + 1);
    if (from == std::string::npos) continue;
    const size_t to = line.find_first_of(" \t,}#", from);
    return line.substr(from, to == std::string::npos ? std::string::npos : to - from);
  }
  return "";
}

class DesktopApp {
 public:
  explicit DesktopApp(const DesktopOptions& options)
      : options_(options),
        drawer_(AssetFolders({options.contentRoot, options.assetsRoot})),
        sound_(AssetFolders({options.contentRoot, options.assetsRoot})) {}
  ~DesktopApp() {
    if (engine_) engine_->SetAudioOutput(nullptr);
  }
  int Run();
  bool Start();
  // One frame: events, play, drawing. False when the game is over (the code in exitCode_).
  bool Frame();
#if defined(__EMSCRIPTEN__)
  RunningGame View() const;
  void RestartFrameClock() { first_ = true; }
  int SetShadowDetail(float fraction) {
    drawer_.SetShadowDetail(fraction);
    return drawer_.GetShadowMapSize();
  }
#endif
  int GetExitCode() const { return exitCode_; }

 private:
  bool LoadFirstScene();
  void HandleEvents();
  void HandleKey(const SDL_Event& event);
  glm::vec2 ToDrawable(float x, float y) const;
  void PointerDown(long long id, glm::vec2 at);
  void FillInput(InputState& input);
  void DrawOverlays();
  bool WriteScreenshot();

  DesktopOptions options_;
  Window window_;
  FrameDrawer drawer_;
  SoundOutput sound_;
  DeviceInput devices_;
  UiPointers pointers_;
  DashboardDriver dashboard_;
  std::vector<Handle> joysticks_;  // the Joystick components held last frame
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<LiveReload> reload_;  // with --reload, or made at the first F5
  bool reloadAsked_ = false;            // F5 pressed: reload before the next frame
  DesignerOverlay designer_;
  std::unique_ptr<AdOverlaySource> adSource_;
  AdOverlay ads_{nullptr};
  std::optional<InputScript> script_;
  std::function<void(InputState&)> scriptInput_;
  FrameRate frameRate_;
  std::chrono::steady_clock::time_point startTime_ = std::chrono::steady_clock::now();
  bool running_ = true;
  bool showFrameRate_ = false;
  bool pausedByAd_ = false;
  // The frame loop's own state, kept between frames.
  double played_ = 0.0;
  std::chrono::steady_clock::time_point last_;
  bool first_ = true;
  bool shown_ = false;  // the first frame has reached the screen
  long long framesShown_ = 0;
  int exitCode_ = 0;
};

// Taken while the program's statics are set up, just after it was loaded.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

double SecondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

bool DesktopApp::Start() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A page without threads makes them ready first.
  drawer_.Prepare();
  struct {
    void join() {}
  } preparing;
#else
  // The UI's fonts and the pictures are made ready while SDL connects to the
  // display and the window opens, which need no help from them.
  std::thread preparing([this] {
    const std::unordered_set<std::string> pictures = FirstSceneWords(options_);
    drawer_.Prepare(pictures.empty() ? nullptr : &pictures);
  });
  struct Join {
    std::thread& t;
    ~Join() {
      if (t.joinable()) t.join();
    }
  } join{preparing};
#endif
  // A display that answered a moment ago can be slow to take a second
  // connection on a busy machine: a few tries before giving up.
  bool started = false;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt > 0) SDL_Delay(200);
    started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) == 0;
  }
  if (!started) {
    std::fprintf(stderr, "hearth: cannot start SDL: %s\n", SDL_GetError());
    return false;
  }
  WindowDef def;
  def.width = options_.width;
  def.height = options_.height;
  def.fullscreen = options_.fullscreen;
  def.vsync = !options_.screenshot;
  std::string error;
  const bool opened = window_.Open(def, error);
  preparing.join();
  LightDef light;
  // A screenshot is a picture, not play: it takes the smoothed edges a
  // graphics card shows even where the frame budget leaves them out.
  light.smoothOnSoftware = options_.screenshot.has_value();
  if (!opened || !drawer_.Init(window_, light, error)) {
    std::fprintf(stderr, "hearth: %s\n", error.c_str());
    return false;
  }
  sound_.Open();

  if (options_.inputScript) {
    std::vector<std::string> errors;
    script_ = InputScript::Load(*options_.inputScript, errors);
    if (!script_) {
      for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
      return false;
    }
  }

  EngineConfig config;
  config.contentRoot = options_.contentRoot;
  config.dataDir = options_.dataDir;
  config.seed = options_.seed;
  config.verbose = options_.verbose;
  if (!options_.dataDir.empty()) config.logFile = options_.dataDir / "hearth.log";
  engine_ = std::make_unique<Engine>(config);
  InstallEngineSystems(*engine_);
  for (const auto& [key, value] : options_.sets) engine_->GetSettings().SetInt(key, value);
  engine_->GetSettings().Flush();
  sound_.SetPlayerVolumes(&engine_->GetSettings());
  UseStartLanguage(engine_->GetSettings(), options_.language, SystemLanguage(),
                   options_.assetsRoot / "locale",
                   [this](const std::string& warning) { engine_->LogWarning(warning); });
  if (script_)
    engine_->GetHooks().fillInput = [this](InputState& input) { script_->Apply(*engine_, input); };
  if (options_.setUp) options_.setUp(*engine_);
  engine_->SetAudioOutput(&sound_);

  FrontEndHooks& hooks = engine_->GetHooks();
  // An input script drives the game; the devices stay quiet then.
  scriptInput_ = std::move(hooks.fillInput);
  hooks.fillInput = [this](InputState& input) { FillInput(input); };
  hooks.draw = [this] { drawer_.DrawWorld(*engine_, pointers_); };
  hooks.linkOpened = [this](std::string_view url) {
    // TRANSLATORS: a notice over the game when it opens a store page; {link} is the address.
    ads_.AddNotice(FormatText(Tr("Link opened: {link}  (shown here only)"), {{"link", std::string(url)}}),
                   SecondsSince(startTime_));
  };
  adSource_ = MakeAdOverlaySource(*engine_);
  ads_.SetSource(adSource_.get());
  if (options_.screenshot || script_) ads_.SetClosesItselfAfter(kUnattendedAdFrames);
  if (!LoadFirstScene()) return false;
  if (options_.reload) reload_ = std::make_unique<LiveReload>(*engine_, &std::cerr);
  if (options_.designerOverlay) designer_.Toggle();
  return true;
}

bool DesktopApp::LoadFirstScene() {
  std::string wanted = options_.scene;
  bool ok = false;
  if (wanted.ends_with(".yaml") || wanted.find('/') != std::string::npos) {
    ok = engine_->LoadSceneFileNow(wanted);
  } else {
    std::string name = wanted;
    if (name.empty()) {
      ContentLibrary& content = engine_->GetContent();
      if (!content.HasBuildList()) {
        ContentReport report;
        if (!content.LoadBuildList(report)) report.Print(std::cerr);
      }
      name = content.GetBuildList().first;
      wanted = name;
    }
    if (name.empty()) {
      std::fprintf(stderr, "hearth: no scene to start: %s/build.yaml names no first scene\n",
                   options_.contentRoot.c_str());
      return false;
    }
    ok = engine_->LoadSceneNow(name);
  }
  if (!ok)
    std::fprintf(stderr, "hearth: the scene '%s' cannot be started (its errors are above)\n",
                 wanted.c_str());
  return ok;
}

glm::vec2 DesktopApp::ToDrawable(float x, float y) const {
  int w = 1, h = 1;
  SDL_GetWindowSize(window_.GetSdlWindow(), &w, &h);
  return {x * window_.GetWidth() / std::max(w, 1), y * window_.GetHeight() / std::max(h, 1)};
}

void DesktopApp::PointerDown(long long id, glm::vec2 at) {
  const glm::vec2 screen{static_cast<float>(window_.GetWidth()),
                         static_cast<float>(window_.GetHeight())};
  if (ads_.PointerDown(at, screen)) return;
  pointers_.PointerDown(id, at, engine_->GetInput());
}

void DesktopApp::HandleKey(const SDL_Event& event) {
  const SDL_Keycode key = event.key.keysym.sym;
  const bool down = event.type == SDL_KEYDOWN && !event.key.repeat;
  if (down && key == SDLK_F3) {
    showFrameRate_ = !showFrameRate_;
    return;
  }
  if (down && key == SDLK_F4) {
    designer_.Toggle();
    return;
  }
  if (down && key == SDLK_F5) {
    reloadAsked_ = true;
    return;
  }
  if (down && (key == SDLK_F11 || (key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)))) {
    window_.ToggleFullscreen();
    return;
  }
  if (ads_.IsBlockingPlay()) {
    if (down && key == SDLK_ESCAPE) ads_.BackPressed();
    return;  // the game hears nothing while an ad covers it
  }
  if (!scriptInput_) devices_.HandleEvent(event, engine_->GetInput());
}

void DesktopApp::HandleEvents() {
  InputState& input = engine_->GetInput();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    switch (event.type) {
      case SDL_QUIT:
        running_ = false;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Keys let go while the window is away would otherwise stay held.
          input.ReleaseAll();
          pointers_.CancelAll();
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        HandleKey(event);
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Touches come as finger events; SDL's mouse copies of them are skipped.
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
          PointerDown(kMousePointer, ToDrawable(event.button.x, event.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID)
          pointers_.PointerMove(kMousePointer, ToDrawable(event.motion.x, event.motion.y), input);
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
          pointers_.PointerUp(kMousePointer, ToDrawable(event.button.x, event.button.y), input);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const glm::vec2 at{event.tfinger.x * window_.GetWidth(),
                           event.tfinger.y * window_.GetHeight()};
        const auto id = static_cast<long long>(event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN)
          PointerDown(id, at);
        else if (event.type == SDL_FINGERMOTION)
          pointers_.PointerMove(id, at, input);
        else
          pointers_.PointerUp(id, at, input);
        break;
      }
      default:
        if (!scriptInput_) devices_.HandleEvent(event, input);
        break;
    }
  }
}

void DesktopApp::FillInput(InputState& input) {
  // The car's on-screen pedals and wheel, with a controller's triggers as
  // the pedals; they count with an input script too, like pointer clicks.
  std::vector<DashboardRequest> cars = pointers_.GetDashboardRequests();
  for (DashboardRequest& car : cars) {
    car.controls.throttle = std::clamp(car.controls.throttle + devices_.GetThrottle(), -1.0f, 1.0f);
    car.controls.brake = std::clamp(car.controls.brake + devices_.GetBrake(), 0.0f, 1.0f);
  }
  dashboard_.Apply(cars);
  const JoystickAxes sticks = DriveJoysticks(*engine_, pointers_, joysticks_);
  if (scriptInput_) {
    scriptInput_(input);
    return;
  }
  const float scale = GetCanvasScale(static_cast<float>(window_.GetWidth()),
                                     static_cast<float>(window_.GetHeight()));
  devices_.WriteAxes(input, pointers_.TakeLookDelta() / scale, sticks.move);
  if (sticks.look.x != 0.0f) input.SetAxis("Mouse X", input.GetAxis("Mouse X") + sticks.look.x);
  if (sticks.look.y != 0.0f) input.SetAxis("Mouse Y", input.GetAxis("Mouse Y") + sticks.look.y);
}

void DesktopApp::DrawOverlays() {
  const glm::vec2 screen{static_cast<float>(window_.GetWidth()),
                         static_cast<float>(window_.GetHeight())};
  ImDrawList* list = drawer_.GetOverlayList();
  ads_.Draw(list, drawer_.GetFonts(), screen, SecondsSince(startTime_));
  if (designer_.IsShown()) {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    designer_.Draw(*engine_, list, drawer_.GetFonts(), screen,
                   ToDrawable(static_cast<float>(x), static_cast<float>(y)),
                   ads_.GetTopInset(screen));
  }
  if (reload_) DrawReloadErrors(list, drawer_.GetFonts(), screen, reload_->Errors());
  if (!showFrameRate_) return;
  const DrawTimings& t = drawer_.GetTimings();
  const double average = frameRate_.GetAverageMs();
  char line[160];
  std::snprintf(line, sizeof line,
                "%.0f fps  %.1f ms   3D %.2f ms  UI %.2f ms  GL %.2f ms   %d meshes (%d culled) "
                "%d widgets",
                average > 0 ? 1000.0 / average : 0.0, average, t.worldMs, t.uiMs, t.submitMs,
                drawer_.GetViewStats().drawn, drawer_.GetViewStats().culled,
                drawer_.GetUiStats().widgets);
  const float scale = GetCanvasScale(screen.x, screen.y);
  const UiRect box{{8, 8}, {8 + 700 * scale, 8 + 28 * scale}};
  list->AddRectFilled(ImVec2(box.min.x, box.min.y), ImVec2(box.max.x, box.max.y),
                      PackColor({0, 0, 0, 0.6f}), 4.0f);
  UiRect text = box;
  text.min.x += 8;
  DrawTextBlock(list, drawer_.GetFonts(), text, line, 16 * scale, {0.6f, 1.0f, 0.6f, 1}, "left");
}

bool DesktopApp::WriteScreenshot() {
  int w = 0, h = 0;
  const std::vector<uint8_t> pixels = window_.ReadPixels(w, h);
  if (!WritePng(options_.screenshot->string(), pixels, w, h)) {
    std::fprintf(stderr, "hearth: cannot write the screenshot %s\n", options_.screenshot->c_str());
    return false;
  }
  std::fprintf(stderr, "hearth: screenshot %dx%d written to %s\n", w, h,
               options_.screenshot->c_str());
  return true;
}

int DesktopApp::Run() {
  if (!Start()) return 1;
  while (Frame()) {
  }
  return exitCode_;
}

bool DesktopApp::Frame() {
  if (!running_ || engine_->IsQuitRequested()) return false;
  const bool screenshot = options_.screenshot.has_value();
  HandleEvents();
  const auto now = std::chrono::steady_clock::now();
  const double elapsed =
      first_ ? kScreenshotFrameSeconds : std::chrono::duration<double>(now - last_).count();
  first_ = false;
  last_ = now;
  frameRate_.Add(elapsed * 1000.0);
  const float dt = screenshot ? kScreenshotFrameSeconds
                              : std::min(static_cast<float>(elapsed), kMaxFrameSeconds);

  drawer_.BeginFrame();
  drawer_.SetTopInset(ads_.GetTopInset(
      {static_cast<float>(window_.GetWidth()), static_cast<float>(window_.GetHeight())}));
  const bool adShowing = ads_.IsBlockingPlay();
  if (adShowing && !pausedByAd_) {
    pointers_.CancelAll();
    engine_->GetInput().ReleaseAll();
  }
  pausedByAd_ = adShowing;
  if (adShowing) {
    // The game waits under the ad: no frame runs, the last picture stays.
    drawer_.DrawWorld(*engine_, pointers_);
    ads_.CountFrame();
  } else {
    if (reloadAsked_ && !reload_) reload_ = std::make_unique<LiveReload>(*engine_, &std::cerr);
    if (reload_) reload_->Poll(reloadAsked_);
    reloadAsked_ = false;
    engine_->RunFrame(dt);
    played_ += dt;
    if (designer_.IsShown()) designer_.Observe(*engine_);
  }
  DrawOverlays();
  drawer_.EndFrame();
  if (screenshot && played_ + 1e-6 >= options_.seconds) {
    exitCode_ = WriteScreenshot() ? 0 : 1;
    return false;
  }
  if (!screenshot && options_.seconds > 0 && played_ + 1e-6 >= options_.seconds) return false;
  window_.Swap();
  ++framesShown_;
  if (!shown_) {
    shown_ = true;
    char line[80];
    std::snprintf(line, sizeof line, "first frame shown %.0f ms after start",
                  SecondsSince(kProgramStart) * 1000.0);
    engine_->Log(line);
  }
#if !defined(__EMSCRIPTEN__)
  // (The browser calls each frame at the display's pace; a wait here would block its page.)
  if (SDL_GetWindowFlags(window_.GetSdlWindow()) & SDL_WINDOW_MINIMIZED) SDL_Delay(20);
  if (!window_.HasVsync() && !screenshot) {
    const double spent =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count();
    if (spent < kMinFrameSeconds)
      SDL_Delay(static_cast<Uint32>((kMinFrameSeconds - spent) * 1000.0));
  }
#endif
  return true;
}

#if defined(__EMSCRIPTEN__)
RunningGame DesktopApp::View() const {
  RunningGame view;
  view.engine = engine_.get();
  view.pointers = &pointers_;
  view.framesShown = framesShown_;
  int w = 1, h = 1;
  SDL_GetWindowSize(window_.GetSdlWindow(), &w, &h);
  view.windowPerPixel = {static_cast<float>(w) / std::max(window_.GetWidth(), 1),
                         static_cast<float>(h) / std::max(window_.GetHeight(), 1)};
  const std::optional<UiRect> close = ads_.GetCloseAdButton(
      {static_cast<float>(window_.GetWidth()), static_cast<float>(window_.GetHeight())});
  if (close) {
    view.adCloseMin = close->min;
    view.adCloseMax = close->max;
  }
  return view;
}
#endif

}  // namespace

namespace {

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

}  // namespace

// A picture the first scene's words miss is decoded when first drawn.
std::unordered_set<std::string> FirstSceneWords(const DesktopOptions& options) {
  namespace fs = std::filesystem;
  std::unordered_set<std::string> words;
  fs::path first;
  const std::string& wanted = options.scene;
  if (wanted.ends_with(".yaml") || wanted.find('/') != std::string::npos) {
    first = wanted;
  } else {
    const std::string build = ReadText(options.contentRoot / "build.yaml");
    const std::string name = wanted.empty() ? ValueOf(build, "first") : wanted;
    const std::string file = name.empty() ? "" : ValueOf(build, name);
    if (file.empty()) return words;
    first = options.contentRoot / file;
  }
  std::vector<fs::path> todo{first};
  std::vector<fs::path> seen;
  while (!todo.empty() && seen.size() < 64) {
    const fs::path file = todo.back();
    todo.pop_back();
    if (std::find(seen.begin(), seen.end(), file) != seen.end()) continue;
    seen.push_back(file);
    std::string text = ReadText(file);
    for (size_t at = text.find("include:"); at != std::string::npos;
         at = text.find("include:", at + 1)) {
      const std::string rest = text.substr(at, text.find('\n', at) - at);
      const std::string included = ValueOf(rest, "include");
      if (included.empty()) continue;
      if (included.find("..") == std::string::npos) todo.push_back(options.contentRoot / included);
      // A file's path names no picture (scenes/gameplay/level1.yaml is not level1's).
      const size_t from = text.find(included, at);
      if (from != std::string::npos) text.replace(from, included.size(), included.size(), ' ');
    }
    AddWords(text, words);
  }
  return words;
}

bool HasDisplay() {
  const bool x11 = IsSet("DISPLAY");
  const bool wayland = IsSet("WAYLAND_DISPLAY");
  if (!x11 && !wayland) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // Only the drivers for the displays that are named are tried, so a missing
  // Wayland session does not print its own complaints. A driver the player
  // chose (SDL_VIDEODRIVER) is kept.
  std::vector<const char*> drivers;
  if (IsSet("SDL_VIDEODRIVER")) {
    drivers.push_back(nullptr);
  } else {
    if (wayland) drivers.push_back("wayland");
    if (x11) drivers.push_back("x11");
  }
  // A server that is still starting (a session coming up, a test's virtual
  // display) gets a moment to answer.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (attempt > 0) SDL_Delay(200);
    for (const char* driver : drivers) {
      if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) continue;
      const char* used = SDL_GetCurrentVideoDriver();
      // SDL falls back to its offscreen driver when no server answers: that is no display.
      const bool real =
          used && (std::strcmp(used, "x11") == 0 || std::strcmp(used, "wayland") == 0);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      // The window itself may use any driver, as before the check.
      if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
      if (real) return true;
    }
  }
  return false;
}

std::string NoDisplayMessage(const std::string& program) {
  std::string why;
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
    why = "there is no display to open the game's window on (DISPLAY is not set)";
  } else {
    std::string names;
    if (IsSet("DISPLAY")) names = std::string("DISPLAY=") + std::getenv("DISPLAY");
    if (IsSet("WAYLAND_DISPLAY"))
      names += (names.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") +
               std::getenv("WAYLAND_DISPLAY");
    why = "the display cannot be opened (" + names + ": no server answers there)";
  }
  return "hearth: " + why + ".\nTo play without a window, run the headless game:\n  " + program +
         " run --headless --scene MainMenu --seconds 10 --trace trace.jsonl\n"
         "or give it a virtual display:\n  xvfb-run -a -s \"-screen 0 1280x720x24\" " +
         program + "\n";
}

#if defined(__EMSCRIPTEN__)

namespace {
// The page's one game: it lives as long as the page.
DesktopApp* gRunning = nullptr;

void BrowserFrame(void* app) {
  if (!static_cast<DesktopApp*>(app)->Frame()) {
    // The game quit: no more frames; the page says how to play again.
    emscripten_cancel_main_loop();
    EM_ASM(if (Module['hearthEnded']) Module['hearthEnded']());
  }
}
}  // namespace

std::optional<RunningGame> GetRunningGame() {
  if (!gRunning) return std::nullopt;
  return gRunning->View();
}

void RestartFrameClock() {
  if (gRunning) gRunning->RestartFrameClock();
}

int SetShadowDetail(float fraction) {
  return gRunning ? gRunning->SetShadowDetail(fraction) : 0;
}

int RunDesktop(const DesktopOptions& options) {
  // The browser owns the frame loop: the game starts here and each frame is
  // called from the page's animation frames, after this returns.
  auto* app = new DesktopApp(options);
  if (!app->Start()) {
    delete app;
    return 1;
  }
  gRunning = app;
  emscripten_set_main_loop_arg(BrowserFrame, app, 0, false);
  return 0;
}

#else

std::optional<RunningGame> GetRunningGame() {
  return std::nullopt;
}

void RestartFrameClock() {}

int SetShadowDetail(float) {
  return 0;
}

int RunDesktop(const DesktopOptions& options) {
  if (!HasDisplay()) {
    std::fputs(NoDisplayMessage(options.programName).c_str(), stderr);
    return 1;
  }
  int code = 1;
  {
    DesktopApp app(options);
    code = app.Run();
  }
  SDL_Quit();
  return code;
}

#endif

}  // namespace hearth::desktop
