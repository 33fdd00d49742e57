// CharacterControls: the control-scheme choice in the gameplay scene's
// settings pop-up. Choosing a scheme stores it under "C_Num", hides every
// control set and shows that scheme's explanation page; confirming the page
// shows the chosen set. The level controller reads "C_Num" at the next scene
// start; until then the sets it re-shows are those of the scheme stored when
// the scene started.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class GameManager;

class CharacterControls : public Component {
 public:
  Ref<GameObject> Setting;                   // kept; the operations use GameManager.Setting
  std::vector<Ref<GameObject>> AllControls;  // every on-screen control set
  std::vector<Ref<GameObject>> Controls;     // the control set of each scheme
  Ref<GameManager> GM;                       // found at start
  int value = 0;                             // the scheme chosen last in this scene

  static void Register(TypeBuilder<CharacterControls>& t);
  void Start() override;

  void SettingPopUp();
  void ControlsChange(int ControlValue);
  void Tutorial();
};

}  // namespace hearth
