/*
 * Turns who is on the football pitch into what the player sees. The physics callbacks record the
 * ball and the player in two flags, and the per-frame update reads them to show or hide the pass
 * panel, the order line and the direction hints. The player's own stay steps also switch the view
 * over to the game through the GameManager. Leaving clears the ball's flag alone, so once the
 * player has come, the ball decides. Both paths share one report flag, so a missing reference is
 * not reported again every frame or physics step.
 */
#include "scripts/tasks/PlayGame.h"

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "engine/scenes/LevelChain.h"
#include "engine/ui/Widgets.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"
#include "scripts/player/PlayerControl.h"
#include "scripts/tasks/FootBall.h"
#include "engine/text/Catalogue.h"

namespace hearth {

void PlayGame::Register(TypeBuilder<PlayGame>& t) {
  t.Field("Controls", &PlayGame::Controls)
      .Needed()
      .Field("GM", &PlayGame::GM)
      .Field("ft", &PlayGame::ft)
      .Needed()
      .Objective("pitch")
      // On the pitch the pass controls show, and the ball's game can be played out.
      .OnReached([](PlayGame& c, LevelChain& chain) { chain.Reach(c.ft, "PlayGame.ft"); });
}

void PlayGame::Start() {
  playerIn = false;
  ballIn = false;
  // The search replaces whatever the content put into GM, and every later use tests the result for
  // null.
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
}

void PlayGame::Update() {
  GameObject* controls = Controls.Get();
  // This return comes before the line and the hints are touched, so they keep their last state
  // while the panel is hidden.
  if (!(ballIn && playerIn)) {
    if (controls) controls->SetActive(false);
    return;
  }
  FootBall* ball = ft.Get();
  if (!controls || !ball) {
    if (!reportedPitch_) {
      Assigned(Controls, "PlayGame.Controls");
      Assigned(ft, "PlayGame.ft");
    }
    reportedPitch_ = true;
    if (controls) controls->SetActive(true);
    return;
  }
  controls->SetActive(true);
  // One answer drives the text and both hints, so they cannot disagree: the daughter's turn shows
  // Left and hides Right, the son's the reverse.
  bool daughter = FootBall::DaughterAsked(ball->count);
  if (Text* line = ball->Ins.Get())
    // TRANSLATORS: the football game's order over the pitch, one short line.
    line->SetText(daughter ? Tr("Pass the Ball to Your Daughter")
                           // TRANSLATORS: the football game's order over the pitch, one short line.
                           : Tr("Pass the Ball to Your Son"));
  if (GameObject* left = ball->Left.Get()) left->SetActive(daughter);
  if (GameObject* right = ball->Right.Get()) right->SetActive(!daughter);
}

void PlayGame::OnTriggerStay(GameObject& other) {
  if (other.CompareTag("FootBall")) ballIn = true;
  if (other.CompareTag("Player")) PlayerOnPitch();
}

void PlayGame::OnTriggerExit(GameObject& other) {
  // The player leaving keeps playerIn: only the ball's comings and goings count.
  if (other.CompareTag("FootBall")) ballIn = false;
}

// Repeated on every physics step the player stays on the pitch.
void PlayGame::PlayerOnPitch() {
  // Set before the manager is looked up, so Update can show the panel even when GM is missing.
  playerIn = true;
  GameManager* gm = GM.Get();
  if (!gm) {
    if (!reportedPitch_) Assigned(GM, "PlayGame.GM");
    reportedPitch_ = true;
    return;
  }
  if (GameObject* camera = gm->MainCamera.Get()) camera->SetActive(false);
  gm->GuiOff();
  if (!gm->PlayModeGUI.empty() && gm->PlayModeGUI[0].Get()) gm->PlayModeGUI[0]->SetActive(true);
  // A Level outside the list gives no zone instead of a bad index: with 3 zones, -1 and 3 both
  // skip the view step.
  GameObject* zone = gm->Level >= 0 && gm->Level < static_cast<int>(gm->LevelZones.size())
                         ? gm->LevelZones[static_cast<size_t>(gm->Level)].Get()
                         : nullptr;
  if (GameObject* view = zone ? zone->GetChild(0) : nullptr) view->SetActive(true);
  auto* slider = gm->PlayerControl.Get() ? gm->PlayerControl->GetComponent<hearth::PlayerControl>()
                                         : nullptr;
  if (slider) slider->abc();
  auto* mother = gm->Mother.Get() ? gm->Mother->GetComponent<Animator>() : nullptr;
  if (mother) mother->SetApplyRootMotion(false);
  if (!reportedPitch_ && !(zone && zone->GetChild(0) && slider && mother)) {
    // The flag is set before the three tests, yet they all still run, so one pass names each
    // missing part.
    reportedPitch_ = true;
    if (!zone || !zone->GetChild(0))
      Debug::ContentError("the current level zone has no first child (the football view)");
    if (!slider) Debug::ContentError("GameManager.PlayerControl carries no PlayerControl");
    if (!mother) Debug::ContentError("GameManager.Mother carries no Animator");
  }
}

}  // namespace hearth
