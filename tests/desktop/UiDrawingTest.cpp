// UI drawing and pointers through a real GL context (run under xvfb-run).
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image_write.h>

#include "desktop/AdOverlay.h"
#include "desktop/FrameDrawer.h"
#include "desktop/Window.h"
#include "engine/ui/Widgets.h"
#include "tests/desktop/DesktopTestSupport.h"
#include "tests/support/TestEngine.h"

namespace hearth::desktop {
namespace {

class UiDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    WindowDef def;
    def.visible = false;
    def.vsync = false;
    std::string error;
    ASSERT_TRUE(window_.Open(def, error)) << error;
    drawer_ = std::make_unique<FrameDrawer>(pictures_.Path());
    ASSERT_TRUE(drawer_->Init(window_, LightDef{.shadowMapSize = 0}, error)) << error;
    canvas_ = &engine_->CreateObject("UI");
    canvas_->AddComponent<Canvas>();
  }
  void TearDown() override {
    drawer_.reset();
    SDL_Quit();
  }

  // A widget of `size` reference pixels centred `offset` from the middle of `parent`.
  GameObject& Widget(const char* name, GameObject& parent, glm::vec2 size, glm::vec2 offset = {}) {
    GameObject& o = engine_->CreateObject(name, &parent);
    RectTransform* rect = o.AddComponent<RectTransform>();
    rect->size = size;
    rect->position = offset;
    o.AddComponent<Image>()->color = {0.3f, 0.5f, 0.9f, 1};
    return o;
  }
  Button& MakeButton(GameObject& parent, glm::vec2 size = {200, 100}) {
    Button* b = Widget("Button", parent, size).AddComponent<Button>();
    b->AddListener([this] { ++clicks_; });
    return *b;
  }
  // Draws one frame of `width` x `height` pixels: the UI and its hit areas.
  void Draw(float width = 1280, float height = 720) {
    drawer_->BeginFrame();
    UiRenderer ui(drawer_->GetPictures(), drawer_->GetFonts());
    ui.Draw(*engine_, ImGui::GetBackgroundDrawList(), width, height, pointers_);
    drawer_->EndFrame();
  }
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
  GameObject* canvas_ = nullptr;
  UiPointers pointers_;
  int clicks_ = 0;
};

constexpr glm::vec2 kCentre{640, 360};

TEST_F(UiDrawing, AButtonClicksWhenThePointerGoesUpStillOverIt) {
  MakeButton(*canvas_);
  Draw();
  Tap(kCentre, kCentre + glm::vec2(90, 40));
  EXPECT_EQ(clicks_, 1);
  Tap(kCentre, kCentre + glm::vec2(150, 0));  // dragged off before letting go
  EXPECT_EQ(clicks_, 1);
  Tap(kCentre + glm::vec2(300, 0), kCentre);  // went down beside it
  EXPECT_EQ(clicks_, 1);
}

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
  pointers_.PointerMove(kMousePointer, {640, 262}, input);
  EXPECT_NEAR(across->GetValue(), 0.5f, 1e-4f);
  pointers_.PointerMove(kMousePointer, {1200, 500}, input);  // far off the bar still drags
  EXPECT_FLOAT_EQ(across->GetValue(), 1.0f);
  pointers_.PointerUp(kMousePointer, {1200, 500}, input);
  // Vertical counts from the bottom: y 210..510 at x 940.
  pointers_.PointerDown(kMousePointer, {940, 500}, input);
  EXPECT_FLOAT_EQ(up->GetValue(), 0.0f);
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
  EXPECT_EQ(pointers_.TakeLookDelta(), glm::vec2(50, -5));
  EXPECT_EQ(pointers_.TakeLookDelta(), glm::vec2(0, 0));
  pointers_.PointerUp(8, kCentre, input);
  engine_.Frame();
  EXPECT_EQ(clicks_, 1);
}

TEST_F(UiDrawing, TheJoystickFollowsAPointerDraggedFromItsArea) {
  // 200 x 200 at the bottom left: centre (140, 580), full deflection 100 pixels away.
  GameObject& stick = engine_->CreateObject("Joystick", canvas_);
  RectTransform* rect = stick.AddComponent<RectTransform>();
  rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
  rect->position = {40, 40};
  rect->size = {200, 200};
  Widget("Knob", stick, {80, 80});
  Draw();
  InputState& input = engine_->GetInput();
  EXPECT_FALSE(pointers_.GetHeldJoystickValue());
  pointers_.PointerDown(3, {140, 580}, input);  // on the knob, a part of the joystick
  pointers_.PointerMove(3, {190, 580}, input);
  EXPECT_EQ(*pointers_.GetHeldJoystickValue(), glm::vec2(0.5f, 0));
  pointers_.PointerMove(3, {140, 380}, input);  // far above: full forward, no more
  EXPECT_EQ(*pointers_.GetHeldJoystickValue(), glm::vec2(0, 1));
  EXPECT_EQ(pointers_.TakeLookDelta(), glm::vec2(0.0f));
  pointers_.PointerUp(3, {140, 380}, input);
  EXPECT_FALSE(pointers_.GetHeldJoystickValue()) << "let go: back to the centre";
}

TEST_F(UiDrawing, TheLayoutScalesWithTheWindow) {
  MakeButton(*canvas_);
  Draw(2560, 1440);
  const UiHit* hit = pointers_.HitTest({1280, 720});
  ASSERT_NE(hit, nullptr);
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
    EXPECT_EQ(pointers_.GetHits().size(), c.hits) << c.what;
  }
}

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
  // The top banner spans the window in yellow; the game's blue shows in the middle.
  for (int x : {10, 640, 1270}) EXPECT_GT(at(banners, x, 40).r, 200) << x;
  EXPECT_GT(at(banners, 640, 200).z, 180);
  EXPECT_GT(at(banners, 640, 600).r, 200) << "the level-complete banner at the bottom";
  EXPECT_LT(at(banners, 300, 132).z, 60) << "the link notice under the top banner";
}

TEST_F(UiDrawing, PicturesLoadFromTheFolderAndMissingOnesGetAPlaceholder) {
  const unsigned char rgba[3 * 2 * 4] = {255, 0,   0, 255, 0, 255, 0,   255, 0,   0, 255, 255,
                                         255, 255, 0, 255, 0, 255, 255, 255, 255, 0, 255, 255};
  std::filesystem::create_directories(pictures_.Path() / "pictures");
  ASSERT_TRUE(stbi_write_png((pictures_.Path() / "pictures/flag.png").c_str(), 3, 2, 4, rgba, 12));
  Pictures& pictures = drawer_->GetPictures();
  const Texture& flag = pictures.Get(Picture{"flag"});
  EXPECT_FALSE(flag.placeholder);
  EXPECT_EQ(flag.width, 3);
  EXPECT_EQ(flag.height, 2);
  const Texture& missing = pictures.Get(Picture{"nowhere"});
  EXPECT_TRUE(missing.placeholder);
  EXPECT_NE(missing.id, flag.id);
  pictures.Get(Picture{"nowhere"});
  EXPECT_EQ(pictures.GetMissing(), std::vector<std::string>{"nowhere"}) << "warned once";
}

}  // namespace
}  // namespace hearth::desktop
