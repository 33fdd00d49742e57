// The desktop's drawn frame at 1280 x 720:
// - BM_DesktopFrame: a furnished room of about 180 primitives with shadows,
//   under a UI of some 40 widgets (a panel, buttons with labels, a slider,
//   pictures, text);
// - BM_GameplayFrame: the game's gameplay scene at level 3, as the level
//   starts (the instruction panel typed out over the house) and in play
//   after its OK (the play controls and the minimap); in play with every
//   shadow drawn each frame (argument 2), as on a frame where the map of the
//   still casters is drawn again whole (the light's box stepped after the
//   camera, or something that stood still moved); in play with the member
//   walking and the camera turning (argument 3); and in play standing, the
//   idle family moving as the game runs (argument 4). Arguments 3 and 4 run
//   a game frame before each drawn one (not in the counters); 0 to 2 draw
//   the scene as it stands, so what moves in play stands still there;
// - BM_DrivingFrame: level 13's school run, the car driven by the autoplay.
// Needs a display: run it as
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/desktop_frame
// (Mesa's software renderer there). Counters: world_ms (3D: collecting,
// shadow pass, draw calls), ui_ms (UI walk and draw lists), submit_ms (UI
// draw lists to GL), all wall time; draw_cpu_ms is the main thread's CPU
// time for drawing the frame (our renderer and UI, and the driver's work on
// that thread: with Mesa's software renderer that includes its vertex
// shading), without waiting for the picture; ours_ms is our own code alone
// (collect_ms, gathering and culling the renderers, plus ui_ms);
// shadow_casters the surfaces drawn into the shadow map a frame;
// still_redrawn the frames that drew the still casters' map whole;
// map_plans the frames that drew the minimap's floor plan afresh. The CPU
// column adds waiting for the rasteriser (glFinish) and the swap; real time
// is the whole frame.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/HeadlessRunner.h"
#include "app/autoplay/AutoPlayer.h"
#include "desktop/FrameDrawer.h"
#include "desktop/Window.h"
#include "engine/hub/EngineTypes.h"
#include "engine/hub/Engine.h"
#include "engine/render/Render.h"
#include "engine/scenes/Content.h"
#include "engine/services/Vehicle.h"
#include "engine/ui/Widgets.h"

namespace hearth::desktop {
namespace {

MeshRenderer& Mesh(Engine& e, const char* name, const char* shape, glm::vec3 at, glm::vec3 size,
                   glm::vec4 color) {
  GameObject& o = e.CreateObject(name);
  o.GetTransform().SetPosition(at);
  MeshRenderer* r = o.AddComponent<MeshRenderer>();
  r->shape = shape;
  r->size = size;
  r->materials.push_back(Material{"", color, {}});
  return *r;
}

void BuildRoom(Engine& e) {
  GameObject& cam = e.CreateObject("Camera");
  cam.GetTransform().SetPosition({0, 7, -14});
  cam.GetTransform().SetEulerAngles({25, 0, 0});
  cam.AddComponent<Camera>();
  Mesh(e, "Ground", "plane", {0, 0, 0}, {60, 1, 60}, {0.45f, 0.6f, 0.4f, 1});
  // Walls, and a grid of tables with chairs and plates.
  for (int i = 0; i < 4; ++i) {
    const float s = i < 2 ? 1.0f : -1.0f;
    const bool alongX = i % 2 == 0;
    Mesh(e, "Wall", "box", alongX ? glm::vec3(0, 1.5f, 12 * s) : glm::vec3(12 * s, 1.5f, 0),
         alongX ? glm::vec3(24, 3, 0.2f) : glm::vec3(0.2f, 3, 24), {0.86f, 0.83f, 0.76f, 1});
  }
  for (int x = -4; x <= 4; ++x)
    for (int z = -2; z <= 2; ++z) {
      const glm::vec3 p{x * 2.5f, 0, z * 4.0f};
      Mesh(e, "Table", "box", p + glm::vec3(0, 0.75f, 0), {1.2f, 0.1f, 0.8f},
           {0.6f, 0.4f, 0.25f, 1});
      Mesh(e, "Leg", "cylinder", p + glm::vec3(0, 0.35f, 0), {0.15f, 0.7f, 0.15f},
           {0.3f, 0.2f, 0.1f, 1});
      Mesh(e, "Chair", "box", p + glm::vec3(0, 0.45f, -0.7f), {0.5f, 0.9f, 0.5f},
           {0.7f, 0.3f, 0.2f, 1});
      Mesh(e, "Plate", "cylinder", p + glm::vec3(0, 0.82f, 0), {0.3f, 0.02f, 0.3f}, {1, 1, 1, 1});
    }
  for (int i = 0; i < 4; ++i)
    Mesh(e, "Person", "capsule", {i * 1.5f - 2.25f, 0.9f, -6}, {0.5f, 1.8f, 0.5f},
         {0.3f, 0.5f, 0.8f, 1});
  for (int i = 0; i < 10; ++i)
    Mesh(e, "Ball", "sphere", {i - 4.5f, 0.3f, -9}, {0.6f, 0.6f, 0.6f}, {0.9f, 0.9f, 0.2f, 1});
  Mesh(e, "Window", "box", {0, 1.5f, 11.8f}, {6, 1.5f, 0.05f}, {0.6f, 0.8f, 1, 0.4f});
}

GameObject& Widget(Engine& e, GameObject& parent, glm::vec2 anchor, glm::vec2 at, glm::vec2 size,
                   glm::vec4 color) {
  GameObject& o = e.CreateObject("W", &parent);
  RectTransform* r = o.AddComponent<RectTransform>();
  r->anchorMin = r->anchorMax = anchor;
  r->position = at;
  r->size = size;
  o.AddComponent<Image>()->color = color;
  return o;
}

void BuildUi(Engine& e) {
  GameObject& canvas = e.CreateObject("UI");
  canvas.AddComponent<Canvas>();
  GameObject& panel =
      Widget(e, canvas, {0.5f, 0.5f}, {0, 0}, {700, 460}, {0.1f, 0.1f, 0.15f, 0.85f});
  panel.AddComponent<CanvasGroup>()->SetAlpha(0.9f);
  for (int i = 0; i < 8; ++i) {
    GameObject& b = Widget(e, panel, {0.5f, 0.5f}, {(i % 2) * 320.0f - 160, 150 - (i / 2) * 90.0f},
                           {280, 70}, {0.2f, 0.45f, 0.85f, 1});
    Button* button = b.AddComponent<Button>();
    button->interactable = i != 3;
    GameObject& label = e.CreateObject("Label", &b);
    label.AddComponent<Text>()->SetText("Level " + std::to_string(i + 1));
  }
  GameObject& bar = Widget(e, canvas, {0.5f, 0}, {0, 60}, {500, 40}, {0.1f, 0.1f, 0.1f, 0.8f});
  bar.AddComponent<Scrollbar>()->SetValue(0.4f);
  for (int i = 0; i < 6; ++i)
    Widget(e, canvas, {0, 1}, {80 + i * 110.0f, -60}, {90, 90}, {1, 1, 1, 1})
        .GetComponent<Image>()
        ->SetFillAmount(i / 5.0f);
  GameObject& caption = e.CreateObject("Caption", &canvas);
  RectTransform* r = caption.AddComponent<RectTransform>();
  r->anchorMin = {0, 0};
  r->anchorMax = {1, 0};
  r->position = {0, 140};
  r->size = {-200, 120};
  Text* t = caption.AddComponent<Text>();
  t->fontSize = 26;
  t->SetText(
      "Good morning! The children are late for school again. Take them to the car, drive to "
      "school and be back before the shop closes.");
}

// Draws `engine` once per iteration (after `step`, when given, moves it on
// a frame), and reports the counters.
void MeasureFrames(benchmark::State& state, Window& window, FrameDrawer& drawer, Engine& engine,
                   const std::function<void()>& step = {}) {
  UiPointers pointers;
  double world = 0, ui = 0, submit = 0, cpu = 0, collect = 0, casters = 0, stillDrawn = 0,
         mapPlans = 0;
  for (auto _ : state) {
    if (step) step();
    drawer.BeginFrame();
    drawer.DrawWorld(engine, pointers);
    drawer.EndFrame();
    glFinish();
    window.Swap();
    world += drawer.GetTimings().worldMs;
    ui += drawer.GetTimings().uiMs;
    submit += drawer.GetTimings().submitMs;
    cpu += drawer.GetTimings().cpuMs;
    collect += drawer.GetViewStats().collectMs;
    casters += drawer.GetViewStats().shadowCasters;
    stillDrawn += drawer.GetViewStats().stillShadows == 2 ? 1 : 0;
    mapPlans += drawer.GetUiStats().mapPlansDrawn;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["world_ms"] = world / n;
  state.counters["ui_ms"] = ui / n;
  state.counters["submit_ms"] = submit / n;
  state.counters["draw_cpu_ms"] = cpu / n;
  state.counters["collect_ms"] = collect / n;
  state.counters["ours_ms"] = (collect + ui) / n;
  state.counters["batches"] = drawer.GetViewStats().batches;
  state.counters["meshes"] = drawer.GetViewStats().drawn;
  state.counters["culled"] = drawer.GetViewStats().culled;
  state.counters["widgets"] = drawer.GetUiStats().widgets;
  state.counters["map_plans"] = mapPlans;
  state.counters["shadow_casters"] = casters / n;
  state.counters["still_redrawn"] = stillDrawn;
}

// The window and the drawer of one benchmark run; `shadowMapSize` 0: no
// shadows; `keepStill` false: every shadow drawn each frame.
struct Screen {
  Window window;
  std::unique_ptr<FrameDrawer> drawer;
  bool Open(benchmark::State& state, int shadowMapSize, bool keepStill = true) {
    WindowDef def;
    def.vsync = false;
    std::string error;
    if (!window.Open(def, error)) {
      state.SkipWithError(error.c_str());
      return false;
    }
    drawer = std::make_unique<FrameDrawer>(AssetFolders(
        {std::string(HEARTH_SOURCE_DIR) + "/content", std::string(HEARTH_BUILD_ASSETS)}));
    LightDef light;
    light.shadowMapSize = shadowMapSize;
    light.keepStillShadows = keepStill;
    if (!drawer->Init(window, light, error)) {
      state.SkipWithError(error.c_str());
      return false;
    }
    return true;
  }
};

// Runs `body` with the video system up and the engine's types registered;
// without a display the benchmark is skipped.
template <typename Body>
void OnDisplay(benchmark::State& state, Body body) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  RegisterAllTypes();
  body();
  SDL_Quit();
}

// The game over the content folder with its build list, keeping its data in
// a new folder `name` under the temporary one, removed again after the engine.
class Game {
 public:
  explicit Game(const char* name)
      : folder_{std::filesystem::temp_directory_path() / name}, engine_(Config(folder_.path)) {
    InstallEngineSystems(engine_);
    ContentLibrary& content = engine_.GetContent();
    ContentReport report;
    listed_ = content.HasBuildList() || content.LoadBuildList(report);
  }
  Engine& Get() { return engine_; }
  bool HasBuildList() const { return listed_; }

 private:
  struct Folder {
    std::filesystem::path path;
    ~Folder() { std::filesystem::remove_all(path); }
  };
  static EngineConfig Config(const std::filesystem::path& data) {
    std::filesystem::remove_all(data);
    EngineConfig config;
    config.contentRoot = std::string(HEARTH_SOURCE_DIR) + "/content";
    config.dataDir = data;
    config.logToStderr = false;
    return config;
  }
  Folder folder_;
  Engine engine_;
  bool listed_ = false;
};

void BM_DesktopFrame(benchmark::State& state) {
  OnDisplay(state, [&state] {
    Screen screen;
    if (screen.Open(state, static_cast<int>(state.range(0)))) {
      Engine engine;
      BuildRoom(engine);
      BuildUi(engine);
      MeasureFrames(state, screen.window, *screen.drawer, engine);
    }
  });
}

// The gameplay scene at level 3: argument 0 as the level starts, with the
// instruction panel typed out; 1 in play, after its OK; 2 in play, every
// shadow drawn each frame; 3 in play, walking and turning; 4 in play,
// standing, the game running.
void BM_GameplayFrame(benchmark::State& state) {
  OnDisplay(state, [&state] {
    Screen screen;
    Game game("hearth-bench-gameplay");
    Engine& engine = game.Get();
    if (!game.HasBuildList() || !engine.GetContent().GetBuildList().FileOf("Gameplay")) {
      state.SkipWithError("content/build.yaml has no Gameplay scene");
      return;
    }
    if (!screen.Open(state, 1024, state.range(0) != 2)) return;
    engine.GetSettings().SetInt("Level", 3);
    if (!engine.LoadSceneNow("Gameplay")) {
      state.SkipWithError("the Gameplay scene did not start");
      return;
    }
    // Headless frames up to the typed-out panel (9 s), then OK and a second of play.
    constexpr float kFrame = 1.0f / 60.0f;
    for (int i = 0; i < 9 * 60; ++i) engine.RunFrame(kFrame);
    if (state.range(0) >= 1) {
      engine.GetInput().QueueClick("/PopupCanvas/Instruction/OkButton");
      for (int i = 0; i < 60; ++i) engine.RunFrame(kFrame);
    }
    std::function<void()> walk;  // a game frame before each drawn one
    if (state.range(0) == 3)
      walk = [&engine] {
        engine.GetInput().SetAxis("Vertical", 1.0f);
        engine.GetInput().SetAxis("Mouse X", 0.5f);
        engine.RunFrame(kFrame);
      };
    if (state.range(0) == 4) walk = [&engine] { engine.RunFrame(kFrame); };
    MeasureFrames(state, screen.window, *screen.drawer, engine, walk);
  });
}
BENCHMARK(BM_GameplayFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Level 13's school run as the autoplay drives it: the game played headless
// from the main menu until the car is on its way at 5 m/s or more, then each
// drawn frame after a game frame of the drive (the light's box and the
// minimap's plan following the car).
void BM_DrivingFrame(benchmark::State& state) {
  OnDisplay(state, [&state] {
    Screen screen;
    Game game("hearth-bench-driving");
    Engine& engine = game.Get();
    constexpr int kLevel = 13;
    engine.GetSettings().SetInt("SavedLevel", kLevel);
    if (!game.HasBuildList() || !engine.LoadSceneNow(engine.GetContent().GetBuildList().first)) {
      state.SkipWithError("the game's first scene did not start");
      return;
    }
    if (!screen.Open(state, 1024)) return;
    autoplay::AutoPlayer player(engine, {});
    engine.GetHooks().fillInput = [&player](InputState& input) { player.Think(input); };
    player.StartLevel(kLevel);
    auto driving = [&engine] {
      for (VehicleController* car : engine.GetActiveScene().FindComponents<VehicleController>())
        if (car->IsEnabled() && car->GetSpeed() >= 5.0f) return true;
      return false;
    };
    constexpr float kFrame = 1.0f / 60.0f;
    for (int i = 0; i < 180 * 60 && !driving() && !player.IsDone(); ++i) engine.RunFrame(kFrame);
    if (!driving()) {
      state.SkipWithError("the autoplay did not get the car going");
      return;
    }
    MeasureFrames(state, screen.window, *screen.drawer, engine,
                  [&engine] { engine.RunFrame(kFrame); });
  });
}
BENCHMARK(BM_DrivingFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The argument is the shadow map's size in texels (0: no shadows); on Mesa's
// software renderer the drawer caps it at 1024.
BENCHMARK(BM_DesktopFrame)->Arg(1024)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace hearth::desktop

BENCHMARK_MAIN();
