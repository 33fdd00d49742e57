// The keyboard's controls on the keys the player gives them: the store, the
// swap that keeps one key to one control, and a remapped key walking the
// member in a headless run.
#include "engine/input/KeyBindings.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/settings/SettingsStore.h"
#include "tests/support/FamilyHouse.h"

namespace hearth {
namespace {

TEST(KeyBindings, AKeyGivenToAControlIsTakenFromTheOneThatHadIt) {
  SettingsStore store;
  // Nothing is stored yet, so this is the control's default key.
  EXPECT_EQ(BoundKey(store, Control::Control_Forward), "W");
  ASSERT_TRUE(BindKey(store, Control::Control_Forward, "I"));
  EXPECT_EQ(BoundKey(store, Control::Control_Forward), "I");
  EXPECT_FALSE(ReadKeyMap(store).ControlOn("W")) << "W is free now";
  // Jump onto the forward key: forward takes jump's old key.
  ASSERT_TRUE(BindKey(store, Control::Control_Jump, "I"));
  EXPECT_EQ(BoundKey(store, Control::Control_Jump), "I");
  EXPECT_EQ(BoundKey(store, Control::Control_Forward), "Space");
  // BindKey returns false for a key it does not accept.
  EXPECT_FALSE(BindKey(store, Control::Control_Run, "Escape")) << "Escape stays the back key";
  EXPECT_FALSE(BindKey(store, Control::Control_Run, "L"));
  EXPECT_FALSE(BindKey(store, Control::Control_Run, "F13"));
  // Keys are stored as integers under a name per control. A number that stands for no key must not
  // leave the control dead.
  store.SetInt("Key_Back", 9999);
  EXPECT_EQ(BoundKey(store, Control::Control_Back), "S") << "a damaged value is the usual key";
  ResetKeys(store);
  // The cast relies on the Control values running from 0 in the same order as the Controls()
  // table.
  for (size_t i = 0; i < Controls().size(); ++i)
    EXPECT_EQ(BoundKey(store, static_cast<Control>(i)), Controls()[i].defaultKey);
  // Resetting removes the entries, the damaged one too, and does not write the defaults back.
  EXPECT_TRUE(store.GetEntries().empty());
}

TEST(KeyBindings, KeysMakeTheWalkingAxesAndTheArrowsWalkUnlessGivenAway) {
  SettingsStore store;
  struct Case {
    std::set<std::string> held;
    // x is right minus left, y is forward minus back: S and D together give {1, -1}, and W with S
    // cancels to 0.
    glm::vec2 axes;
  };
  // Reads the key map afresh for each case, so bindings made between two calls of check count in
  // the second.
  const auto check = [&](const std::vector<Case>& cases, const char* when) {
    for (const Case& c : cases) {
      glm::vec2 got = KeyboardAxes(ReadKeyMap(store), [&](std::string_view k) { return c.held.count(std::string(k)) > 0; });
      EXPECT_EQ(got, c.axes) << when << ": " << (c.held.empty() ? "" : *c.held.begin());
    }
  };
  check({{{"W"}, {0, 1}}, {{"S", "D"}, {1, -1}}, {{"Up"}, {0, 1}}, {{"Left"}, {-1, 0}}, {{"W", "S"}, {0, 0}}},
        "usual keys");
  BindKey(store, Control::Control_Forward, "I");
  BindKey(store, Control::Control_Jump, "Up");
  // Up now belongs to jump and stops walking; Down was given to nothing and still walks back.
  check({{{"I"}, {0, 1}}, {{"W"}, {0, 0}}, {{"Up"}, {0, 0}}, {{"Down"}, {0, -1}}}, "remapped");
}

TEST(KeyBindings, TheTutorialShowsTheKeysNowGiven) {
  SettingsStore store;
  const std::string line = "Walk: W A S D or the joystick. Hurry: Left Shift or Run";
  EXPECT_EQ(ShowBoundKeys(line, ReadKeyMap(store)), line);
  BindKey(store, Control::Control_Forward, "I");
  BindKey(store, Control::Control_Left, "J");
  BindKey(store, Control::Control_Back, "K");
  BindKey(store, Control::Control_Right, "O");
  BindKey(store, Control::Control_Run, "Right Shift");
  // Only the key names change: the W in "Walk" stays, and so does the closing "Run", which is not
  // a key here.
  EXPECT_EQ(ShowBoundKeys(line, ReadKeyMap(store)), "Walk: I J K O or the joystick. Hurry: Right Shift or Run");
}

class RemappedKeys : public test::FamilyHouse {};

TEST_F(RemappedKeys, ARemappedForwardKeyWalksTheMemberInAHeadlessRun) {
  ASSERT_TRUE(BindKey(engine->GetSettings(), Control::Control_Forward, "I"));
  std::vector<std::string> errors;
  auto script = InputScript::Parse(
      "- {frame: 40, keyboard: {W: down}}\n"
      "- {frame: 100, keyboard: {W: up}}\n"
      "- {frame: 110, keyboard: {I: down}}\n"
      "- {frame: 170, keyboard: {I: up}}\n",
      "keys.yaml", errors);
  ASSERT_TRUE(script) << errors.front();
  engine->GetHooks().fillInput = [&](InputState& input) { script->Apply(*engine, input); };
  Settle(39);
  const glm::vec3 start = Obj("/Family/Daughter").GetTransform().GetPosition();
  engine.Frames(70);
  const glm::vec3 afterW = Obj("/Family/Daughter").GetTransform().GetPosition();
  EXPECT_LT(glm::length(afterW - start), 0.05f) << "W walks no more once forward is on I";
  engine.Frame();  // frame 110: I goes down
  EXPECT_TRUE(engine->GetInput().GetKey(Key::Key_W)) << "the forward key is the game's W key";
  engine.Frames(59);
  const glm::vec3 afterI = Obj("/Family/Daughter").GetTransform().GetPosition();
  EXPECT_GT(glm::length(afterI - afterW), 1.0f) << "a second of I walks her forward";
  // The hook refers to locals of this test, while the engine belongs to the fixture and outlives
  // them.
  engine->GetHooks().fillInput = nullptr;
}

TEST(KeyBindings, AnInputScriptNamesOnlyKeysTheGameReads) {
  std::vector<std::string> errors;
  EXPECT_FALSE(InputScript::Parse("- {frame: 1, keyboard: {F13: down}}\n", "k.yaml", errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("k.yaml:1"), std::string::npos) << errors[0];
  errors.clear();
  // A key's state is "down" or "up"; other words are refused.
  EXPECT_FALSE(InputScript::Parse("- {frame: 1, keyboard: {I: held}}\n", "k.yaml", errors));
  errors.clear();
  // One step may set several keys, and names may contain a space. Escape cannot be bound to a
  // control, yet a script may press it.
  EXPECT_TRUE(InputScript::Parse("- {frame: 1, keyboard: {Left Shift: down, Escape: up}}\n", "k.yaml", errors));
}

}  // namespace
}  // namespace hearth
