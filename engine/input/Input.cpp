/*
 * Keeps two copies of the input: a pending one that front ends write and a latched one that
 * scripts read. SetAxis, SetButton and SetKey touch only the pending copy, and Latch() moves it
 * across and clears the press and release marks, so nothing written shows in the getters until the
 * next latch. Names never written read as 0 or false. The static Input methods forward to the
 * InputState that CurrentInstance finds.
 */
#include "engine/input/Input.h"

#include <utility>

#include "engine/core/Current.h"

namespace hearth {

namespace {
// The order must follow the Key enum, since KeyFromName and KeyName turn an index into a key and
// back. A new key needs its name here too, or its slot is a null pointer.
constexpr std::array<const char*, static_cast<size_t>(Key::Key_Count)> kKeyNames = {
    "Escape", "LeftShift", "L", "S", "W"};
}

std::optional<Key> KeyFromName(std::string_view name) {
  if (name == "Left Shift") return Key::Key_LeftShift;
  for (size_t i = 0; i < kKeyNames.size(); ++i)
    if (name == kKeyNames[i]) return static_cast<Key>(i);
  return std::nullopt;
}

const char* KeyName(Key key) {
  return kKeyNames[static_cast<size_t>(key)];
}

// Presses and releases are found by comparing with the last written state, so writing held twice
// in a row marks one press only.
void InputState::Write(ButtonState& s, bool held) {
  if (held && !s.pendingHeld) s.pendingDown = true;
  if (!held && s.pendingHeld) s.pendingUp = true;
  s.pendingHeld = held;
}

void InputState::Latch(ButtonState& s) {
  s.down = s.pendingDown;
  s.up = s.pendingUp;
  // A tap that starts and ends between two latches leaves pendingHeld false, yet pendingDown still
  // makes it held for one frame. That frame reads held, down and up all true, and the next reads
  // all false.
  s.held = s.pendingHeld || s.pendingDown;
  s.pendingDown = false;
  s.pendingUp = false;
}

void InputState::SetAxis(std::string_view name, float value) {
  auto it = pendingAxes_.find(name);
  if (it == pendingAxes_.end())
    pendingAxes_.emplace(std::string(name), value);
  else
    it->second = value;
}

void InputState::SetButton(std::string_view name, bool held) {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) it = buttons_.emplace(std::string(name), ButtonState{}).first;
  Write(it->second, held);
}

void InputState::SetKey(Key key, bool held) {
  Write(keys_[static_cast<size_t>(key)], held);
}

// Buttons and keys go through Write, so whatever was held reports a release after the next latch.
// Queued clicks stay.
void InputState::ReleaseAll() {
  for (auto& [name, value] : pendingAxes_) value = 0.0f;
  for (auto& [name, s] : buttons_) Write(s, false);
  for (auto& s : keys_) Write(s, false);
}

void InputState::Latch() {
  // Axes are copied and not reset: a value stays until it is written again.
  axes_ = pendingAxes_;
  for (auto& [name, s] : buttons_) Latch(s);
  for (auto& s : keys_) Latch(s);
  keyboardDown_ = std::exchange(pendingKeyboardDown_, {});
}

// Hands over the list and leaves it empty, so a click is delivered once.
std::vector<std::string> InputState::TakeClicks() {
  return std::exchange(clicks_, {});
}

float InputState::GetAxis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

bool InputState::GetButton(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.held;
}
bool InputState::GetButtonDown(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.down;
}
bool InputState::GetButtonUp(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.up;
}
bool InputState::GetKey(Key key) const {
  return keys_[static_cast<size_t>(key)].held;
}
bool InputState::GetKeyDown(Key key) const {
  return keys_[static_cast<size_t>(key)].down;
}
bool InputState::GetKeyUp(Key key) const {
  return keys_[static_cast<size_t>(key)].up;
}

float Input::GetAxis(std::string_view name) {
  return CurrentInstance<InputState>::Get().GetAxis(name);
}
bool Input::GetButton(std::string_view name) {
  return CurrentInstance<InputState>::Get().GetButton(name);
}
bool Input::GetButtonDown(std::string_view name) {
  return CurrentInstance<InputState>::Get().GetButtonDown(name);
}
bool Input::GetButtonUp(std::string_view name) {
  return CurrentInstance<InputState>::Get().GetButtonUp(name);
}
bool Input::GetKey(Key key) {
  return CurrentInstance<InputState>::Get().GetKey(key);
}
bool Input::GetKeyDown(Key key) {
  return CurrentInstance<InputState>::Get().GetKeyDown(key);
}
bool Input::GetKeyUp(Key key) {
  return CurrentInstance<InputState>::Get().GetKeyUp(key);
}
// The reference is to the state's own string, which the next latch overwrites; copy it to keep it
// longer.
const std::string& Input::GetKeyboardKeyDown() {
  return CurrentInstance<InputState>::Get().GetKeyboardKeyDown();
}
void Input::SetAxis(std::string_view name, float value) {
  CurrentInstance<InputState>::Get().SetAxis(name, value);
}
void Input::SetButton(std::string_view name, bool held) {
  CurrentInstance<InputState>::Get().SetButton(name, held);
}

}  // namespace hearth
