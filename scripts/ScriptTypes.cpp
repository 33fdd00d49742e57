/*
 * Enters the game's script component classes in the shared Registry, each under a string name. The
 * single function fetches the registry once and makes one call per class, grouped by the area of
 * the game they serve. Classes such as ChatBox and AdvertisementManager describe their fields and
 * operations in a static Register of their own, so this code holds only the list of types and
 * names. No call uses the result of another.
 */
#include "scripts/ScriptTypes.h"

#include "engine/core/Registry.h"
#include "scripts/ads/AdUnits.h"
#include "scripts/ads/AdvertisementManager.h"
#include "scripts/dialogue/ChatBox.h"
#include "scripts/dialogue/L1Statements.h"
#include "scripts/dialogue/PickMe.h"
#include "scripts/dialogue/T_Text.h"
#include "scripts/frontend/SettingsPanel.h"
#include "scripts/dialogue/Tutorial.h"
#include "scripts/doors/DoorManager.h"
#include "scripts/doors/InsideDoor.h"
#include "scripts/doors/OutsideDoor.h"
#include "scripts/doors/ShoppingDoor.h"
#include "scripts/family/DogWalk.h"
#include "scripts/family/HideMe.h"
#include "scripts/family/NavMeshTest.h"
#include "scripts/family/OtherDestinations.h"
#include "scripts/family/OtherPositions.h"
#include "scripts/family/RandomAnims.h"
#include "scripts/family/RestaurantOrder.h"
#include "scripts/family/SitPlayer.h"
#include "scripts/frontend/CLManager.h"
#include "scripts/frontend/CharacterControls.h"
#include "scripts/frontend/LoadingCanvas.h"
#include "scripts/frontend/LoadingScript.h"
#include "scripts/frontend/MainMenu.h"
#include "scripts/frontend/CreditsScreen.h"
#include "scripts/frontend/ModeSelector.h"
#include "scripts/level/CLProgress.h"
#include "scripts/level/CutSceneCamera.h"
#include "scripts/level/CutScenes.h"
#include "scripts/level/EyeCutScene.h"
#include "scripts/level/GameManager.h"
#include "scripts/level/Quest.h"
#include "scripts/level/SidePlayers.h"
#include "scripts/level/Success.h"
#include "scripts/level/SuccessBanner.h"
#include "scripts/player/MoveMouse.h"
#include "scripts/player/PlayerAnimationC.h"
#include "scripts/player/PlayerControl.h"
#include "scripts/player/PlayerInputControllerC.h"
#include "scripts/player/PlayerMove.h"
#include "scripts/player/PlayerRotate.h"
#include "scripts/player/CameraStart.h"
#include "scripts/player/RPGCamera.h"
#include "scripts/player/SeeThrough.h"
#include "scripts/player/Sprint.h"
#include "scripts/tasks/CarDesign.h"
#include "scripts/tasks/CarPlayer.h"
#include "scripts/tasks/CatchMe.h"
#include "scripts/tasks/ChairBack.h"
#include "scripts/tasks/Checkpoint.h"
#include "scripts/tasks/DropSchool.h"
#include "scripts/tasks/EnableButton.h"
#include "scripts/tasks/FailFootball.h"
#include "scripts/tasks/FootBall.h"
#include "scripts/tasks/KitchenTask.h"
#include "scripts/tasks/LevelFinisher.h"
#include "scripts/tasks/NextDestination.h"
#include "scripts/tasks/PerformTask.h"
#include "scripts/tasks/PickKids.h"
#include "scripts/tasks/PickTray.h"
#include "scripts/tasks/PlayGame.h"
#include "scripts/tasks/Reference.h"
#include "scripts/tasks/SafaiProgram.h"
#include "scripts/tasks/SitHere.h"

namespace hearth {

// A new component class needs two edits here: its header among the includes, because the template
// argument must be a declared type, and a Register call in the body. Nothing in this function
// gathers types by itself, so a class without a call still compiles but is not registered here.
void RegisterScriptTypes() {
  // Held by reference so that the calls below fill the registry that Get() returns, not a local
  // copy.
  Registry& r = Registry::Get();
  // Level control.
  r.Register<GameManager>("GameManager");
  // The template argument selects the C++ class and the string is the name it is registered under.
  // The compiler checks the first but not the second, so a misspelled string still builds.
  // Throughout this list the string equals the class name; when a class is renamed, its string has
  // to be considered separately, since content that uses the old name would not follow.
  r.Register<Quest>("Quest");
  r.Register<SidePlayers>("SidePlayers");
  r.Register<EyeCutScene>("EyeCutScene");
  r.Register<CutScenes>("CutScenes");
  r.Register<CutSceneCamera>("CutSceneCamera");
  r.Register<CLProgress>("CLProgress");
  r.Register<Success>("Success");
  r.Register<SuccessBanner>("SuccessBanner");
  // The front end.
  r.Register<CharacterControls>("CharacterControls");
  r.Register<CLManager>("CLManager");
  r.Register<LoadingScript>("LoadingScript");
  r.Register<LoadingCanvas>("LoadingCanvas");
  r.Register<ModeSelector>("ModeSelector");
  r.Register<CreditsScreen>("CreditsScreen");
  r.Register<SettingsPanel>("SettingsPanel");
  // AdvertisementManager has an operation with this same name. That one belongs to its own class
  // and is listed in that class's Register, so the two entries are separate.
  r.Register<MainMenu>("MainMenu");
  // The player character.
  r.Register<PlayerMove>("PlayerMove");
  r.Register<PlayerInputControllerC>("PlayerInputControllerC");
  r.Register<PlayerControl>("PlayerControl");
  r.Register<PlayerRotate>("PlayerRotate");
  r.Register<Sprint>("Sprint");
  r.Register<MoveMouse>("MoveMouse");
  r.Register<PlayerAnimationC>("PlayerAnimationC");
  r.Register<CameraStart>("CameraStart");
  r.Register<RPGCamera>("RPGCamera");
  r.Register<SeeThrough>("SeeThrough");
  // The other family members.
  r.Register<NavMeshTest>("NavMeshTest");
  r.Register<OtherPositions>("OtherPositions");
  r.Register<OtherDestinations>("OtherDestinations");
  r.Register<DogWalk>("DogWalk");
  r.Register<RestaurantOrder>("RestaurantOrder");
  r.Register<RandomAnims>("RandomAnims");
  r.Register<SitPlayer>("SitPlayer");
  r.Register<HideMe>("HideMe");
  // Dialogue and narration.
  r.Register<Tutorial>("Tutorial");
  r.Register<T_Text>("T_Text");
  // ChatBox finds GameManager and NavMeshTest by C++ type, not by the strings given here, so
  // changing one of those strings does not affect its lookups.
  r.Register<ChatBox>("ChatBox");
  r.Register<L1Statements>("L1Statements");
  r.Register<PickMe>("PickMe");
  // Doors.
  r.Register<DoorManager>("DoorManager");
  r.Register<InsideDoor>("InsideDoor");
  r.Register<OutsideDoor>("OutsideDoor");
  r.Register<ShoppingDoor>("ShoppingDoor");
  // Level tasks.
  r.Register<CarPlayer>("CarPlayer");
  r.Register<PerformTask>("PerformTask");
  r.Register<KitchenTask>("KitchenTask");
  r.Register<PickTray>("PickTray");
  r.Register<SafaiProgram>("SafaiProgram");
  r.Register<SitHere>("SitHere");
  r.Register<ChairBack>("ChairBack");
  r.Register<CarDesign>("CarDesign");
  r.Register<PickKids>("PickKids");
  r.Register<DropSchool>("DropSchool");
  r.Register<CatchMe>("CatchMe");
  r.Register<FootBall>("FootBall");
  r.Register<PlayGame>("PlayGame");
  r.Register<FailFootball>("FailFootball");
  r.Register<Checkpoint>("Checkpoint");
  r.Register<NextDestination>("NextDestination");
  r.Register<LevelFinisher>("LevelFinisher");
  r.Register<Reference>("Reference");
  r.Register<EnableButton>("EnableButton");
  // Advertising.
  r.Register<AdvertisementManager>("AdvertisementManager");
  // The Register of AdUnits is empty, so the type brings no fields or operations with it. Its
  // identifiers are static members that AdvertisementManager reads without an instance.
  r.Register<AdUnits>("AdUnits");
}

}  // namespace hearth
