/*
 * Builds small scenes in a test engine and checks what PlayerView reports from them: buttons,
 * texts, joysticks, map markers and the controlled object. The usual order is to build the
 * objects, change their state, call Refresh with the engine, then query. Hidden or switched-off
 * objects are mixed in with visible ones, so a query that ignores visibility returns too many
 * results.
 */
#include "app/autoplay/PlayerView.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/Physics.h"
#include "tests/support/TestEngine.h"

namespace hearth::autoplay {
namespace {

// A canvas holding one panel with one button labelled "OK".
struct Screen {
  // Holds only references and pointers to what the engine created, so a Screen must not be used
  // after its engine is gone.
  explicit Screen(Engine& e)
      : canvasObject(e.CreateObject("UI")),
        panel(e.CreateObject("Panel", &canvasObject)),
        button(e.CreateObject("OkButton", &panel)),
        label(e.CreateObject("Label", &button)) {
    canvas = canvasObject.AddComponent<Canvas>();
    group = panel.AddComponent<CanvasGroup>();
    widget = button.AddComponent<Button>();
    label.AddComponent<Text>()->SetText("OK");
  }
  // The declaration order matters: members are initialised in this order, and each child is
  // created with the member above it as parent. Moving panel above canvasObject would use a
  // reference that is not yet bound.
  GameObject& canvasObject;
  GameObject& panel;
  GameObject& button;
  GameObject& label;
  Canvas* canvas;
  CanvasGroup* group;
  Button* widget;
};

TEST(PlayerView, AButtonCountsAsShownOnlyWhenAPlayerCanSeeAndTouchIt) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> change;
    bool shown;
  };
  // The two low alphas, 0 and 0.03, count as hidden and 0.5 as shown, so the cut-off lies above
  // 0.03 but is not pinned down further.
  const Case cases[] = {
      {"on screen", [](Screen&) {}, true},
      {"its panel switched off", [](Screen& s) { s.panel.SetActive(false); }, false},
      {"its canvas disabled", [](Screen& s) { s.canvas->SetEnabled(false); }, false},
      {"its panel faded out", [](Screen& s) { s.group->SetAlpha(0.0f); }, false},
      {"its panel all but faded out", [](Screen& s) { s.group->SetAlpha(0.03f); }, false},
      {"its panel half faded in", [](Screen& s) { s.group->SetAlpha(0.5f); }, true},
      {"its panel not interactable", [](Screen& s) { s.group->SetInteractable(false); }, false},
      {"the button not interactable", [](Screen& s) { s.widget->interactable = false; }, false},
      {"the button component disabled", [](Screen& s) { s.widget->SetEnabled(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own engine, so a panel switched off in one cannot hide the button in the
    // next.
    test::TestEngine engine({.systems = false});
    Screen screen(*engine);
    c.change(screen);
    PlayerView view;
    view.Refresh(*engine);
    std::vector<ShownButton> buttons = view.Buttons();
    ASSERT_EQ(buttons.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(buttons[0].path, "/UI/Panel/OkButton");
      EXPECT_EQ(buttons[0].label, "OK");
    }
  }
}

TEST(PlayerView, TextsLeaveOutButtonLabelsAndHiddenLines) {
  test::TestEngine engine({.systems = false});
  Screen screen(*engine);
  GameObject& line = engine->CreateObject("Line", &screen.panel);
  line.AddComponent<Text>()->SetText("Pass the Ball to Your Son");
  GameObject& hidden = engine->CreateObject("Hidden", &screen.panel);
  hidden.AddComponent<Text>()->SetText("not yet");
  hidden.SetActive(false);
  // Three Text components exist by now: the button's "OK", the line and the inactive one. Only the
  // line may come back.
  PlayerView view;
  view.Refresh(*engine);
  std::vector<const Text*> texts = view.Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->GetText(), "Pass the Ball to Your Son");
}

TEST(PlayerView, OnlyAJoystickOnScreenCanBeHeld) {
  test::TestEngine engine({.systems = false});
  Screen screen(*engine);
  GameObject& shown = engine->CreateObject("Stick", &screen.panel);
  shown.AddComponent<Joystick>();
  GameObject& hiddenSet = engine->CreateObject("OtherSet", &screen.canvasObject);
  // Both sticks have the same object name, so the check below compares addresses to tell which one
  // was returned.
  GameObject& hidden = engine->CreateObject("Stick", &hiddenSet);
  hidden.AddComponent<Joystick>();
  hiddenSet.SetActive(false);
  PlayerView view;
  view.Refresh(*engine);
  std::vector<Joystick*> sticks = view.Joysticks();
  ASSERT_EQ(sticks.size(), 1u);
  EXPECT_EQ(&sticks[0]->GetGameObject(), &shown);
  // The walking controls put away: nothing to walk with.
  screen.group->SetAlpha(0.0f);
  // The view is not refreshed after the fade, so Joysticks has to take the panel's present alpha
  // into account when it is called.
  EXPECT_TRUE(view.Joysticks().empty());
}

TEST(PlayerView, MarkersAreTheMinimapsShownOnesWithTheirZones) {
  test::TestEngine engine({.systems = false});
  GameObject& member = engine->CreateObject("Member");
  GameObject& ui = engine->CreateObject("UI");
  ui.AddComponent<Canvas>();
  GameObject& map = engine->CreateObject("Map", &ui);
  // The minimap's target is what the view is expected to report as the controlled object.
  map.AddComponent<Minimap>()->SetTarget(&member);

  GameObject& zone = engine->CreateObject("Zone");
  zone.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
  zone.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
  auto* box = zone.AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {4.0f, 2.0f, 2.0f};  // turned: 2 m along x, 4 m along z
  // Lifts the box so that it spans y from 0 to 2; the points tested at y = 0 lie on its bottom
  // face.
  box->center = {0.0f, 1.0f, 0.0f};
  zone.AddComponent<MinimapMarker>();
  GameObject& spot = engine->CreateObject("Spot");
  spot.GetTransform().SetPosition({-5.0f, 0.0f, 0.0f});
  spot.AddComponent<MinimapMarker>();
  GameObject& off = engine->CreateObject("Off");
  // Two ways to be hidden: here the marker itself is switched off, below its whole object is
  // inactive.
  off.AddComponent<MinimapMarker>()->SetActive(false);
  GameObject& gone = engine->CreateObject("Gone");
  gone.AddComponent<MinimapMarker>();
  gone.SetActive(false);

  PlayerView view;
  view.Refresh(*engine);
  EXPECT_EQ(view.Controlled(), &member);
  std::vector<ShownMarker> markers = view.Markers();
  // Two of the four markers remain, in the order they were created; the zone checks below rely on
  // index 0 being Zone and 1 being Spot.
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0].path, "/Zone");
  EXPECT_EQ(markers[1].path, "/Spot");

  struct Case {
    glm::vec3 at;
    bool inZone;
  };
  // After the turn the box reaches 1 m from its middle along x and 2 m along z. Offsets of 1.6 m
  // tell the two apart: inside along z, outside along x. If the rotation were ignored, those two
  // results would swap.
  const Case zoneCases[] = {
      {{10.0f, 0.0f, 0.0f}, true},   // its middle
      {{10.0f, 0.0f, 1.6f}, true},   // along the turned box's long side
      {{11.6f, 0.0f, 0.0f}, false},  // across its short side
      {{10.0f, 0.0f, 2.5f}, false},  // beyond its end
  };
  for (const Case& c : zoneCases)
    EXPECT_EQ(markers[0].Contains(c.at, 0.3f), c.inZone) << c.at.x << ", " << c.at.z;
  // A marker without a zone is reached close by.
  EXPECT_TRUE(markers[1].Contains({-5.4f, 0.0f, 0.3f}, 0.3f));
  // The point accepted above is 0.5 m from the spot (0.4 and 0.3 along the axes) and this one is
  // 1.5 m away, so the reach lies somewhere between.
  EXPECT_FALSE(markers[1].Contains({-6.5f, 0.0f, 0.0f}, 0.3f));
}

}  // namespace
}  // namespace hearth::autoplay
