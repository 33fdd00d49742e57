/*
 * Steps through the tutorial pages with one counter. Start and chaloOk each launch Aaa, which
 * reveals the counter's page in timed steps and shows the OK button last. That button leads back
 * to chaloOk, which moves on a page or, after the last, hands over to the manager.
 */
#include "scripts/dialogue/Tutorial.h"

#include "engine/hub/Engine.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"

namespace hearth {

void Tutorial::Register(TypeBuilder<Tutorial>& t) {
  t.Field("tt", &Tutorial::tt)
      .Field("OkButton", &Tutorial::OkButton)
      .Field("GM", &Tutorial::GM)
      .Op("chaloOk", &Tutorial::chaloOk);
}

// Runs when the panel first shows, at the end of the opening film.
void Tutorial::Start() {
  counter = 0;
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
  StartSequence(Aaa());
}

void Tutorial::chaloOk() {
  // With three pages, counters 0 and 1 move on and 2 hands over. The cast keeps an empty list at 0
  // < -1, which hands over at once.
  if (counter < static_cast<int>(tt.size()) - 1) {
    Ttutorial& page = tt[static_cast<size_t>(counter)];
    SetActiveIfAssigned(page.Arrow, false, "Tutorial.tt.Arrow");
    SetActiveIfAssigned(page.Text, false, "Tutorial.tt.Text");
    SetActiveIfAssigned(OkButton, false, "Tutorial.OkButton");
    ++counter;
    StartSequence(Aaa());
    return;
  }
  GameManager* gm = Assigned(GM, "Tutorial.GM (the scene's GameManager)");
  if (!gm) return;
  gm->LevelInstructions();
  SetActiveIfAssigned(gm->TutorialPanel, false, "GameManager.TutorialPanel");
}

Sequence Tutorial::Aaa() {
  // Copied so the waits below cannot shift the sequence to another page.
  int page = counter;
  co_await Wait(0.5f);
  // Looked up after every wait: the list is content and the page may be missing.
  auto show = [this, page](Ref<GameObject> Ttutorial::*part, const char* what) {
    if (Ttutorial* p = EntryAt(tt, page, "Tutorial.tt")) SetActiveIfAssigned(p->*part, true, what);
  };
  show(&Ttutorial::Image, "Tutorial.tt.Image");
  co_await Wait(0.5f);
  show(&Ttutorial::Arrow, "Tutorial.tt.Arrow");
  co_await Wait(0.5f);
  show(&Ttutorial::Text, "Tutorial.tt.Text");
  co_await Wait(2.0f);
  SetActiveIfAssigned(OkButton, true, "Tutorial.OkButton");
}

}  // namespace hearth
