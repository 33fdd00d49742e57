// EscapeButton: the button the Escape key presses while it shows, as players
// expect of a desktop game: the pause button in play, a panel's Resume, Back
// or Close while the panel shows. The press is a click on the button, taken
// at the next frame's input step. The key presses at most one button a frame,
// and only one a tap would reach (nothing drawn over it), so under a panel the
// pause button stays put and the panel's own button answers.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class EscapeButton : public Component {
 public:
  void Update() override;
  static void Register(TypeBuilder<EscapeButton>& t);
};

}  // namespace hearth
