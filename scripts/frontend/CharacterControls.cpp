/*
 * Carries a control-scheme choice through two steps that share value and the GameManager's panels.
 * ControlsChange hides the control sets, records the scheme and opens its page; Tutorial closes
 * the pages and shows the set that value points to. In between, no set from AllControls is left on
 * by this code.
 */
#include "scripts/frontend/CharacterControls.h"

#include "engine/hub/Engine.h"
#include "engine/ui/Widgets.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"

namespace hearth {

void CharacterControls::Register(TypeBuilder<CharacterControls>& t) {
  t.Field("Setting", &CharacterControls::Setting)
      .Field("AllControls", &CharacterControls::AllControls)
      .Field("Controls", &CharacterControls::Controls)
      .Field("GM", &CharacterControls::GM)
      .Field("value", &CharacterControls::value)
      .Op("SettingPopUp", &CharacterControls::SettingPopUp)
      .Op("ControlsChange", &CharacterControls::ControlsChange)
      .Op("Tutorial", &CharacterControls::Tutorial);
}

void CharacterControls::Start() {
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
}

void CharacterControls::SettingPopUp() {
  GameManager* gm = Assigned(GM, "CharacterControls.GM (the scene's GameManager)");
  if (!gm) return;
  SetActiveIfAssigned(gm->PopupCanvas, true, "GameManager.PopupCanvas");
  SetActiveIfAssigned(gm->Setting, true, "GameManager.Setting");
}

void CharacterControls::ControlsChange(int ControlValue) {
  SetAllActive(AllControls, false, "CharacterControls.AllControls");
  // The choice is stored before the GameManager is looked up, so it is kept even when the scene
  // has none and the page cannot be shown.
  Settings::SetInt("C_Num", ControlValue);
  value = ControlValue;
  GameManager* gm = Assigned(GM, "CharacterControls.GM (the scene's GameManager)");
  if (!gm) return;
  if (GameObject* pages = Assigned(gm->ControlsTutorial, "GameManager.ControlsTutorial")) {
    pages->SetActive(true);
    if (GameObject* page = pages->GetChild(ControlValue)) page->SetActive(true);
  }
  SetActiveIfAssigned(gm->Setting, false, "GameManager.Setting");
}

void CharacterControls::Tutorial() {
  GameManager* gm = Assigned(GM, "CharacterControls.GM (the scene's GameManager)");
  if (!gm) return;
  SetActiveIfAssigned(gm->PopupCanvas, false, "GameManager.PopupCanvas");
  GameObject* pages = Assigned(gm->ControlsTutorial, "GameManager.ControlsTutorial");
  if (pages) pages->SetActive(false);
  if (GameObject* set = ObjectAt(Controls, value, "CharacterControls.Controls"))
    set->SetActive(true);
  // Each page is switched off as well as its parent. Otherwise, after scheme 0 and then scheme 2,
  // opening the parent again would show both pages, since ControlsChange only switches pages on.
  if (pages)
    for (int i = 0; i < 3; ++i)
      if (GameObject* page = pages->GetChild(i)) page->SetActive(false);
}

}  // namespace hearth
