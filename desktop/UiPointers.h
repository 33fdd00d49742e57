// What the mouse and fingers do to the UI. Each pointer (the mouse, or one
// finger) that goes down over a widget is held by it until it goes up:
// - a button: a click is queued (InputState::QueueClick) when the pointer
//   goes up still over the button; the engine's input step then checks that
//   the button responds (active, interactable, every canvas group above it);
// - a scrollbar: its value follows the pointer along the bar;
// - a joystick (a Joystick component's area): the pointer drives its two axes;
// - a car's pedal or steering wheel (Dashboard.h): held, or dragged to steer;
// - nothing: the drag turns the view ("Mouse X" / "Mouse Y").
//
// Contract: hits are the widgets drawn last frame, in drawing order (the last
// is on top); call SetHits once per frame after drawing, and the pointer calls
// between frames.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "desktop/Dashboard.h"
#include "desktop/UiLayout.h"
#include "engine/core/Ref.h"

namespace hearth {
class Button;
class Engine;
class GameObject;
class InputState;
class Scrollbar;
}  // namespace hearth

namespace hearth::desktop {

// A widget area drawn this frame.
struct UiHit {
  UiRect rect;
  Handle object;     // the object whose graphic was drawn
  Handle button;     // the Button it belongs to (its own or a parent's), or empty
  Handle scrollbar;  // the Scrollbar it belongs to, or empty
  Handle joystick;   // the object of the Joystick whose area it is, or empty
  float joystickRadius = 0.0f;  // window pixels to full deflection; 0: half the smaller side
  Handle vehicle;    // the VehicleController whose control this is, or empty
  DashPart dashPart = DashPart::DashPart_None;
  std::string buttonPath;  // path of the button's object, for the click
  bool vertical = false;   // scrollbar direction bottom_to_top
  float handleSize = 0.2f;
  bool blocks = true;  // visible: it catches the pointer instead of what lies below
};

// The pointer id of the mouse; fingers use their SDL finger ids.
inline constexpr long long kMousePointer = -1;

struct JoystickDrive {
  glm::vec2 centre{0.0f};  // window pixels
  float radius = 1.0f;     // window pixels for full deflection
  glm::vec2 value{0.0f};   // -1..1 each, y up
};

class UiPointers {
 public:
  void SetHits(std::vector<UiHit> hits) { hits_ = std::move(hits); }
  const std::vector<UiHit>& GetHits() const { return hits_; }

  // True when the UI took the pointer (it went down over a widget that blocks).
  bool PointerDown(long long id, glm::vec2 at, InputState& input);
  void PointerMove(long long id, glm::vec2 at, InputState& input);
  void PointerUp(long long id, glm::vec2 at, InputState& input);
  // Drops every held pointer without clicks (window lost focus, an ad covered the game).
  void CancelAll();

  // The look drag collected since the last call, in window pixels (y down).
  glm::vec2 TakeLookDelta();
  bool IsLooking() const;
  // The button under a held pointer, for the pressed look.
  bool IsPressed(Handle button) const;
  // The joystick's deflection while a pointer holds it.
  std::optional<JoystickDrive> GetJoystick(Handle joystick) const;
  // Every joystick a pointer holds (its object) with its deflection, once each.
  std::vector<std::pair<Handle, glm::vec2>> GetHeldJoysticks() const;
  // Every car whose dashboard was drawn, with what the pointers hold on it.
  std::vector<DashboardRequest> GetDashboardRequests() const;

  // The topmost blocking hit at `at`, or nullptr.
  const UiHit* HitTest(glm::vec2 at) const;

 private:
  struct Held {
    enum Kind {
      Kind_Look,
      Kind_Button,
      Kind_Scrollbar,
      Kind_Joystick,
      Kind_Dashboard
    } kind = Kind_Look;
    UiHit hit;
    glm::vec2 last{0.0f};
    glm::vec2 grab{0.0f};  // where the pointer went down (the steering wheel's drag)
  };
  void DragScrollbar(const Held& held, glm::vec2 at);
  const UiHit* FindCurrent(const UiHit& hit) const;

  std::vector<UiHit> hits_;
  std::map<long long, Held> held_;
  glm::vec2 look_{0.0f};
};

// What the held joysticks send this frame, summed by axis.
struct JoystickAxes {
  std::optional<glm::vec2> move;  // "Horizontal", "Vertical" (none: no joystick sends them)
  glm::vec2 look{0.0f};           // "Mouse X", "Mouse Y"
};

// Hands each Joystick its deflection (the held ones) or lets it go (those in
// `driven` that are no longer held), and sums what they send by axis.
// `driven` is the list of joysticks held last frame, updated.
JoystickAxes DriveJoysticks(Engine& engine, const UiPointers& pointers, std::vector<Handle>& driven);

// The value (0..1) of a scrollbar of `handleSize` inside `rect` that puts the
// handle's centre at `at`.
float ScrollbarValueAt(const UiRect& rect, bool vertical, float handleSize, glm::vec2 at);

}  // namespace hearth::desktop
