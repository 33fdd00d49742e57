/*
 * Runs the level menu from one stored number, "SavedLevel": a level is open while its index is no
 * higher than that. LevelSelect stores an accepted choice, keeps it in tempValue and fills the
 * preview panel, at once or through a delayed ChangeImage. GoStartLevel then works from tempValue,
 * so the last accepted selection decides which level is loaded.
 */
#include "scripts/frontend/CLManager.h"

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "engine/services/Application.h"
#include "engine/ui/Widgets.h"

namespace hearth {

void CLManager::Register(TypeBuilder<CLManager>& t) {
  t.Field("levelID", &CLManager::levelID)
      .Field("levelIcons", &CLManager::levelIcons)
      .Field("lockImage", &CLManager::lockImage)
      .Field("levelCanvas", &CLManager::levelCanvas)
      .Field("SelectedLevel", &CLManager::SelectedLevel)
      .Field("tempValue", &CLManager::tempValue)
      .Field("Instructions", &CLManager::Instructions)
      .PlayerText()
      .Field("InsText", &CLManager::InsText)
      .Op("LevelSelect", &CLManager::LevelSelect)
      .Op("GoStartLevel", &CLManager::GoStartLevel)
      .Op("ChangeImage", &CLManager::ChangeImage)
      .Op("reset", &CLManager::reset)
      .Op("Back", &CLManager::Back);
}

void CLManager::Awake() {
  if (levelCanvas.Get()) MarkLocks();
}

void CLManager::Start() {
  levelID = Settings::GetInt("SavedLevel");
  Time::SetTimeScale(1.0f);
  if (!levelCanvas.Get()) {
    Debug::ContentError("CLManager has no levelCanvas");
    return;
  }
  MarkLocks();
}

// The callers check levelCanvas first, as it is used here without a test. Buttons are only ever
// locked, never opened again, so running this from both Awake and Start gives the same result.
// With 3 saved, children 0 to 3 are skipped and child 4 onwards gets the lock.
void CLManager::MarkLocks() {
  GameObject* canvas = levelCanvas.Get();
  for (int i = 0; i < canvas->GetChildCount(); ++i) {
    if (Settings::GetInt("SavedLevel") >= i) continue;
    GameObject* button = canvas->GetChild(i);
    if (Image* image = button->GetComponent<Image>()) image->picture = lockImage;
    if (Button* b = button->GetComponent<Button>()) b->interactable = false;
  }
}

void CLManager::Update() {
  // Held, not pressed: the load is requested again each frame until the scene changes.
  if (Input::GetKey(Key::Key_Escape)) Back();
}

void CLManager::Back() {
  SceneManager::LoadScene("ModeSelection");
}

void CLManager::MarkUnlockedAbove8(int level) {
  if (level > 8) {
    Settings::SetInt("Unlocked", 1);
    Settings::SetInt("Unlocked1", 1);
  }
}

void CLManager::ShowPreview(int level) {
  GameObject* panel = SelectedLevel.Get();
  if (!panel) return;
  // Both lists must reach the level before either is used, so a picture never appears beside
  // another level's text. With 10 icons and 8 descriptions, level 8 is refused and the panel keeps
  // what it showed.
  if (level < 0 || level >= static_cast<int>(levelIcons.size()) ||
      level >= static_cast<int>(Instructions.size())) {
    Debug::ContentError("CLManager has no picture or description for level " +
                        std::to_string(level) + " (levelIcons " +
                        std::to_string(levelIcons.size()) + ", Instructions " +
                        std::to_string(Instructions.size()) + ")");
    return;
  }
  if (Image* image = panel->GetComponent<Image>())
    image->picture = levelIcons[static_cast<size_t>(level)];
  InsText->SetText(Instructions[static_cast<size_t>(level)]);
}

void CLManager::LevelSelect(int selectedLevel) {
  if (Settings::GetInt("SavedLevel") < selectedLevel) {
    Debug::Log("Level is Locked");
  } else {
    Settings::SetInt(levelKey, selectedLevel);
    // Set before the Invoke below because ChangeImage takes no argument and reads tempValue when
    // it runs. If a second level is chosen within the half second, the pending call shows that
    // newer one.
    tempValue = selectedLevel;
    GameObject* panel = SelectedLevel.Get();
    if (!panel) {
      Debug::ContentError("CLManager has no SelectedLevel preview panel");
    } else if (panel->IsActiveSelf()) {
      // The old picture stays while "LevelOff" plays; the new one follows half a second later.
      if (Animator* anim = panel->GetComponent<Animator>()) anim->Play("LevelOff");
      Invoke("ChangeImage", 0.5);
    } else {
      panel->SetActive(true);
      ShowPreview(selectedLevel);
    }
  }
  MarkUnlockedAbove8(selectedLevel);
}

void CLManager::ChangeImage() {
  ShowPreview(tempValue);
}

void CLManager::GoStartLevel(int /*selectedLevel*/) {
  // Without an earlier selection this is the field's starting value, 0 unless the scene data sets
  // another. The lock is tested again for that reason, and the level is stored before the loading
  // scene is requested.
  int t = tempValue;
  if (Settings::GetInt("SavedLevel") < t) {
    Debug::Log("Level is Locked");
  } else {
    Settings::SetInt(levelKey, t);
    SceneManager::LoadScene("Loading");
  }
  MarkUnlockedAbove8(t);
}

void CLManager::reset() {
  Settings::DeleteAll();
  SceneManager::LoadScene("LevelSlector");
}

}  // namespace hearth
