#include "scripts/level/EyeCutScene.h"

#include "engine/hub/Engine.h"
#include "engine/ui/Widgets.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"

namespace hearth {

namespace {
// Fill amount per second of game time: closed or open in about 1.7 s.
constexpr float kCoverSpeed = 0.6f;
}  // namespace

void EyeCutScene::Register(TypeBuilder<EyeCutScene>& t) {
  t.Field("GM", &EyeCutScene::GM)
      .Field("Fill_Images", &EyeCutScene::Fill_Images)
      .Field("SceneText", &EyeCutScene::SceneText)
      .Field("TextTime", &EyeCutScene::TextTime)
      .Wait()
      .Field("Statement", &EyeCutScene::Statement)
      .PlayerText();
}

// Runs only the first time the object is active: a later EyeBlinkCutScene
// shows the object again but nothing closes the covers a second time.
void EyeCutScene::Start() {
  SetActiveIfAssigned(SceneText, false, "EyeCutScene.SceneText");
  fillUp = true;
  Image* a = nullptr;
  Image* b = nullptr;
  if (!Covers(a, b)) return;
  a->SetFillAmount(0.0f);
  b->SetFillAmount(0.0f);
}

void EyeCutScene::Update() {
  Image* a = nullptr;
  Image* b = nullptr;
  if (!Covers(a, b)) return;
  // The fill amount clamps to 0..1, so the covers stop exactly closed and open.
  float step = kCoverSpeed * Time::GetDeltaTime();
  if (fillUp) {
    if (a->GetFillAmount() < 1.0f) {
      a->SetFillAmount(a->GetFillAmount() + step);
      b->SetFillAmount(b->GetFillAmount() + step);
    } else {
      StartSequence(EyeBlinkText());
    }
  }
  if (FillDown) {
    if (a->GetFillAmount() > 0.0f) {
      a->SetFillAmount(a->GetFillAmount() - step);
      b->SetFillAmount(b->GetFillAmount() - step);
    } else {
      FillDown = false;
      GetGameObject().SetActive(false);
    }
  }
}

bool EyeCutScene::Covers(Image*& first, Image*& second) {
  if (Fill_Images.size() >= 2) {
    first = Fill_Images[0].Get();
    second = Fill_Images[1].Get();
  }
  if (first && second) return true;
  if (!reported_) Debug::ContentError("EyeCutScene.Fill_Images needs two assigned covers");
  reported_ = true;
  return false;
}

Sequence EyeCutScene::EyeBlinkText() {
  // Cleared in the frame the covers close, so the caption starts once.
  fillUp = false;
  co_await Wait(1.0);
  if (Text* caption = Assigned(SceneText, "EyeCutScene.SceneText")) {
    caption->GetGameObject().SetActive(true);
    caption->SetText(Statement);
  }
  co_await Wait(TextTime);
  SetActiveIfAssigned(SceneText, false, "EyeCutScene.SceneText");
  co_await Wait(1.0);
  FillDown = true;
}

}  // namespace hearth
