/*
 * Feeds keyboard and game controller input into the engine's InputState by two paths. HandleEvent
 * writes key and button changes as their events arrive, while WriteAxes samples the held keys and
 * both sticks and merges them with the caller's look movement and on-screen joystick into four
 * axes. Both paths and the pedal getters share one controller, kept open until it is unplugged or
 * this object goes. Without one, sticks and pedals read as zero.
 */
#include "desktop/DeviceInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <string>

#include "engine/input/KeyBindings.h"

namespace hearth::desktop {

namespace {

constexpr float kStickDeadZone = 0.18f;

float StickValue(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  if (!pad) return 0.0f;
  // With a dead zone of 0.18, a reading of 0.59 gives (0.59 - 0.18) / 0.82 = 0.5. SDL's lowest
  // value, -32768, lands just past -1, which the clamp below catches.
  const float v = SDL_GameControllerGetAxis(pad, axis) / 32767.0f;
  if (std::abs(v) < kStickDeadZone) return 0.0f;
  // Rescale past the dead zone, so the stick still reaches full speed smoothly.
  return std::clamp((v - std::copysign(kStickDeadZone, v)) / (1.0f - kStickDeadZone), -1.0f, 1.0f);
}

}  // namespace

AxisValues CombineAxes(const AxisFrame& f) {
  // Clamped per component after summing, so a held key plus a full stick gives 1, not 2.
  const glm::vec2 move = glm::clamp(f.keys + f.joystick + f.stick, -1.0f, 1.0f);
  AxisValues v;
  v.horizontal = move.x;
  v.vertical = move.y;
  v.mouseX = f.look.x / kLookPixelsPerUnit + f.lookStick.x * 1.5f;
  // Look pixels grow downwards and are negated here; the stick was already flipped in WriteAxes.
  v.mouseY = -f.look.y / kLookPixelsPerUnit + f.lookStick.y * 1.5f;
  return v;
}

DeviceInput::~DeviceInput() {
  if (controller_) SDL_GameControllerClose(controller_);
}

void DeviceInput::OpenController(int deviceIndex) {
  // The first controller opened wins; others are ignored while it is held.
  if (controller_ || !SDL_IsGameController(deviceIndex)) return;
  controller_ = SDL_GameControllerOpen(deviceIndex);
}

void DeviceInput::HandleEvent(const SDL_Event& event, InputState& input) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.key.repeat) return;
      const bool held = event.type == SDL_KEYDOWN;
      // The player's keys: the controls they were given (KeyBindings).
      WriteKeyboardKey(input, SDL_GetKeyName(event.key.keysym.sym), held);
      return;
    }
    case SDL_CONTROLLERDEVICEADDED:
      OpenController(event.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      // A removal event carries an instance id, not the device index an added event has, so the
      // ids are compared.
      if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) ==
                             event.cdevice.which) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        // An unplugged pad sends no button releases, so what it held would stay down.
        input.ReleaseAll();
      }
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool held = event.type == SDL_CONTROLLERBUTTONDOWN;
      switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          input.SetButton("Jump", held);
          break;
        case SDL_CONTROLLER_BUTTON_X:
          input.SetButton("Fire1", held);
          break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
          input.SetButton("Sprint", held);
          input.SetKey(Key::Key_LeftShift, held);
          break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
          input.SetKey(Key::Key_Escape, held);
          break;
        default:
          break;
      }
      return;
    }
    default:
      return;
  }
}

void DeviceInput::WriteAxes(InputState& input, glm::vec2 lookReferencePixels,
                            std::optional<glm::vec2> joystick) {
  // SDL owns this array and updates it as events are pumped, so poll events first.
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  auto held = [keys](std::string_view name) {
    const SDL_Scancode code = SDL_GetScancodeFromName(std::string(name).c_str());
    return code != SDL_SCANCODE_UNKNOWN && keys[code];
  };
  AxisFrame f;
  f.keys = KeyboardAxes(input.GetKeyMap(), held);
  if (joystick) f.joystick = *joystick;
  f.stick = {StickValue(controller_, SDL_CONTROLLER_AXIS_LEFTX),
             -StickValue(controller_, SDL_CONTROLLER_AXIS_LEFTY)};
  f.look = lookReferencePixels;
  f.lookStick = {StickValue(controller_, SDL_CONTROLLER_AXIS_RIGHTX),
                 -StickValue(controller_, SDL_CONTROLLER_AXIS_RIGHTY)};
  const AxisValues v = CombineAxes(f);
  input.SetAxis("Horizontal", v.horizontal);
  input.SetAxis("Vertical", v.vertical);
  input.SetAxis("Mouse X", v.mouseX);
  input.SetAxis("Mouse Y", v.mouseY);
}

float DeviceInput::GetThrottle() const {
  // SDL triggers rest at 0 and reach 32767, giving 0 to 1 with no dead zone.
  return controller_
             ? SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) / 32767.0f
             : 0.0f;
}

float DeviceInput::GetBrake() const {
  return controller_
             ? SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_TRIGGERLEFT) / 32767.0f
             : 0.0f;
}

}  // namespace hearth::desktop
