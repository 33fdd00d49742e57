// CLManager: the level selection screen. Levels up to the saved progress can
// be chosen; later ones show a lock and refuse. The chosen level is stored
// under "Level" and the loading screen is entered.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class Text;

class CLManager : public Component {
 public:
  int levelID = 0;                  // "SavedLevel" when the scene started
  std::vector<Picture> levelIcons;  // per level, shown in the preview panel
  Picture lockImage;                // on the buttons of locked levels
  Ref<GameObject> levelCanvas;      // child i is the button of level i
  Ref<GameObject>
      SelectedLevel;  // the preview panel: an Image and an Animator with a "LevelOff" state
  int tempValue = 0;  // the last accepted selection; start uses it
  std::vector<std::string> Instructions;  // per level, the preview's description
  Ref<Text> InsText;

  static void Register(TypeBuilder<CLManager>& t);
  // The locks are marked as the scene loads too, so a picture of it drawn
  // before its first frame (under a full-screen ad) shows them.
  void Awake() override;
  void Start() override;
  void Update() override;

  void LevelSelect(int selectedLevel);
  // The argument is the button's and is ignored: the level started is tempValue.
  void GoStartLevel(int selectedLevel);
  void ChangeImage();
  void reset();
  // The screen's Back button: what the back key does.
  void Back();

 private:
  void ShowPreview(int level);
  void MarkLocks();
  static void MarkUnlockedAbove8(int level);

  std::string levelKey = "Level";
};

}  // namespace hearth
