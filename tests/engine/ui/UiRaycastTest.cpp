#include <gtest/gtest.h>

#include "engine/hub/Engine.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/UiRaycast.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

// A canvas with a play button in the corner and two modal panels, each a card
// with its own button, B before A in scene order; all laid out in a window of
// the reference size.
class UiRaycast : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& canvas = engine->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    play = MakeButton(canvas, "Play", {0, 0}, {200, 100});
    b = &MakePanel(canvas, "B");
    a = &MakePanel(canvas, "A");
    bOk = MakeButton(*b, "Ok", {0.5f, 0.5f}, {200, 80});
    aOk = MakeButton(*a, "Ok", {0.5f, 0.5f}, {200, 80});
    a->SetActive(false);
    b->SetActive(false);
  }
  GameObject& MakePanel(GameObject& parent, const char* name) {
    GameObject& panel = engine->CreateObject(name, &parent);
    panel.AddComponent<RectTransform>()->size = {600, 400};
    panel.AddComponent<Image>();
    panel.AddComponent<ModalPanel>();
    return panel;
  }
  Button* MakeButton(GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 size) {
    GameObject& o = engine->CreateObject(name, &parent);
    auto* rect = o.AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = anchor;
    rect->pivot = anchor;
    rect->size = size;
    o.AddComponent<Image>();
    return o.AddComponent<Button>();
  }
  // The path of what takes a tap on `button`, or "" when the tap reaches it.
  std::string Cover(const Button& button) {
    const auto targets = CollectUiTargets({&engine->GetActiveScene()}, {1280, 720});
    const UiTarget* cover = FindCoveringTarget(targets, button);
    return cover ? engine->ResolveObject(cover->object)->GetPath() : "";
  }
  test::TestEngine engine{{.systems = false}};
  Button* play = nullptr;
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  Button* aOk = nullptr;
  Button* bOk = nullptr;
};

TEST_F(UiRaycast, TheLatestOpenedModalPanelIsOnTopAndItsBackdropCoversTheRest) {
  EXPECT_EQ(Cover(*play), "");
  a->SetActive(true);
  EXPECT_EQ(Cover(*play), "/Canvas/A");  // the backdrop, though the card is far from the corner
  EXPECT_EQ(Cover(*aOk), "");
  b->SetActive(true);                      // opened after A, though before it in scene order
  EXPECT_EQ(Cover(*aOk), "/Canvas/B/Ok");  // the two cards are in one place
  EXPECT_EQ(Cover(*bOk), "");
  b->SetActive(false);
  a->SetActive(false);
  b->SetActive(true);
  a->SetActive(true);  // opened again: on top again
  EXPECT_EQ(Cover(*bOk), "/Canvas/A/Ok");
  EXPECT_EQ(Cover(*aOk), "");
}

TEST_F(UiRaycast, AClickByPathIsRefusedUnderAPanelAndAFadedPanelLetsItThrough) {
  int plays = 0;
  play->AddListener([&] { ++plays; });
  a->SetActive(true);
  EXPECT_FALSE(engine->DeliverClick("/Canvas/Play"));
  EXPECT_TRUE(engine.HasLine("click", R"("delivered":false,"covered_by":"/Canvas/A")"));
  // A pointer's click was hit-tested by the front end against what it drew.
  EXPECT_TRUE(engine->DeliverClick("/Canvas/Play", true));
  a->AddComponent<CanvasGroup>()->SetAlpha(0.0f);  // faded out: nothing of it catches the pointer
  EXPECT_TRUE(engine->DeliverClick("/Canvas/Play"));
  EXPECT_EQ(plays, 2);
  // Without a backdrop only the card itself covers.
  a->GetComponent<CanvasGroup>()->SetAlpha(1.0f);
  a->GetComponent<ModalPanel>()->backdrop = false;
  EXPECT_TRUE(engine->DeliverClick("/Canvas/Play"));
}

TEST_F(UiRaycast, AnOpeningPanelRisesAndFadesInWithinItsTimeAndTakesPressesAtOnce) {
  // Opened under a stopped game time (as the pause panel is), frame by frame.
  engine.Frame();
  Time::SetTimeScale(0.0f);
  engine.Frame();
  a->SetActive(true);
  const ModalPanel& panel = *a->GetComponent<ModalPanel>();
  auto now = [&] { return engine->GetClock().realTime; };
  ModalPanel::Entrance first = panel.GetEntrance(now());
  EXPECT_NEAR(first.below, panel.slide, 1e-3f) << "it starts below its place";
  EXPECT_LT(first.alpha, 0.5f);
  EXPECT_EQ(Cover(*aOk), "") << "its button takes a press on the frame it opens";
  EXPECT_EQ(Cover(*play), "/Canvas/A");
  ModalPanel::Entrance last = first;
  int frames = 0;
  while (panel.GetEntrance(now()).below > 0.0f && frames < 60) {
    engine.Frame();
    ++frames;
    const ModalPanel::Entrance e = panel.GetEntrance(now());
    EXPECT_LE(e.below, last.below) << "frame " << frames;
    EXPECT_GE(e.alpha, last.alpha) << "frame " << frames;
    last = e;
  }
  // 0.25 s at 60 frames a second, though game time stood still.
  EXPECT_EQ(frames, 15);
  EXPECT_FLOAT_EQ(panel.GetEntrance(now()).alpha, 1.0f);
  // Opened again, it comes in again.
  a->SetActive(false);
  engine.Frame();
  a->SetActive(true);
  EXPECT_NEAR(panel.GetEntrance(now()).below, panel.slide, 1e-3f);
}

}  // namespace
}  // namespace hearth
