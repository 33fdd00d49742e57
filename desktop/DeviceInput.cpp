/*
 * Turns SDL's events and polled device state into the engine's input by two paths. HandleEvent
 * passes presses and releases on as they arrive and keeps at most one controller open; WriteAxes
 * samples held keys and sticks, gathers them in an AxisFrame and has CombineAxes merge them into
 * four axes. Both paths and the trigger readers share controller_, and without one the sticks and
 * triggers read 0. SDL's events must be pumped before WriteAxes, as the keyboard state changes
 * only then.
 */
#include "desktop/DeviceInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

namespace hearth::desktop {

namespace {

constexpr float kStickDeadZone = 0.18f;

float StickValue(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  if (!pad) return 0.0f;
  // SDL axes run from -32768 to 32767, so a full push left comes out just under -1; the clamp
  // below trims it.
  const float v = SDL_GameControllerGetAxis(pad, axis) / 32767.0f;
  // Drift near the centre counts as rest. Past it, 0.59 becomes (0.59 - 0.18) / 0.82 = 0.5.
  if (std::abs(v) < kStickDeadZone) return 0.0f;
  // Rescale past the dead zone, so the stick still reaches full speed smoothly.
  return std::clamp((v - std::copysign(kStickDeadZone, v)) / (1.0f - kStickDeadZone), -1.0f, 1.0f);
}

std::optional<Key> GameKeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
      return Key::Key_Escape;
    case SDLK_LSHIFT:
      return Key::Key_LeftShift;
    case SDLK_l:
      return Key::Key_L;
    case SDLK_s:
      return Key::Key_S;
    case SDLK_w:
      return Key::Key_W;
    default:
      return std::nullopt;
  }
}

// Left Shift is in this table and in GameKeyOf, so HandleEvent asks both; null means the key
// drives no button.
const char* ButtonOfKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_SPACE:
      return "Jump";
    case SDLK_LSHIFT:
      return "Sprint";
    case SDLK_LCTRL:
      return "Fire1";
    default:
      return nullptr;
  }
}

}  // namespace

AxisValues CombineAxes(const AxisFrame& f) {
  // Devices add up and each component is then limited: W with the stick fully forward gives 1, not
  // 2.
  const glm::vec2 move = glm::clamp(f.keys + f.joystick + f.stick, -1.0f, 1.0f);
  AxisValues v;
  v.horizontal = move.x;
  v.vertical = move.y;
  // Unlike movement, look is not clamped: a 25 pixel drag gives 2.5, and a full stick adds 1.5 on
  // each call.
  v.mouseX = f.look.x / kLookPixelsPerUnit + f.lookStick.x * 1.5f;
  // Only the drag is flipped here; WriteAxes has already turned the stick's y up.
  v.mouseY = -f.look.y / kLookPixelsPerUnit + f.lookStick.y * 1.5f;
  return v;
}

DeviceInput::~DeviceInput() {
  if (controller_) SDL_GameControllerClose(controller_);
}

void DeviceInput::OpenController(int deviceIndex) {
  if (controller_ || !SDL_IsGameController(deviceIndex)) return;
  controller_ = SDL_GameControllerOpen(deviceIndex);
}

void DeviceInput::HandleEvent(const SDL_Event& event, InputState& input) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.key.repeat) return;
      const bool held = event.type == SDL_KEYDOWN;
      const SDL_Keycode key = event.key.keysym.sym;
      if (auto gameKey = GameKeyOf(key)) input.SetKey(*gameKey, held);
      if (const char* button = ButtonOfKey(key)) input.SetButton(button, held);
      return;
    }
    case SDL_CONTROLLERDEVICEADDED:
      OpenController(event.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      // On removal `which` is an instance id, while on arrival it is a device index, so ids are
      // compared here; another controller's removal changes nothing.
      if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) ==
                             event.cdevice.which) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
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
  // Scancodes name key positions, so WASD keeps its place on other layouts, whereas HandleEvent's
  // keycodes follow the letters.
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  auto held = [keys](SDL_Scancode a, SDL_Scancode b) { return keys[a] || keys[b]; };
  AxisFrame f;
  f.keys.x = static_cast<float>(held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT)) -
             static_cast<float>(held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT));
  f.keys.y = static_cast<float>(held(SDL_SCANCODE_W, SDL_SCANCODE_UP)) -
             static_cast<float>(held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN));
  if (joystick) f.joystick = *joystick;
  // SDL's stick y grows downwards; negated, forward is positive.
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

// Triggers run from 0 to 32767, so there is no sign to handle, and no dead zone is applied.
float DeviceInput::GetThrottle() const {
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
