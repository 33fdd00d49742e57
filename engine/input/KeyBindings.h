// The keyboard's controls and the keys the player gave them: walking
// (forward, back, left, right), run, jump and use, each on one key named as
// SDL names keys ("W", "Left Shift", "Space"), kept in the settings store
// under "Key_<control>" (absent: the usual key). The arrow keys walk as well
// unless given to a control. Escape (back) and L stay where they are.
//
// Both the desktop's keyboard and an input script's `keyboard` step go
// through here, so a remapped key drives the member the same way in both:
// the forward and back keys are also the game's W and S keys, the run key
// its Left Shift.
#pragma once

#include <array>
#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hearth {

class InputState;
class SettingsStore;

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

struct ControlInfo {
  std::string_view id;          // "Forward": the store key is "Key_Forward"
  std::string_view defaultKey;  // "W"
};
const std::array<ControlInfo, static_cast<size_t>(Control::Control_Count)>& Controls();
const ControlInfo& InfoOf(Control control);

// Every key a control can be given, as SDL names it.
const std::vector<std::string>& BindableKeys();
bool IsBindableKey(std::string_view name);

// The key the control is on now.
std::string_view BoundKey(const SettingsStore& store, Control control);
// Gives the control this key; a control that had it takes the control's old
// key in exchange, so no key does two things. False for a key not bindable.
bool BindKey(SettingsStore& store, Control control, std::string_view key);
// Back to the usual keys (the store keys deleted).
void ResetKeys(SettingsStore& store);
// The control on that key, if any.
std::optional<Control> ControlOnKey(const SettingsStore& store, std::string_view key);

// The walking axes (x right, y forward; -1..1) from the keys held.
glm::vec2 KeyboardAxes(const SettingsStore& store,
                       const std::function<bool(std::string_view key)>& held);
// A key went down or up: the buttons and game keys of its control, and the
// fixed keys (Escape, L).
void WriteKeyboardKey(InputState& input, const SettingsStore& store, std::string_view key,
                      bool held);

// The text with the usual key names ("W A S D", "Left Shift") replaced by the
// keys now bound, for the tutorial's lines; unchanged while they are usual.
std::string ShowBoundKeys(std::string text, const SettingsStore& store);

}  // namespace hearth
