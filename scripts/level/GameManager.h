// GameManager: the level controller of the gameplay scene, the hub every
// gameplay script reaches through its field GM. At scene start it reads the
// level and the control scheme from the settings store, activates that
// level's zone and objects, sets the level up (who is controlled, the mother
// and daughter variants, the car), and opens the level with the overlay fade,
// the opening film (level 0) and the typed instructions. During play it shows
// and hides the control sets and fades the screen.
#pragma once

#include <string>
#include <vector>

#include "engine/animation/Face.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class Canvas;
class Image;
class Text;

class GameManager : public Component {
 public:
  // The extra objects one level switches on when it starts; an entry may be empty.
  struct LevelOns {
    std::vector<Ref<GameObject>> LevelEnables;
    static void RegisterRecord(RecordBuilder<LevelOns>& r);
    static const char* RecordName() { return "GameManager.LevelOns"; }
  };

  Ref<GameObject> References;    // carries SidePlayers, CutScenes, OtherDestinations, ChatBox
  std::vector<LevelOns> Le_Ons;  // per level
  std::vector<Ref<GameObject>> levelPosition;  // per level: the controlled member's start marker
  std::vector<Ref<GameObject>> LevelZones;     // per level; car levels: first child = parking
  Ref<GameObject> MainCamera;                  // carries RPGCamera
  Ref<GameObject> CarCamera;
  Ref<GameObject> Car;  // vehicle controller, rigid body and CarPlayer
  Ref<GameObject> SuccessFailCam;
  std::vector<Ref<GameObject>> SelectedRoom;  // kept for the scene; nothing reads it
  bool tutorialSeen = false;                  // kept; nothing reads it
  Ref<GameObject> TutorialPanel;
  int Level = 0;                  // from the store at scene start, then fixed
  int RunCount = 0;               // children caught in the catch game
  Ref<GameObject> PlayerControl;  // carries the PlayerControl component
  SoundClip Click;
  std::vector<Ref<GameObject>> Sister;  // daughter variants: entries 0 and 1
  std::vector<Ref<GameObject>> Mom;     // mother variants: entry 1
  std::vector<Material> CarMats;        // car paints: entries 0 and 1
  Ref<GameObject> CarBody;              // its MeshRenderer's entry 6 is the paint
  Ref<GameObject> EyeCutScene;          // carries the EyeCutScene component
  std::vector<Ref<GameObject>> PlayModeGUI;
  std::vector<Ref<GameObject>> CarGUI;
  std::vector<Ref<GameObject>> CharacterGUI;
  Ref<Image> f_Image;  // full-screen fade; its object carries a CanvasGroup
  Ref<GameObject> CarInButton;
  Ref<Image> StartView;  // opening overlay; its object carries a CanvasGroup
  Ref<Text> StatementText;
  Ref<GameObject> OkButton;
  Ref<Canvas> DriveCanvas;  // the car's dashboard
  Ref<GameObject> Map;      // carries the Minimap
  Ref<Text> InfoText;
  Ref<Text> WinEndText;
  std::vector<Ref<GameObject>> Controls;  // one control set per control scheme
  Ref<GameObject> ControlsTutorial;       // children 0..2: the schemes' explanation pages
  int ControlNumber = 0;                  // from the store ("C_Num") at scene start
  Ref<GameObject> Joystick;
  Ref<Canvas> PopupCanvas;  // the popup layer; its object is switched on and off
  Ref<GameObject> Instruction;
  Ref<GameObject> Win;
  Ref<GameObject> Loose;
  Ref<GameObject> RateUs;  // kept; nothing reads it
  Ref<GameObject> Pause;
  Ref<GameObject> Info;
  Ref<GameObject> WinEnd;
  Ref<GameObject> Setting;
  Ref<GameObject> Father;
  Ref<GameObject> Mother;  // replaced by a variant from Mom in some levels
  Ref<GameObject> Son;
  Ref<GameObject> Daughter;  // replaced by a variant from Sister in some levels
  // The controlled member's running toggle, shared by every controller; reset
  // at every start of the gameplay scene and flipped by PlayerControl.RunFast.
  static bool Run;
  Ref<Image> BannerImage;

  static constexpr int kLevelCount = 20;
  // CatchKids completes the level on this catch.
  static constexpr int kCatchesToWin = 2;

  static void Register(TypeBuilder<GameManager>& t);
  void Start() override;

  // [SECTION] Control sets
  void GuiOn();
  void GuiOff();
  void CarControls();
  void CharacterControls();
  void ButtonClick();

  // [SECTION] Level setup
  void LevelRequirement();
  void FatherPlayer();
  void MotherPlayer();
  void SonPlayer();
  void DaughterPlayer();
  void LevelPositions();
  void PlayerCar();
  void StartLevel();
  void Paint1();
  void Paint2();

  // [SECTION] Intro, instructions and fades
  void LetsView();
  void LevelInstructions();
  void StartOk();
  void LevelInfo();
  void InfoOk();
  void ImageFade();
  void EyeBlinkCutScene(std::string statement, float time);

  // [SECTION] Level outcome, pause and navigation
  void LevelComplete();
  void failLevel();
  void LevelFail();
  // The catch game: the second child caught completes the level.
  void CatchKids();
  void PauseMenu();
  void Resume();
  void Restart();
  void Home();
  void NextLevel();
  void HomeSuccess();
  void AdsCode();
  void rateUs();
  void PromoLinkA();
  void PromoLinkB();
  void PromoLinkC();
  // The L key completes the level (every frame it is held); after all per-frame work.
  void LateUpdate() override;
  // Leaving the scene: the level-complete banner gives way to the top banner again.
  void OnDestroy() override;

 private:
  bool IsLevelKnown() const { return Level >= 0 && Level < kLevelCount; }
  void MakePlayer(Ref<GameObject> GameManager::*member, const char* name);
  void WearFaces(Expression e, bool memberOnly);
  void Paint(int paint);
  void EnableOtherDestinations();
  Sequence ViewRoutine();
  Sequence Instructions();
  Sequence fading();
  Sequence unFading();
  Sequence FadeSteps(float from, float step);
  Sequence LevelSuccessful();
  Sequence LevelFailed();
  void SaveProgress();

  bool reportedNoAudio_ = false;
};

}  // namespace hearth
