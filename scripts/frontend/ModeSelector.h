// ModeSelector: the small chooser of the "ModeSelection" scene, between the
// main menu and level selection. The back key returns to the menu.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class ModeSelector : public Component {
 public:
  static void Register(TypeBuilder<ModeSelector>& t);
  void Start() override;
  void Update() override;

  // On to level selection.
  void Story();
  // Back to the main menu.
  void Back();
};

}  // namespace hearth
