// The keyboard's controls and their keys (see KeyBindings.h).
#include "engine/input/KeyBindings.h"

#include "engine/input/Input.h"

namespace hearth {

namespace {

// A key's place in this list is what the settings store keeps, counted from 1: A is 1, K is 11, M
// is 12 because L is skipped, and Space is 36. New keys go at the end, since inserting, removing
// or reordering one would turn stored numbers into other keys.
std::vector<std::string> MakeBindableKeys() {
  std::vector<std::string> keys;
  for (char c = 'A'; c <= 'Z'; ++c)
    if (c != 'L') keys.emplace_back(1, c);  // L is the game's own key
  for (char c = '0'; c <= '9'; ++c) keys.emplace_back(1, c);
  for (const char* name : {"Space", "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl",
                           "Left Alt", "Right Alt", "Tab", "Return", "Backspace", "Up", "Down",
                           "Left", "Right", "Keypad 0", "Keypad 1", "Keypad 2", "Keypad 3",
                           "Keypad 4", "Keypad 5", "Keypad 6", "Keypad 7", "Keypad 8", "Keypad 9"})
    keys.emplace_back(name);
  return keys;
}

}  // namespace

const std::array<ControlInfo, kControlCount>& Controls() {
  // Rows stand in the order of the Control enum, because InfoOf and the KeyMap constructor index
  // them by its value.
  static const std::array<ControlInfo, kControlCount> controls = {{
      {"Forward", "W"},
      {"Back", "S"},
      {"Left", "A"},
      {"Right", "D"},
      {"Run", "Left Shift"},
      {"Jump", "Space"},
      {"Use", "Left Ctrl"},
  }};
  return controls;
}

const ControlInfo& InfoOf(Control control) { return Controls()[static_cast<size_t>(control)]; }

const std::vector<std::string>& BindableKeys() {
  static const std::vector<std::string> keys = MakeBindableKeys();
  return keys;
}

bool IsBindableKey(std::string_view name) { return StoredOfKey(name) != 0; }

KeyMap::KeyMap() {
  for (size_t i = 0; i < kControlCount; ++i) keys[i] = std::string(Controls()[i].defaultKey);
}

// Should two controls share a key, the one earlier in Control's order is returned.
std::optional<Control> KeyMap::ControlOn(std::string_view key) const {
  for (size_t i = 0; i < kControlCount; ++i)
    if (keys[i] == key) return static_cast<Control>(i);
  return std::nullopt;
}

std::string StoreKeyOf(Control control) { return "Key_" + std::string(InfoOf(control).id); }

std::string_view KeyOfStored(int stored, Control control) {
  const auto& keys = BindableKeys();
  // W is stored as 22 and read back as keys[21]. A 0, a negative number or one past the end of the
  // list falls through to the control's usual key.
  if (stored >= 1 && stored <= static_cast<int>(keys.size())) return keys[static_cast<size_t>(stored - 1)];
  return InfoOf(control).defaultKey;
}

int StoredOfKey(std::string_view key) {
  const auto& keys = BindableKeys();
  auto it = std::find(keys.begin(), keys.end(), key);
  return it == keys.end() ? 0 : static_cast<int>(it - keys.begin()) + 1;
}

glm::vec2 KeyboardAxes(const KeyMap& map, const std::function<bool(std::string_view key)>& held) {
  // An arrow walks its own way unless the player gave it to a control.
  auto down = [&](Control c, std::string_view arrow) {
    // With Jump bound to "Up", that arrow stops walking forward and only the Forward key does.
    return held(map.Of(c)) || (!map.ControlOn(arrow) && held(arrow));
  };
  glm::vec2 axes{0.0f};
  // Opposite keys held together cancel to 0. Two keys at right angles give (1, 1), which is not
  // scaled down to length 1.
  axes.x = static_cast<float>(down(Control::Control_Right, "Right")) -
           static_cast<float>(down(Control::Control_Left, "Left"));
  axes.y = static_cast<float>(down(Control::Control_Forward, "Up")) -
           static_cast<float>(down(Control::Control_Back, "Down"));
  return axes;
}

void WriteKeyboardKey(InputState& input, std::string_view key, bool held) {
  if (held) input.NoteKeyboardKeyDown(std::string(key));
  // Escape and L are not in BindableKeys, so they are handled before the lookup below, which
  // returns early for a key without a control.
  if (key == "Escape") input.SetKey(Key::Key_Escape, held);
  if (key == "L") input.SetKey(Key::Key_L, held);
  std::optional<Control> control = input.GetKeyMap().ControlOn(key);
  if (!control) return;
  switch (*control) {
    case Control::Control_Forward: input.SetKey(Key::Key_W, held); break;
    case Control::Control_Back: input.SetKey(Key::Key_S, held); break;
    case Control::Control_Run:
      input.SetKey(Key::Key_LeftShift, held);
      input.SetButton("Sprint", held);
      break;
    case Control::Control_Jump: input.SetButton("Jump", held); break;
    case Control::Control_Use: input.SetButton("Fire1", held); break;
    // Left and Right set no key or button here; KeyboardAxes turns them into movement from the
    // held keys.
    default: break;
  }
}

std::string ShowBoundKeys(std::string text, const KeyMap& map) {
  auto replace = [&text](std::string_view from, const std::string& to) {
    if (from == to) return;
    // The search resumes after the inserted text, so a replacement that contains the searched
    // words is not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  };
  replace("W A S D", map.Of(Control::Control_Forward) + " " + map.Of(Control::Control_Left) + " " +
                         map.Of(Control::Control_Back) + " " + map.Of(Control::Control_Right));
  replace("Left Shift", map.Of(Control::Control_Run));
  return text;
}

}  // namespace hearth
