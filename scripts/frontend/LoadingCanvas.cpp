#include "scripts/frontend/LoadingCanvas.h"

#include "engine/hub/Engine.h"
#include "engine/ui/Widgets.h"

namespace hearth {

void LoadingCanvas::Register(TypeBuilder<LoadingCanvas>& t) {
  t.Field("ThisCanvas", &LoadingCanvas::ThisCanvas)
      .Field("MainCanvas", &LoadingCanvas::MainCanvas)
      .Field("FillImage", &LoadingCanvas::FillImage);
}

void LoadingCanvas::Start() {
  FillImage->SetFillAmount(0.0f);
  Time::SetTimeScale(1.0f);
  MainCanvas->SetActive(false);
}

void LoadingCanvas::Update() {
  Image& bar = *FillImage;
  if (bar.GetFillAmount() < 1.0f) {
    bar.SetFillAmount(bar.GetFillAmount() + Time::GetDeltaTime() * 0.12f);
  } else {
    // Full: the cover gives way, and the bar starts again (the cycle repeats while this stays
    // active).
    ThisCanvas->SetActive(false);
    MainCanvas->SetActive(true);
    bar.SetFillAmount(0.0f);
  }
}

}  // namespace hearth
