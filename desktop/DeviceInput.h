// The keyboard, the mouse's look drag and a game controller, written into the
// engine's input state:
// - the keys the player gave the controls (engine/input/KeyBindings.h; by
//   default WASD and the arrow keys walk, Space jumps, Left Shift runs, Left
//   Ctrl is "Fire1"), the forward and back keys also the game's W and S keys;
// - Escape: the back key; L: the key of that name;
// - a drag that starts on no widget: "Mouse X" and "Mouse Y";
// - a controller: left stick to move, right stick to look, A jump, X fire,
//   left shoulder sprint, B / Back the back key.
// Buttons and keys are written as their events arrive, so a tap shorter than
// a frame still counts as pressed; axes are written once a frame.
#pragma once

#include <glm/vec2.hpp>
#include <optional>

#include "engine/input/Input.h"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace hearth::desktop {

// Reference pixels of drag per unit of "Mouse X" / "Mouse Y".
inline constexpr float kLookPixelsPerUnit = 10.0f;

struct AxisFrame {
  glm::vec2 keys{0.0f};       // -1..1, y forward
  glm::vec2 joystick{0.0f};   // the on-screen joystick, -1..1
  glm::vec2 stick{0.0f};      // a controller's left stick, -1..1
  glm::vec2 look{0.0f};       // the look drag in reference pixels, y down
  glm::vec2 lookStick{0.0f};  // a controller's right stick, -1..1
};

// The frame's "Horizontal", "Vertical", "Mouse X" and "Mouse Y" from all devices.
struct AxisValues {
  float horizontal = 0, vertical = 0, mouseX = 0, mouseY = 0;
};
AxisValues CombineAxes(const AxisFrame& frame);

class DeviceInput {
 public:
  DeviceInput() = default;
  ~DeviceInput();
  DeviceInput(const DeviceInput&) = delete;
  DeviceInput& operator=(const DeviceInput&) = delete;

  // Keys and controller buttons and (un)plugged controllers.
  void HandleEvent(const SDL_Event& event, InputState& input);
  // Reads the held keys and sticks and writes the axes.
  void WriteAxes(InputState& input, glm::vec2 lookReferencePixels,
                 std::optional<glm::vec2> joystick);
  bool HasController() const { return controller_ != nullptr; }
  // The controller's triggers, 0..1 (the car's throttle and brake).
  float GetThrottle() const;
  float GetBrake() const;

 private:
  void OpenController(int deviceIndex);
  SDL_GameController* controller_ = nullptr;
};

}  // namespace hearth::desktop
