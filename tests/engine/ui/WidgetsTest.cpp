/*
 * Checks how widgets limit their values, when a button takes a click, and how long input states
 * last. Each test builds its own engine with the systems off. The click and input tests first
 * queue or set input, then call engine.Frame(), and look at the outcome only after that, since
 * input takes effect in the frame.
 */
#include <gtest/gtest.h>

#include "engine/hub/Engine.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

TEST(Widgets, FillAmountAlphaAndSliderValueClampToZeroOne) {
  test::TestEngine engine({.systems = false});
  GameObject& o = engine->CreateObject("W");
  Image* image = o.AddComponent<Image>();
  CanvasGroup* group = o.AddComponent<CanvasGroup>();
  Scrollbar* bar = o.AddComponent<Scrollbar>();
  struct Case {
    float in, out;
  };
  for (Case c : {Case{-0.5f, 0.0f}, Case{0.25f, 0.25f}, Case{1.0f, 1.0f}, Case{1.7f, 1.0f}}) {
    image->SetFillAmount(c.in);
    group->SetAlpha(c.in);
    bar->SetValue(c.in);
    EXPECT_FLOAT_EQ(image->GetFillAmount(), c.out) << c.in;
    EXPECT_FLOAT_EQ(group->GetAlpha(), c.out) << c.in;
    EXPECT_FLOAT_EQ(bar->GetValue(), c.out) << c.in;
  }
  // A cover closing by 0.6 x frame time stops exactly at closed.
  image->SetFillAmount(0.99f);
  // The check after this is exact, unlike the ones above, which allow for float rounding: a sum
  // that runs past 1 must be stored as 1 itself.
  image->SetFillAmount(image->GetFillAmount() + 0.6f * test::kFrame);
  EXPECT_EQ(image->GetFillAmount(), 1.0f);
}

TEST(Widgets, AButtonRespondsOnlyWhenActiveInteractableAndEveryGroupAboveAllowsIt) {
  test::TestEngine engine({.systems = false});
  GameObject& panel = engine->CreateObject("Panel");
  CanvasGroup* group = panel.AddComponent<CanvasGroup>();
  GameObject& ok = engine->CreateObject("Ok", &panel);
  Button* button = ok.AddComponent<Button>();
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  struct Case {
    const char* name;
    bool panelActive, groupInteractable, buttonInteractable, delivered;
  };
  const Case cases[] = {
      {"all on", true, true, true, true},
      {"parent inactive", false, true, true, false},
      {"group not interactable", true, false, true, false},
      {"button not interactable", true, true, false, false},
  };
  for (const Case& c : cases) {
    // All three switches are set on every pass, so nothing carries over from the case before.
    panel.SetActive(c.panelActive);
    group->SetInteractable(c.groupInteractable);
    button->interactable = c.buttonInteractable;
    int before = clicks;
    engine->GetInput().QueueClick("/Panel/Ok");
    engine.Frame();
    EXPECT_EQ(clicks - before, c.delivered ? 1 : 0) << c.name;
  }
  // There is one line for each of the four cases, so a click that was refused is logged as well.
  EXPECT_EQ(engine.Lines("click").size(), 4u);
}

TEST(Input, PressedAndReleasedLastOneFrameHeldLastsUntilReleased) {
  test::TestEngine engine({.systems = false});
  InputState& input = engine->GetInput();
  input.SetButton("Jump", true);
  input.SetKey(Key::Key_Escape, true);
  input.SetKey(Key::Key_Escape, false);  // a tap within one frame still counts as pressed
  engine.Frame();
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_TRUE(Input::GetKeyDown(Key::Key_Escape));
  // Nothing new is set before this frame, so the pressed state ends by itself while Jump, not yet
  // released, stays held.
  engine.Frame();
  EXPECT_FALSE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_FALSE(Input::GetKey(Key::Key_Escape));
  input.SetButton("Jump", false);
  engine.Frame();
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f) << "an axis never written reads 0";
}

}  // namespace
}  // namespace hearth
