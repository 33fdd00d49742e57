// The keyboard's controls and the keys the player gave them: walking
// (forward, back, left, right), run, jump and use, each on one key named as
// SDL names keys ("W", "Left Shift", "Space"). The player's keys are kept in
// the settings store under "Key_<control>" (absent: the usual key); the hub
// hands them to the input state (a KeyMap) at the start of every frame, and
// both the desktop's keyboard and an input script's `keyboard` step read
// them there, so a remapped key drives the member the same way in both: the
// forward and back keys are also the game's W and S keys, the run key its
// Left Shift. The arrow keys walk as well unless given to a control. Escape
// (back) and L stay where they are.
//
// The store functions are templates over the store (engine/settings is a
// neighbour of this floor, not below it): any type with GetInt, SetInt and
// DeleteKey serves.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hearth {

class InputState;

enum class Control {
  Control_Forward,
  Control_Back,
  Control_Left,
  Control_Right,
  Control_Run,
  Control_Jump,
  Control_Use,
  Control_Count
};
inline constexpr size_t kControlCount = static_cast<size_t>(Control::Control_Count);

struct ControlInfo {
  std::string_view id;          // "Forward": the store key is "Key_Forward"
  std::string_view defaultKey;  // "W"
};
const std::array<ControlInfo, kControlCount>& Controls();
const ControlInfo& InfoOf(Control control);

// Every key a control can be given, as SDL names it.
const std::vector<std::string>& BindableKeys();
bool IsBindableKey(std::string_view name);

// [SECTION] The keys in use
// The key of each control, in Control's order.
struct KeyMap {
  std::array<std::string, kControlCount> keys;
  KeyMap();  // the usual keys
  const std::string& Of(Control control) const { return keys[static_cast<size_t>(control)]; }
  // The control on that key, if any.
  std::optional<Control> ControlOn(std::string_view key) const;
  bool operator==(const KeyMap&) const = default;
};

// The walking axes (x right, y forward; -1..1) from the keys held.
glm::vec2 KeyboardAxes(const KeyMap& map, const std::function<bool(std::string_view key)>& held);
// A key went down or up: the buttons and game keys of its control (from the
// input state's key map), and the fixed keys (Escape, L).
void WriteKeyboardKey(InputState& input, std::string_view key, bool held);

// The text with the usual key names ("W A S D", "Left Shift") replaced by the
// keys now bound, for the tutorial's lines; unchanged while they are usual.
std::string ShowBoundKeys(std::string text, const KeyMap& map);

// [SECTION] The keys in the settings store
std::string StoreKeyOf(Control control);
// The key stored for a control: 1 + its index in BindableKeys; anything else is the usual key.
std::string_view KeyOfStored(int stored, Control control);
int StoredOfKey(std::string_view key);  // 0 for a key not bindable

template <class Store>
KeyMap ReadKeyMap(const Store& store) {
  KeyMap map;
  for (size_t i = 0; i < kControlCount; ++i) {
    const auto control = static_cast<Control>(i);
    map.keys[i] = std::string(KeyOfStored(store.GetInt(StoreKeyOf(control)), control));
  }
  return map;
}

template <class Store>
std::string_view BoundKey(const Store& store, Control control) {
  return KeyOfStored(store.GetInt(StoreKeyOf(control)), control);
}

// Gives the control this key; a control that had it takes the control's old
// key in exchange, so no key does two things. False for a key not bindable.
template <class Store>
bool BindKey(Store& store, Control control, std::string_view key) {
  const int stored = StoredOfKey(key);
  if (stored == 0) return false;
  const KeyMap map = ReadKeyMap(store);
  if (std::optional<Control> other = map.ControlOn(key); other && *other != control)
    store.SetInt(StoreKeyOf(*other), StoredOfKey(map.Of(control)));
  store.SetInt(StoreKeyOf(control), stored);
  return true;
}

// Back to the usual keys (the store keys deleted).
template <class Store>
void ResetKeys(Store& store) {
  for (size_t i = 0; i < kControlCount; ++i) store.DeleteKey(StoreKeyOf(static_cast<Control>(i)));
}

}  // namespace hearth
