// CreditsScreen: the way to the "Credits" scene and back. On the main menu's
// Credits button, Open goes there; in the credits scene (escapeBack on),
// Back and the back key (Escape) return to the main menu.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class CreditsScreen : public Component {
 public:
  bool escapeBack = false;

  static void Register(TypeBuilder<CreditsScreen>& t);
  void Update() override;

  void Open();
  void Back();
};

}  // namespace hearth
