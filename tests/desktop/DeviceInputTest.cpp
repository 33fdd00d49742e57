/*
 * Tests how raw device input becomes game input, without opening a window. CombineAxes merges one
 * frame of axis readings into four values. Key events go through HandleEvent into an InputState,
 * and Latch then turns what has gathered into the state the game reads for that frame, so checks
 * come after a Latch.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "desktop/DeviceInput.h"

namespace hearth::desktop {
namespace {

TEST(DeviceInput, AxesFromEveryDeviceAddUpAndStayInRange) {
  struct Case {
    const char* what;
    AxisFrame frame;
    AxisValues expected;
  };
  // Walking axes are summed, then limited: 1 + 0.8 gives 1, and -1 + 0.25 gives -0.75. A drag
  // gives a tenth per pixel with y turned over, while the right stick is scaled by 1.5, keeps its
  // sign and may pass 1.
  const Case cases[] = {
      {"nothing held", {}, {0, 0, 0, 0}},
      {"keys forward and right", {{1, 1}}, {1, 1, 0, 0}},
      {"keys and joystick together still top out at 1", {{1, 0}, {0.8f, -0.5f}}, {1, -0.5f, 0, 0}},
      {"controller stick against the keys", {{-1, 0}, {}, {0.25f, 0}}, {-0.75f, 0, 0, 0}},
      {"a drag of 10 reference pixels right and down", {{}, {}, {}, {10, 10}}, {0, 0, 1, -1}},
      {"the right stick looks", {{}, {}, {}, {}, {1, -1}}, {0, 0, 1.5f, -1.5f}},
  };
  for (const Case& c : cases) {
    const AxisValues v = CombineAxes(c.frame);
    EXPECT_FLOAT_EQ(v.horizontal, c.expected.horizontal) << c.what;
    EXPECT_FLOAT_EQ(v.vertical, c.expected.vertical) << c.what;
    EXPECT_FLOAT_EQ(v.mouseX, c.expected.mouseX) << c.what;
    EXPECT_FLOAT_EQ(v.mouseY, c.expected.mouseY) << c.what;
  }
}

SDL_Event KeyEvent(SDL_Keycode key, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

TEST(DeviceInput, KeysMapToTheGameKeysAndVirtualButtons) {
  DeviceInput devices;
  InputState input;
  // One key can feed two names: left shift sets both the key itself and the Sprint button.
  devices.HandleEvent(KeyEvent(SDLK_LSHIFT, true), input);
  devices.HandleEvent(KeyEvent(SDLK_SPACE, true), input);
  devices.HandleEvent(KeyEvent(SDLK_l, true), input);
  devices.HandleEvent(KeyEvent(SDLK_LCTRL, true), input);
  input.Latch();
  EXPECT_TRUE(input.GetKeyDown(Key::Key_LeftShift));
  EXPECT_TRUE(input.GetButtonDown("Sprint"));
  EXPECT_TRUE(input.GetButtonDown("Jump"));
  EXPECT_TRUE(input.GetButtonDown("Fire1"));
  EXPECT_TRUE(input.GetKeyDown(Key::Key_L));
  EXPECT_FALSE(input.GetKey(Key::Key_Escape));

  // Held keys repeat as the system sends them: no new press.
  devices.HandleEvent(KeyEvent(SDLK_SPACE, true, true), input);
  input.Latch();
  EXPECT_TRUE(input.GetButton("Jump"));
  // A press counts as down only for the Latch that first sees it; later ones report it as held.
  EXPECT_FALSE(input.GetButtonDown("Jump"));
}

TEST(DeviceInput, ATapShorterThanAFrameStillCountsAsPressed) {
  DeviceInput devices;
  InputState input;
  devices.HandleEvent(KeyEvent(SDLK_ESCAPE, true), input);
  devices.HandleEvent(KeyEvent(SDLK_ESCAPE, false), input);
  // Press and release arrive before the same Latch, so both edges must be remembered. Keeping only
  // the last state would lose the tap.
  input.Latch();
  EXPECT_TRUE(input.GetKeyDown(Key::Key_Escape));
  EXPECT_TRUE(input.GetKeyUp(Key::Key_Escape));
  input.Latch();
  EXPECT_FALSE(input.GetKey(Key::Key_Escape));
}

}  // namespace
}  // namespace hearth::desktop
