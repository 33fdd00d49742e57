// MainMenu: the main menu. Play leads to level selection, rate-us opens the
// game's store page, reset clears all progress, and the back key or the exit
// button asks before quitting.
#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class Canvas;
class Camera;
class Button;

class MainMenu : public Component {
 public:
  Ref<Canvas>
      MainCanvas;  // the menu; its CanvasGroup is not interactable while the exit panel is open
  Ref<Canvas> ExitCanvas;  // the exit confirmation, inactive at start
  Ref<hearth::Camera> MainCamera;
  SoundClip clicksound;
  Ref<Button> Play;

  static void Register(TypeBuilder<MainMenu>& t);
  void Start() override;
  void Update() override;

  void PlayLevel();
  void ShowExitCanvas();
  void NOExit();
  void YesExit();
  void RateUs();
  void Reset();

 private:
  void SetMenuInteractable(bool interactable);
};

}  // namespace hearth
