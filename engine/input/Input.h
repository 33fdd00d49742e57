// Input state: the touch controls' virtual axes ("Horizontal", "Vertical",
// "Mouse X", "Mouse Y") and buttons ("Jump", "Sprint", "Fire1"), and the
// keyboard keys the game reads (Escape, Left Shift, L, S, W). Each button and
// key is held, pressed this frame, or released this frame.
//
// Contract: front ends (devices, the input script, on-screen controls) write
// the pending state at any time; the engine latches it at the start of each
// frame, so every script sees the same values for the whole frame.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyBindings.h"

namespace hearth {

enum class Key { Key_Escape, Key_LeftShift, Key_L, Key_S, Key_W, Key_Count };

// The virtual axes and buttons the game reads, as named in input scripts and content.
inline constexpr std::array<std::string_view, 4> kAxisNames = {"Horizontal", "Vertical",
                                                               "Mouse X", "Mouse Y"};
inline constexpr std::array<std::string_view, 3> kButtonNames = {"Jump", "Sprint", "Fire1"};

// "Escape", "LeftShift", "L", "S", "W" (also "Left Shift").
std::optional<Key> KeyFromName(std::string_view name);
const char* KeyName(Key key);

class InputState {
 public:
  // [SECTION] Writing (front ends)
  void SetAxis(std::string_view name, float value);
  void SetButton(std::string_view name, bool held);
  void SetKey(Key key, bool held);
  // A keyboard key went down (named as SDL names keys: "W", "Left Shift"),
  // whatever it does: the settings panel listens for the key to give a control.
  void NoteKeyboardKeyDown(std::string name) { pendingKeyboardDown_ = std::move(name); }
  // The keys the player gave the keyboard's controls (KeyBindings.h); the
  // hub sets them from the settings store at the start of every frame.
  void SetKeyMap(KeyMap map) { keyMap_ = std::move(map); }
  const KeyMap& GetKeyMap() const { return keyMap_; }
  // A click on the UI button at this object path, delivered in the next frame's input step.
  void QueueClick(std::string path) { clicks_.push_back(std::move(path)); }
  void ReleaseAll();
  // What the front end has written for the next latch (for recording a run).
  const std::map<std::string, float, std::less<>>& GetPendingAxes() const { return pendingAxes_; }
  const std::vector<std::string>& GetQueuedClicks() const { return clicks_; }

  // [SECTION] Latching (the engine, at the start of a frame)
  void Latch();
  std::vector<std::string> TakeClicks();

  // [SECTION] Reading (scripts)
  float GetAxis(std::string_view name) const;
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  bool GetKey(Key key) const;
  bool GetKeyDown(Key key) const;
  bool GetKeyUp(Key key) const;
  // The keyboard key that went down this frame (the last, if several), or "".
  const std::string& GetKeyboardKeyDown() const { return keyboardDown_; }

 private:
  struct ButtonState {
    bool pendingHeld = false;
    bool pendingDown = false;  // pressed since the last latch (even if released again)
    bool pendingUp = false;
    bool held = false;
    bool down = false;
    bool up = false;
  };
  static void Write(ButtonState& s, bool held);
  static void Latch(ButtonState& s);

  std::map<std::string, float, std::less<>> pendingAxes_;
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, ButtonState, std::less<>> buttons_;
  std::array<ButtonState, static_cast<size_t>(Key::Key_Count)> keys_{};
  std::vector<std::string> clicks_;
  KeyMap keyMap_;
  std::string pendingKeyboardDown_;
  std::string keyboardDown_;
};

// Script-facing reads of the current engine's input.
class Input {
 public:
  static float GetAxis(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  static const std::string& GetKeyboardKeyDown();
  // The touch controls write virtual axes and buttons through these.
  static void SetAxis(std::string_view name, float value);
  static void SetButton(std::string_view name, bool held);
};

// What a finger can slide: an input script's `slide` step sets the value of
// the first one on its target object (the UI's slider is one).
class Slidable {
 public:
  virtual ~Slidable() = default;
  // 0..1 along the slider; the slider clamps it.
  virtual void SetValue(float value) = 0;
};

}  // namespace hearth
