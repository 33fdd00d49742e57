#include "scripts/frontend/ModeSelector.h"

#include "engine/hub/Engine.h"

namespace hearth {

void ModeSelector::Register(TypeBuilder<ModeSelector>& t) {
  t.Op("Story", &ModeSelector::Story).Op("Back", &ModeSelector::Back);
}

void ModeSelector::Start() {
  Time::SetTimeScale(1.0f);
}

void ModeSelector::Update() {
  // Pressed, not held: level selection sends players here while Escape is held,
  // and the same press must not send them straight on to the menu.
  if (Input::GetKeyDown(Key::Key_Escape)) Back();
}

void ModeSelector::Story() {
  SceneManager::LoadScene("LevelSelector");
}
void ModeSelector::Back() {
  SceneManager::LoadScene("MainMenu");
}

}  // namespace hearth
