/*
 * Plays the opening film as one sequence: it swaps the game camera and parents for the sleeping
 * figures, waits, and hands over to play behind the controller's fade. The fade runs as a sequence
 * of its own, so the waits here must keep the swap inside its opaque stretch.
 */
#include "scripts/level/CutScenes.h"

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "engine/ui/Widgets.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"
#include "scripts/level/SidePlayers.h"

namespace hearth {

void CutScenes::Register(TypeBuilder<CutScenes>& t) {
  t.Field("GM", &CutScenes::GM).Op("StartCutScene", &CutScenes::StartCutScene);
}

void CutScenes::StartCutScene() {
  StartSequence(StartingScene());
}

Sequence CutScenes::StartingScene() {
  GameManager* gm = Assigned(GM, "CutScenes.GM");
  if (!gm) co_return;
  SetActiveIfAssigned(gm->MainCamera, false, "GameManager.MainCamera");
  SetActiveIfAssigned(gm->Father, false, "GameManager.Father");
  SetActiveIfAssigned(gm->Mother, false, "GameManager.Mother");
  if (auto* side = ComponentOn<SidePlayers>(Assigned(gm->References, "GameManager.References"),
                                            "SidePlayers")) {
    SetActiveIfAssigned(side->BedDaughter, true, "SidePlayers.BedDaughter");
    SetActiveIfAssigned(side->BedSon, true, "SidePlayers.BedSon");
    if (auto* sleeper =
            ComponentOn<Animator>(Assigned(side->BedFather, "SidePlayers.BedFather"), "Animator"))
      sleeper->SetBool("moveSleep", true);
  }
  co_await Wait(18.0);
  // Looked up again after each wait, because the controller may be gone by the time the sequence
  // resumes.
  if (!(gm = Assigned(GM, "CutScenes.GM"))) co_return;
  gm->ImageFade();
  // The fade is opaque from its 20th frame on: the swap below happens behind it.
  co_await Wait(1.0);
  if (!(gm = Assigned(GM, "CutScenes.GM"))) co_return;
  if (GameObject* zone = ObjectAt(gm->LevelZones, gm->Level, "GameManager.LevelZones"))
    if (GameObject* film = zone->GetChild(0)) Destroy(*film);
  SetActiveIfAssigned(gm->MainCamera, true, "GameManager.MainCamera");
  // StartLevel shows Daughter and puts her on the start marker; DaughterPlayer then makes her
  // CurrentPlayer and the camera's target.
  gm->StartLevel();
  gm->DaughterPlayer();
  co_await Wait(1.0);
  if (!(gm = Assigned(GM, "CutScenes.GM"))) co_return;
  SetActiveIfAssigned(gm->PopupCanvas, true, "GameManager.PopupCanvas");
  SetActiveIfAssigned(gm->TutorialPanel, true, "GameManager.TutorialPanel");
}

}  // namespace hearth
