// UI drawing and pointers through a real GL context (run under xvfb-run).
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <set>

#include "desktop/AdOverlay.h"
#include "desktop/FrameDrawer.h"
#include "desktop/MinimapView.h"
#include "desktop/Window.h"
#include "engine/render/Render.h"
#include "engine/services/Minimap.h"
#include "engine/services/Vehicle.h"
#include "engine/ui/Widgets.h"
#include "tests/desktop/DesktopTestSupport.h"
#include "tests/support/TestEngine.h"

namespace hearth::desktop {
namespace {

// A fixture that runs UI code against a hidden window with a real GL context. Widgets are built
// under one canvas, Draw lays them out, paints them and leaves their hit areas in pointers_, and
// pointer calls then act on those areas. A test must therefore draw again after changing the UI
// and before it presses anything. Clicks from buttons made here all add to clicks_, and an engine
// frame runs before a test reads it.
class UiDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL must be up before the window opens, and the window before the drawer is initialised on
    // it. A failed ASSERT leaves SetUp at once; the test body is then skipped, but TearDown still
    // runs, where resetting a drawer that was never made does nothing.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    WindowDef def;
    def.visible = false;
    def.vsync = false;
    std::string error;
    ASSERT_TRUE(window_.Open(def, error)) << error;
    drawer_ = std::make_unique<FrameDrawer>(AssetFolders({pictures_.Path()}));
    // A shadow map size of 0 leaves shadows out, which the UI checks don't need.
    ASSERT_TRUE(drawer_->Init(window_, LightDef{.shadowMapSize = 0}, error)) << error;
    canvas_ = &engine_->CreateObject("UI");
    canvas_->AddComponent<Canvas>();
  }
  // The drawer is destroyed here by hand because member destructors run only after TearDown, when
  // SDL has already been shut down.
  void TearDown() override {
    drawer_.reset();
    SDL_Quit();
  }

  // A widget of `size` reference pixels centred `offset` from the middle of `parent`.
  GameObject& Widget(const char* name, GameObject& parent, glm::vec2 size, glm::vec2 offset = {}) {
    // The offset counts y upwards while pointer positions count it downwards: {0, 100} puts the
    // centre at y 260 in a 720 pixel window. The Image gives the widget something to draw and lets
    // it cover what lies beneath it.
    GameObject& o = engine_->CreateObject(name, &parent);
    RectTransform* rect = o.AddComponent<RectTransform>();
    rect->size = size;
    rect->position = offset;
    o.AddComponent<Image>()->color = {0.3f, 0.5f, 0.9f, 1};
    return o;
  }
  Button& MakeButton(GameObject& parent, glm::vec2 size = {200, 100}) {
    Button* b = Widget("Button", parent, size).AddComponent<Button>();
    // The listener captures the fixture, so two buttons in one test would share the same counter.
    b->AddListener([this] { ++clicks_; });
    return *b;
  }
  // Draws one frame of `width` x `height` pixels: the UI and its hit areas.
  void Draw(float width = 1280, float height = 720) {
    // Laying out and painting must happen between BeginFrame and EndFrame, as the UI goes into an
    // ImGui draw list. The width and height are only what the layout is told; the window itself is
    // not resized.
    drawer_->BeginFrame();
    UiRenderer ui(drawer_->GetPictures(), drawer_->GetFonts());
    ui.Draw(*engine_, ImGui::GetBackgroundDrawList(), width, height, pointers_);
    drawer_->EndFrame();
  }
  // The pointer moves to its last position before it goes up, as a real one would. The engine
  // frame at the end runs before the caller looks at clicks_.
  void Tap(glm::vec2 down, glm::vec2 up) {
    pointers_.PointerDown(kMousePointer, down, engine_->GetInput());
    pointers_.PointerMove(kMousePointer, up, engine_->GetInput());
    pointers_.PointerUp(kMousePointer, up, engine_->GetInput());
    engine_.Frame();
  }

  test::TempDir pictures_;  // the content folder: pictures/ inside
  Window window_;
  std::unique_ptr<FrameDrawer> drawer_;
  test::TestEngine engine_{WithoutSystems()};
  // Borrowed: the engine owns the object.
  GameObject* canvas_ = nullptr;
  UiPointers pointers_;
  int clicks_ = 0;
};

// The middle of the default 1280 x 720 layout, where a widget without an offset is centred.
constexpr glm::vec2 kCentre{640, 360};

TEST_F(UiDrawing, AButtonClicksWhenThePointerGoesUpStillOverIt) {
  MakeButton(*canvas_);
  Draw();
  // The button covers x 540..740 and y 310..410, so letting go at (730, 400) is just inside. The
  // next tap ends at x 790, outside, and the last starts at x 940. The counter is not reset in
  // between, so it has to stay at 1.
  Tap(kCentre, kCentre + glm::vec2(90, 40));
  EXPECT_EQ(clicks_, 1);
  Tap(kCentre, kCentre + glm::vec2(150, 0));  // dragged off before letting go
  EXPECT_EQ(clicks_, 1);
  Tap(kCentre + glm::vec2(300, 0), kCentre);  // went down beside it
  EXPECT_EQ(clicks_, 1);
}

// The cover is a second canvas with a higher sorting order, whose 400 x 300 panel hides the whole
// 200 x 100 button. The last row takes the cover away, so that only the button's own switch can
// stop the click.
TEST_F(UiDrawing, ClicksReachOnlyButtonsThatRespondAndAreNotCovered) {
  Button& button = MakeButton(*canvas_);
  GameObject& cover = engine_->CreateObject("Cover");
  cover.AddComponent<Canvas>()->sortingOrder = 5;
  CanvasGroup* group = cover.AddComponent<CanvasGroup>();
  Widget("Panel", cover, {400, 300});
  struct Case {
    const char* what;
    bool coverActive;
    float coverAlpha;
    bool interactable;
    int clicks;
  };
  const Case cases[] = {
      {"a panel of a higher canvas covers it", true, 1.0f, true, 0},
      {"a faded-out panel lets the pointer through", true, 0.0f, true, 1},
      {"nothing over it", false, 1.0f, true, 1},
      {"switched off", false, 1.0f, false, 0},
  };
  for (const Case& c : cases) {
    cover.SetActive(c.coverActive);
    group->SetAlpha(c.coverAlpha);
    button.interactable = c.interactable;
    // Rows share one button and one cover, so the count starts again for each, and the new Draw
    // replaces the hit areas left by the row before.
    clicks_ = 0;
    Draw();
    Tap(kCentre, kCentre);
    EXPECT_EQ(clicks_, c.clicks) << c.what;
  }
}

TEST_F(UiDrawing, ScrollbarsFollowTheDraggingPointer) {
  GameObject& h = Widget("Horizontal", *canvas_, {300, 40}, {0, 100});
  Scrollbar* across = h.AddComponent<Scrollbar>();
  GameObject& v = Widget("Vertical", *canvas_, {40, 300}, {300, 0});
  Scrollbar* up = v.AddComponent<Scrollbar>();
  up->direction = "bottom_to_top";
  Draw();
  InputState& input = engine_->GetInput();
  // Horizontal: x 490..790 at y 260; the handle is 60 wide, so it travels 240.
  pointers_.PointerDown(kMousePointer, {490, 260}, input);
  EXPECT_FLOAT_EQ(across->GetValue(), 0.0f);
  // The handle centres itself on the pointer, so its middle runs from x 520 to 760: (640 - 520) /
  // 240 = 0.5. Pressing at x 490 gives a negative result, held at 0.
  pointers_.PointerMove(kMousePointer, {640, 262}, input);
  EXPECT_NEAR(across->GetValue(), 0.5f, 1e-4f);
  pointers_.PointerMove(kMousePointer, {1200, 500}, input);  // far off the bar still drags
  EXPECT_FLOAT_EQ(across->GetValue(), 1.0f);
  pointers_.PointerUp(kMousePointer, {1200, 500}, input);
  // Vertical counts from the bottom: y 210..510 at x 940.
  pointers_.PointerDown(kMousePointer, {940, 500}, input);
  EXPECT_FLOAT_EQ(up->GetValue(), 0.0f);
  // Measured up from the bottom edge at 510, less half a handle: (510 - 240 - 30) / 240 = 1. The
  // press at y 500 comes out below zero and is held at 0.
  pointers_.PointerMove(kMousePointer, {940, 240}, input);
  EXPECT_NEAR(up->GetValue(), 1.0f, 1e-4f);
  pointers_.PointerUp(kMousePointer, {940, 240}, input);
  EXPECT_EQ(pointers_.TakeLookDelta(), glm::vec2(0.0f)) << "dragging a slider is not looking";
}

TEST_F(UiDrawing, ADragOverNoWidgetLooksAroundAndTwoFingersAreApart) {
  MakeButton(*canvas_);
  Draw();
  InputState& input = engine_->GetInput();
  pointers_.PointerDown(7, {100, 100}, input);  // a finger on the view
  pointers_.PointerDown(8, kCentre, input);     // another on the button
  EXPECT_TRUE(pointers_.IsLooking());
  pointers_.PointerMove(7, {130, 90}, input);
  pointers_.PointerMove(7, {150, 95}, input);
  // Movement adds up over both moves, (30, -10) and then (20, 5). Taking it also clears it, so the
  // second call gets nothing. The button's finger adds nothing to it.
  EXPECT_EQ(pointers_.TakeLookDelta(), glm::vec2(50, -5));
  EXPECT_EQ(pointers_.TakeLookDelta(), glm::vec2(0, 0));
  // Finger 7 is still down on the view here: the click must not depend on the other finger being
  // lifted.
  pointers_.PointerUp(8, kCentre, input);
  engine_.Frame();
  EXPECT_EQ(clicks_, 1);
}

TEST_F(UiDrawing, TheJoystickFollowsAPointerDraggedFromItsArea) {
  // 200 x 200 at the bottom left: centre (140, 580), full deflection 100 pixels away.
  GameObject& stick = engine_->CreateObject("MoveStick", canvas_);
  RectTransform* rect = stick.AddComponent<RectTransform>();
  // Anchor and pivot at the bottom left corner make the position the distance of the stick's own
  // corner from the window's: x 40..240, and y 480..680 counted from the top.
  rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
  rect->position = {40, 40};
  rect->size = {200, 200};
  Joystick* joystick = stick.AddComponent<Joystick>();
  Widget("Knob", stick, {80, 80});
  Draw();
  InputState& input = engine_->GetInput();
  // The list outlives each call because DriveJoysticks carries it from one to the next. That is
  // how a stick driven last time can be put back to the centre once its pointer has gone.
  std::vector<Handle> driven;
  auto drive = [&] { return DriveJoysticks(*engine_, pointers_, driven); };
  EXPECT_FALSE(drive().move);
  pointers_.PointerDown(3, {140, 580}, input);  // on the knob, a part of the joystick
  pointers_.PointerMove(3, {190, 580}, input);
  // 50 pixels right of the centre out of 100 gives 0.5. The later move to y 380 is 200 pixels up,
  // twice the full deflection, and is cut to 1; up on the screen is positive.
  EXPECT_EQ(drive().move, glm::vec2(0.5f, 0));
  EXPECT_TRUE(joystick->IsHeld());
  pointers_.PointerMove(3, {140, 380}, input);  // far above: full forward, no more
  EXPECT_EQ(drive().move, glm::vec2(0, 1));
  EXPECT_EQ(joystick->GetValue(), glm::vec2(0, 1));
  EXPECT_EQ(pointers_.TakeLookDelta(), glm::vec2(0.0f));
  pointers_.PointerUp(3, {140, 380}, input);
  EXPECT_FALSE(drive().move) << "let go: nothing sent";
  EXPECT_FALSE(joystick->IsHeld());
  EXPECT_EQ(joystick->GetValue(), glm::vec2(0.0f)) << "let go: back to the centre";

  // Its own radius (reference pixels) and axes: a look stick that turns the view.
  joystick->radius = 50.0f;
  joystick->horizontalAxis = "Mouse X";
  joystick->verticalAxis = "Mouse Y";
  Draw();
  pointers_.PointerDown(4, {140, 580}, input);
  pointers_.PointerMove(4, {165, 555}, input);
  const JoystickAxes look = drive();
  EXPECT_FALSE(look.move);
  // With a radius of 50, 25 pixels right and 25 up give 0.5 on each axis. The mouse axis names
  // send the result to look, and move stays empty.
  EXPECT_EQ(look.look, glm::vec2(0.5f, 0.5f));
  // Switched off while held: let go, and its area is no longer a joystick.
  joystick->SetEnabled(false);
  EXPECT_EQ(drive().look, glm::vec2(0.0f));
  EXPECT_FALSE(joystick->IsHeld());
  pointers_.PointerUp(4, {165, 555}, input);
}

// The object has the name, the size and an Image that can be hit, so only the missing component
// can keep the list of held joysticks empty.
TEST_F(UiDrawing, AnObjectNamedJoystickWithoutTheComponentIsNoJoystick) {
  GameObject& plain = Widget("Joystick", *canvas_, {200, 200});
  (void)plain;
  Draw();
  InputState& input = engine_->GetInput();
  pointers_.PointerDown(5, {640, 360}, input);
  pointers_.PointerMove(5, {690, 360}, input);
  EXPECT_TRUE(pointers_.GetHeldJoysticks().empty());
  pointers_.PointerUp(5, {690, 360}, input);
}

TEST_F(UiDrawing, TheLayoutScalesWithTheWindow) {
  MakeButton(*canvas_);
  Draw(2560, 1440);
  const UiHit* hit = pointers_.HitTest({1280, 720});
  ASSERT_NE(hit, nullptr);
  // The window is twice the reference size, so 200 x 100 becomes 400 x 200, covering x 1080..1480
  // and y 620..820. The tap at (1460, 800) would miss an unscaled button, which would end at x
  // 1380.
  EXPECT_EQ(hit->rect.Size(), glm::vec2(400, 200));
  EXPECT_EQ(pointers_.HitTest({1060, 720}), nullptr) << "left of the scaled button";
  Tap({1460, 800}, {1460, 800});
  EXPECT_EQ(clicks_, 1);
}

TEST_F(UiDrawing, HiddenUiDrawsNothingAndCatchesNothing) {
  MakeButton(*canvas_);
  struct Case {
    const char* what;
    bool canvasEnabled, objectActive;
    size_t hits;
  };
  for (Case c : {Case{"shown", true, true, 1}, Case{"canvas disabled", false, true, 0},
                 Case{"canvas object inactive", true, false, 0}}) {
    canvas_->GetComponent<Canvas>()->SetEnabled(c.canvasEnabled);
    canvas_->SetActive(c.objectActive);
    Draw();
    // The count is of the last Draw alone: hits don't pile up from row to row, and the canvas adds
    // none of its own.
    EXPECT_EQ(pointers_.GetHits().size(), c.hits) << c.what;
  }
}

TEST_F(UiDrawing, TheCarsPedalsAndWheelAreHeldAndDraggedOnItsShownDashboard) {
  GameObject& dash = engine_->CreateObject("DriveCanvas");
  Canvas* canvas = dash.AddComponent<Canvas>();
  VehicleController* car = engine_->CreateObject("Car").AddComponent<VehicleController>();
  car->dashboard = Ref<Canvas>(canvas);
  Draw();
  // The pointer positions come from the same layout function for the same window and scale, so
  // moving a pedal in the layout doesn't break the test.
  const DashboardLayout d = PlaceDashboard({{0, 0}, {1280, 720}}, 1.0f);
  auto controls = [this] {
    const std::vector<DashboardRequest> cars = pointers_.GetDashboardRequests();
    EXPECT_EQ(cars.size(), 1u);
    // EXPECT does not stop the test, so an empty list returns released controls rather than being
    // indexed.
    return cars.empty() ? DashboardControls{} : cars[0].controls;
  };
  InputState& input = engine_->GetInput();
  EXPECT_EQ(controls(), DashboardControls{}) << "shown, nothing held";
  // Two fingers: the throttle held, the wheel taken and dragged right.
  pointers_.PointerDown(1, d.throttle.Centre(), input);
  pointers_.PointerDown(2, d.wheelCentre, input);
  pointers_.PointerMove(2, d.wheelCentre + glm::vec2(d.wheelRadius * 0.5f, -30), input);
  // The values are throttle, brake and steering. Dragging by half the wheel's radius steers 0.5,
  // and the 30 pixels upwards count for nothing. Reverse later shows as a throttle of -1, while
  // the wheel, still held by pointer 2, stays at 0.5.
  EXPECT_EQ(controls(), (DashboardControls{1, 0, 0.5f}));
  EXPECT_EQ(pointers_.TakeLookDelta(), glm::vec2(0.0f)) << "steering is not looking";
  pointers_.PointerUp(1, d.throttle.Centre(), input);
  pointers_.PointerDown(3, d.reverse.Centre(), input);
  pointers_.PointerDown(4, d.brake.Centre(), input);
  EXPECT_EQ(controls(), (DashboardControls{-1, 1, 0.5f}));
  pointers_.PointerUp(2, d.wheelCentre, input);
  pointers_.PointerUp(3, d.reverse.Centre(), input);
  pointers_.PointerUp(4, d.brake.Centre(), input);
  EXPECT_EQ(controls(), DashboardControls{}) << "all let go";

  // Drawn from what the car drives with: the keys press the throttle pedal too.
  auto throttleGreen = [&] {
    drawer_->BeginFrame();
    drawer_->DrawWorld(*engine_, pointers_);
    drawer_->EndFrame();
    int w = 0, h = 0;
    const std::vector<uint8_t> px = window_.ReadPixels(w, h);
    const glm::ivec2 at(d.throttle.Centre().x, d.throttle.max.y - 60);
    // The green byte of one pixel on the pedal's centre line, 60 pixels above its lower edge. Rows
    // run from the top, four bytes a pixel.
    return static_cast<int>(px[(static_cast<size_t>(at.y) * w + at.x) * 4 + 1]);
  };
  const int up = throttleGreen();
  input.SetAxis("Vertical", 1.0f);
  // The axis reaches the car only when the engine runs a frame; drawing straight after SetAxis
  // would show the old pedal.
  engine_.Frame();
  EXPECT_GT(throttleGreen(), up + 20) << "a pressed pedal lights up";
  input.SetAxis("Vertical", 0.0f);
  engine_.Frame();

  canvas->SetEnabled(false);  // the player got out
  Draw();
  EXPECT_TRUE(pointers_.GetDashboardRequests().empty());
  EXPECT_EQ(pointers_.HitTest(d.throttle.Centre()), nullptr);
}

TEST_F(UiDrawing, ADashboardWithControlsOfItsOwnKeepsThemInsteadOfTheDrawnOnes) {
  GameObject& dash = engine_->CreateObject("DriveCanvas");
  Canvas* canvas = dash.AddComponent<Canvas>();
  VehicleController* car = engine_->CreateObject("Car").AddComponent<VehicleController>();
  car->dashboard = Ref<Canvas>(canvas);
  GameObject& slider = Widget("SteeringWheel", *canvas_, {400, 60}, {0, -300});
  Scrollbar* wheel = slider.AddComponent<Scrollbar>();
  // Draws first, so each call reports the parts for the state just set. Hits marked None belong to
  // ordinary widgets and are left out.
  auto drawnParts = [this] {
    Draw();
    std::set<DashPart> parts;
    for (const UiHit& hit : pointers_.GetHits())
      if (hit.dashPart != DashPart::DashPart_None) parts.insert(hit.dashPart);
    return parts;
  };
  using P = DashPart;
  const std::set<DashPart> all{P::DashPart_Canvas, P::DashPart_Steering, P::DashPart_Brake,
                               P::DashPart_Throttle, P::DashPart_Reverse};
  const std::set<DashPart> pedals{P::DashPart_Canvas, P::DashPart_Brake, P::DashPart_Throttle,
                                  P::DashPart_Reverse};
  EXPECT_EQ(drawnParts(), all) << "an empty dashboard gets everything";
  // The slider sits on the main canvas, not on the dashboard: it is the car's reference to it, and
  // its being shown, that replaces the drawn wheel.
  car->steeringWheel = Ref<Scrollbar>(wheel);
  EXPECT_EQ(drawnParts(), pedals) << "the car's own steering slider shows";
  slider.SetActive(false);
  EXPECT_EQ(drawnParts(), all) << "its slider hidden: the drawn wheel steers";
  GameObject& go = Widget("Go", dash, {160, 160}, {500, -200});
  go.AddComponent<Button>();
  // A button under the dashboard removes all three drawn pedals. The wheel stays because the
  // slider is still hidden; the two replacements work independently.
  EXPECT_EQ(drawnParts(), (std::set<DashPart>{P::DashPart_Canvas, P::DashPart_Steering}))
      << "buttons of its own";
  slider.SetActive(true);
  EXPECT_EQ(drawnParts(), std::set<DashPart>{P::DashPart_Canvas}) << "nothing drawn";
  // Still a shown dashboard, for a controller's triggers; the content's button takes the pointer.
  EXPECT_EQ(pointers_.GetDashboardRequests().size(), 1u);
  // The canvas part stays in the hit list to report the dashboard, but it must not be what the
  // pointer finds where the drawn throttle would be.
  const UiHit* top =
      pointers_.HitTest(PlaceDashboard({{0, 0}, {1280, 720}}, 1.0f).throttle.Centre());
  EXPECT_TRUE(top == nullptr || top->dashPart == P::DashPart_None);
}

TEST_F(UiDrawing, TheMinimapShowsTheFloorPlanAndTheActiveMarkersAroundItsTarget) {
  // The map of 10 m range around the player at the origin, heading +z (up):
  // 105 pixels a side from the centre (1155, 125) of its square.
  Minimap* map = engine_->CreateObject("Map").AddComponent<Minimap>();
  map->range = 10.0f;
  GameObject& player = engine_->CreateObject("Player");
  map->SetTarget(&player);
  auto place = [this](const char* name, glm::vec3 at) -> GameObject& {
    GameObject& o = engine_->CreateObject(name);
    o.GetTransform().SetPosition(at);
    return o;
  };
  auto marker = [&](const char* name, glm::vec3 at, glm::vec4 color, bool active) {
    MinimapMarker* m = place(name, at).AddComponent<MinimapMarker>();
    m->color = color;
    m->SetActive(active);
  };
  marker("Kitchen", {0, 0, 5}, {1, 0, 1, 1}, true);    // ahead: (1155, 72)
  marker("Garden", {5, 0, 0}, {0, 1, 1, 1}, false);    // to the right, switched off
  marker("School", {0, 0, -100}, {1, 1, 0, 1}, true);  // far behind: pinned to the bottom edge
  auto box = [&](const char* name, glm::vec3 at, glm::vec4 color) -> GameObject& {
    MeshRenderer* r = place(name, at).AddComponent<MeshRenderer>();
    r->size = {4, 1, 4};
    r->materials.push_back(Material{"", color, {}});
    return r->GetGameObject();
  };
  GameObject& tableBox =
      box("Table", {-5, 0.5f, 0}, {0.9f, 0.1f, 0.1f, 1});  // on the floor, left: (1102, 125)
  box("Ceiling", {5, 4, 0}, {0.1f, 0.1f, 0.9f, 1});    // above the headroom, right
  // Models at their shape, not their object's square: a wall 8 m long behind
  // the player, (1113..1197, 177), dressed green; a person ahead on the right
  // (1207, 72) is left off.
  auto model = [&](const char* name, glm::vec3 at, const char* which, glm::vec3 size) {
    MeshRenderer* r = place(name, at).AddComponent<MeshRenderer>();
    r->model = which;
    r->size = size;
    return r;
  };
  model("Wall", {0, 0, -5}, "house/wall", {8, 3, 0.4f})
      ->materials.push_back(Material{"", {0.1f, 0.9f, 0.1f, 1}, {}});
  model("Father", {5, 0, 5}, "family/father", {1, 1, 1});
  // What the player carries goes with the arrow, not on the plan: a tray
  // 3 m ahead would be at (1155, 94).
  GameObject& tray = engine_->CreateObject("Tray", &player);
  tray.GetTransform().SetLocalPosition({0, 1, 3});
  MeshRenderer* trayShape = tray.AddComponent<MeshRenderer>();
  trayShape->size = {2, 0.1f, 2};
  trayShape->materials.push_back(Material{"", {0.9f, 0.1f, 0.1f, 1}, {}});
  // The street at its own size (200 m along x), its road dressed yellow,
  // its centre line 12 m behind: its north lane at (.., 220).
  model("Street", {0, 0, -12}, "town/street", {1, 1, 1})
      ->materials.push_back(Material{"", {0.9f, 0.9f, 0.1f, 1}, {}});
  drawer_->BeginFrame();
  drawer_->DrawWorld(*engine_, pointers_);
  drawer_->EndFrame();
  int w = 0, h = 0;
  const std::vector<uint8_t> px = window_.ReadPixels(w, h);
  auto at = [&](int x, int y) {
    const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return glm::ivec3(p[0], p[1], p[2]);
  };
  WritePng(std::string(HEARTH_SHOT_DIR) + "/desktop_minimap.png", px, w, h);
  EXPECT_EQ(at(1155, 72), glm::ivec3(255, 0, 255)) << "the active marker ahead";
  const glm::ivec3 garden = at(1207, 125);
  EXPECT_FALSE(garden.g > 200 && garden.b > 200) << "the switched-off marker is not drawn";
  const glm::ivec3 school = at(1155, 220);
  EXPECT_TRUE(school.r > 200 && school.g > 200 && school.b < 60) << "pinned to the edge";
  const glm::ivec3 table = at(1102, 125);
  EXPECT_TRUE(table.r > 150 && table.g < 60) << "the floor plan: the table's footprint";
  const glm::ivec3 ceiling = at(1190, 125);
  EXPECT_LT(ceiling.b, 150) << "a ceiling above the player is left off the plan";
  for (int x : {1118, 1155, 1192}) {
    const glm::ivec3 wall = at(x, 177);
    EXPECT_TRUE(wall.g > 150 && wall.r < 90) << "the wall along its length, at x " << x;
  }
  EXPECT_FALSE(at(1155, 184).g > 150) << "and no wider than it is";
  for (int x : {1060, 1140, 1240}) {
    const glm::ivec3 road = at(x, 220);
    EXPECT_TRUE(road.r > 150 && road.g > 150 && road.b < 90) << "the road, at x " << x;
  }
  const glm::ivec3 plain = at(1207, 80), person = at(1207, 72);
  EXPECT_LT(std::abs(person.r - plain.r) + std::abs(person.g - plain.g), 20)
      << "people are not planned around";
  EXPECT_FALSE(at(1155, 94).r > 150 && at(1155, 94).g < 60) << "nor what the player carries";
  int white = 0;
  for (int y = 110; y < 135; ++y)
    for (int x = 1145; x < 1166; ++x) white += at(x, y) == glm::ivec3(255, 255, 255) ? 1 : 0;
  EXPECT_GT(white, 40) << "the player's arrow at the centre";
  EXPECT_EQ(pointers_.HitTest({1155, 125}), nullptr) << "the map takes no pointers";

  // The plan is drawn once and kept while nothing on it changes; it follows
  // what moves, and the player walking on.
  auto frame = [&] {
    drawer_->BeginFrame();
    drawer_->DrawWorld(*engine_, pointers_);
    drawer_->EndFrame();
    return drawer_->GetUiStats().mapPlansDrawn;
  };
  auto red = [&](int x, int y) {
    const std::vector<uint8_t> shown = window_.ReadPixels(w, h);
    const uint8_t* p = &shown[(static_cast<size_t>(y) * w + x) * 4];
    return p[0] > 150 && p[1] < 60;
  };
  EXPECT_EQ(frame(), 0) << "nothing changed: the kept plan";
  tableBox.GetTransform().SetPosition({-5, 0.5f, 5});  // ahead on the left: (1102, 72)
  EXPECT_EQ(frame(), 1);
  EXPECT_TRUE(red(1102, 72) && !red(1102, 125)) << "the table where it was moved to";
  player.GetTransform().SetPosition({0, 0, 1});  // a metre on: the table 10 pixels lower
  EXPECT_EQ(frame(), 0) << "a step within the kept picture";
  EXPECT_TRUE(red(1102, 96) && !red(1102, 56)) << "the plan moves with the player";
  player.GetTransform().SetPosition({0, 0, 20});  // far on: the table off the map
  EXPECT_EQ(frame(), 1);
  EXPECT_FALSE(red(1102, 72) || red(1102, 230)) << "drawn again where the player went";
  player.GetTransform().SetPosition({0, 0, 0});
  tableBox.GetTransform().SetPosition({-5, 0.5f, 0});
  frame();
  tableBox.GetTransform().SetPosition({-5, 0.5f, 0});
  EXPECT_EQ(frame(), 0) << "set again where it stood: the kept plan";
  // A parent's move reaches the plan in its frame: the table under a holder
  // 5 m ahead, keeping its local place, then the holder moved back.
  GameObject& holder = place("Holder", {0, 0, 5});
  tableBox.SetParent(&holder, false);  // at (-5, 0.5, 5): (1102, 72)
  EXPECT_EQ(frame(), 1);
  EXPECT_TRUE(red(1102, 72) && !red(1102, 125)) << "the table where its new parent put it";
  holder.GetTransform().SetPosition({0, 0, 0});
  EXPECT_EQ(frame(), 1);
  EXPECT_TRUE(red(1102, 125) && !red(1102, 72)) << "and where the parent's move put it";

  // On a UI object it is drawn in its rectangle, with its canvas: here the
  // middle of the window (the corner stays clear).
  map->GetGameObject().SetParent(canvas_);
  map->GetGameObject().AddComponent<RectTransform>()->size = {300, 200};
  drawer_->BeginFrame();
  drawer_->DrawWorld(*engine_, pointers_);
  drawer_->EndFrame();
  const std::vector<uint8_t> moved = window_.ReadPixels(w, h);
  auto movedAt = [&](int x, int y) {
    const uint8_t* p = &moved[(static_cast<size_t>(y) * w + x) * 4];
    return glm::ivec3(p[0], p[1], p[2]);
  };
  // A 200 pixel square in the middle: the marker ahead 50 pixels above the centre.
  EXPECT_EQ(movedAt(640, 310), glm::ivec3(255, 0, 255));
  EXPECT_NE(movedAt(1155, 72), glm::ivec3(255, 0, 255));
  canvas_->GetComponent<Canvas>()->SetEnabled(false);
  drawer_->BeginFrame();
  drawer_->DrawWorld(*engine_, pointers_);
  drawer_->EndFrame();
  const std::vector<uint8_t> hidden = window_.ReadPixels(w, h);
  EXPECT_NE(glm::ivec3(hidden[(310u * w + 640) * 4], hidden[(310u * w + 640) * 4 + 1],
                       hidden[(310u * w + 640) * 4 + 2]),
            glm::ivec3(255, 0, 255))
      << "hidden with its canvas";
}

// Stands in for the ad services with fixed banners and one full-screen ad that can be switched
// off. The top banner's width of 1e5 is far beyond the window, so it has to be cut to fit.
class ShownAds : public AdOverlaySource {
 public:
  std::vector<BannerOnScreen> GetShownBanners() const override {
    return {{"A", "bannerView", AdPlace::AdPlace_Top, {1e5f, 90}},
            {"A", "LevelManagerBannerView", AdPlace::AdPlace_Bottom, {300, 250}}};
  }
  std::optional<ShownFullScreenAd> GetFullScreenAd() const override {
    if (!fullScreen) return std::nullopt;
    return ShownFullScreenAd{"B", "Default"};
  }
  void CloseFullScreenAd() override { fullScreen = false; }
  bool fullScreen = true;
};

TEST_F(UiDrawing, AdsAndLinkNoticesAreDrawnOverTheGame) {
  Widget("Panel", *canvas_, {1280, 720});  // the game's UI, blue all over
  ShownAds ads;
  AdOverlay overlay(&ads);
  overlay.AddNotice("Link opened: market://details?id=com.example.game", 0.0);
  auto drawFrame = [&] {
    drawer_->BeginFrame();
    drawer_->DrawWorld(*engine_, pointers_);
    overlay.Draw(drawer_->GetOverlayList(), drawer_->GetFonts(), {1280, 720}, 1.0);
    drawer_->EndFrame();
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = window_.ReadPixels(w, h);
    EXPECT_EQ(w, 1280);
    return pixels;
  };
  auto at = [](const std::vector<uint8_t>& px, int x, int y) {
    const uint8_t* p = &px[(static_cast<size_t>(y) * 1280 + x) * 4];
    return glm::ivec3(p[0], p[1], p[2]);
  };
  std::vector<uint8_t> shown = drawFrame();
  WritePng(std::string(HEARTH_SHOT_DIR) + "/desktop_fullscreen_ad.png", shown, 1280, 720);
  // The full-screen ad covers the middle and dims the edges.
  EXPECT_GT(at(shown, 640, 300).z, 150);
  EXPECT_LT(at(shown, 20, 360).z, 100) << "the game under the dimmed edge";
  ads.fullScreen = false;
  std::vector<uint8_t> banners = drawFrame();
  WritePng(std::string(HEARTH_SHOT_DIR) + "/desktop_banners.png", banners, 1280, 720);
  // The top banner spans the window on its advert's light paper (its
  // margins at both ends and under its words); the game's blue shows in the middle.
  for (glm::ivec2 p : {glm::ivec2(3, 40), glm::ivec2(640, 86), glm::ivec2(1276, 40)})
    EXPECT_GT(at(banners, p.x, p.y).r, 200) << p.x << " " << p.y;
  EXPECT_GT(at(banners, 640, 200).z, 180);
  EXPECT_GT(at(banners, 495, 600).r, 200) << "the level-complete banner at the bottom";
  EXPECT_LT(at(banners, 300, 132).z, 60) << "the link notice under the top banner";
}

TEST_F(UiDrawing, PicturesLoadFromTheFolderAndMissingOnesGetAPlaceholder) {
  const unsigned char rgba[3 * 2 * 4] = {255, 0,   0, 255, 0, 255, 0,   255, 0,   0, 255, 255,
                                         255, 255, 0, 255, 0, 255, 255, 255, 255, 0, 255, 255};
  std::filesystem::create_directories(pictures_.Path() / "pictures");
  // Three pixels of four bytes make the row length of 12. The file is written after the drawer was
  // set up, so the picture has to be looked for when it is asked for.
  ASSERT_TRUE(stbi_write_png((pictures_.Path() / "pictures/flag.png").c_str(), 3, 2, 4, rgba, 12));
  Pictures& pictures = drawer_->GetPictures();
  const Texture& flag = pictures.Get(Picture{"flag"});
  EXPECT_FALSE(flag.placeholder);
  EXPECT_EQ(flag.width, 3);
  EXPECT_EQ(flag.height, 2);
  const Texture& missing = pictures.Get(Picture{"nowhere"});
  EXPECT_TRUE(missing.placeholder);
  // flag is read after another picture was added, so the reference Get returned must stay valid as
  // the store grows.
  EXPECT_NE(missing.id, flag.id);
  pictures.Get(Picture{"nowhere"});
  EXPECT_EQ(pictures.GetMissing(), std::vector<std::string>{"nowhere"}) << "warned once";
}

}  // namespace
}  // namespace hearth::desktop
