/*
 * Moves between the menu and the credits by scene loads; escapeBack is off by default, so a copy
 * on the menu leaves Escape alone.
 */
#include "scripts/frontend/CreditsScreen.h"

#include "engine/hub/Engine.h"

namespace hearth {

void CreditsScreen::Register(TypeBuilder<CreditsScreen>& t) {
  t.Field("escapeBack", &CreditsScreen::escapeBack)
      .Op("Open", &CreditsScreen::Open)
      .Op("Back", &CreditsScreen::Back);
}

void CreditsScreen::Update() {
  if (escapeBack && Input::GetKeyDown(Key::Key_Escape)) Back();
}

void CreditsScreen::Open() {
  SceneManager::LoadScene("Credits");
}

void CreditsScreen::Back() {
  SceneManager::LoadScene("MainMenu");
}

}  // namespace hearth
