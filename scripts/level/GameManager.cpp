/*
 * Runs a level from scene start to its end panel. Start reads the stored level number, switches
 * the zones and applies that level's row of a constant table, which picks family variants, the
 * controlled member and the car's state. Sequences then drive what takes time: the overlay, the
 * typed instructions, the fades, and the win and loss panels. Level, the family references and
 * PlayerControl's CurrentPlayer are shared state, so a variant must be chosen before it becomes
 * the player, and the player before it is placed.
 */
#include "scripts/level/GameManager.h"

#include <string>

#include "engine/hub/Engine.h"
#include "engine/render/CameraDrop.h"
#include "engine/render/Render.h"
#include "engine/scenes/LevelChain.h"
#include "engine/services/Application.h"
#include "engine/services/Handheld.h"
#include "engine/services/Minimap.h"
#include "engine/ui/Widgets.h"
#include "scripts/ads/AdUnits.h"
#include "scripts/ads/AdvertisementManager.h"
#include "scripts/dialogue/TypeWriter.h"
#include "scripts/family/OtherDestinations.h"
#include "scripts/level/CLProgress.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/CutScenes.h"
#include "scripts/level/EyeCutScene.h"
#include "scripts/level/Quest.h"
#include "scripts/level/SidePlayers.h"
#include "scripts/player/PlayerAnimationC.h"
#include "scripts/player/PlayerControl.h"
#include "scripts/player/PlayerInputControllerC.h"
#include "scripts/player/PlayerMove.h"
#include "scripts/player/RPGCamera.h"
#include "scripts/tasks/CarPlayer.h"

namespace hearth {

// Static, so it does not belong to one scene's controller; Start sets it back to false for each
// level.
bool GameManager::Run = false;

namespace {

// [SECTION] The level setup table
enum class Controlled { Controlled_None, Controlled_Mother, Controlled_Daughter };
// Unchanged leaves the car as the scene has it, Parked copies the place of the level zone's first
// child onto it, and Deactivated switches the object off.
enum class CarSetup { CarSetup_Unchanged, CarSetup_Parked, CarSetup_Deactivated };

// One level's setup, applied in the column order. A variant of -1 leaves the
// field as it is.
struct LevelSetup {
  int mom;     // entry of Mom that becomes Mother
  int sister;  // entry of Sister that becomes Daughter
  Controlled player;
  CarSetup car;
  bool carEntry;      // the car's get-in zone (CarPlayer.SitPlayer) is activated
  bool paint2;        // the car body gets CarMats entry 1
  bool destinations;  // OtherDestinations sends the others to their places now
};

constexpr Controlled kNone = Controlled::Controlled_None;
constexpr Controlled kMother = Controlled::Controlled_Mother;
constexpr Controlled kDaughter = Controlled::Controlled_Daughter;
constexpr CarSetup kSame = CarSetup::CarSetup_Unchanged;
constexpr CarSetup kParked = CarSetup::CarSetup_Parked;
constexpr CarSetup kCarOff = CarSetup::CarSetup_Deactivated;

// Level 0 takes its daughter variant in the bed step and gets its controlled
// member from the opening film; levels 12 and 13 send the others walking only
// once the instructions are acknowledged (StartOk).
constexpr LevelSetup kLevelSetup[GameManager::kLevelCount] = {
    /* 0 */ {-1, -1, kNone, kSame, false, false, false},
    /* 1 */ {-1, 0, kMother, kSame, false, false, true},
    /* 2 */ {-1, 1, kDaughter, kSame, false, false, true},
    /* 3 */ {-1, -1, kMother, kCarOff, false, false, false},
    /* 4 */ {-1, 1, kDaughter, kParked, true, false, false},
    /* 5 */ {-1, -1, kMother, kSame, false, false, false},
    /* 6 */ {1, 1, kMother, kSame, false, false, true},
    /* 7 */ {1, 1, kMother, kSame, false, false, false},
    /* 8 */ {1, 1, kMother, kParked, false, false, true},
    /* 9 */ {1, 1, kDaughter, kParked, true, false, true},
    /* 10 */ {1, 1, kMother, kParked, false, false, true},
    /* 11 */ {1, 1, kMother, kParked, true, false, false},
    /* 12 */ {1, 1, kMother, kParked, false, false, false},
    /* 13 */ {1, 1, kMother, kParked, true, false, false},
    /* 14 */ {1, 1, kMother, kParked, false, false, true},
    /* 15 */ {1, 1, kMother, kParked, false, false, false},
    /* 16 */ {1, 1, kMother, kParked, false, false, false},
    /* 17 */ {1, 1, kMother, kParked, false, false, false},
    /* 18 */ {1, 1, kMother, kParked, true, true, false},
    /* 19 */ {1, 1, kMother, kParked, false, true, false},
};

// The canvas group of a fade image, or nullptr (reported) when it has none.
CanvasGroup* FadeGroup(const Ref<Image>& image, const char* what) {
  Image* i = Assigned(image, what);
  return i ? ComponentOn<CanvasGroup>(&i->GetGameObject(), "CanvasGroup") : nullptr;
}

// Copies position and rotation only, so the moved object keeps its own scale and parent.
void CopyPlace(GameObject& who, const GameObject& place) {
  who.GetTransform().SetPosition(place.GetTransform().GetPosition());
  who.GetTransform().SetRotation(place.GetTransform().GetRotation());
}

}  // namespace

void GameManager::LevelOns::RegisterRecord(RecordBuilder<LevelOns>& r) {
  r.Field("LevelEnables", &LevelOns::LevelEnables);
}

void GameManager::Register(TypeBuilder<GameManager>& t) {
  t.Field("References", &GameManager::References)
      .Field("Le_Ons", &GameManager::Le_Ons)
      .PerLevel()
      .Field("levelPosition", &GameManager::levelPosition)
      .PerLevel()
      .Field("LevelZones", &GameManager::LevelZones)
      .PerLevel()
      .Field("MainCamera", &GameManager::MainCamera)
      .Field("CarCamera", &GameManager::CarCamera)
      .Field("Car", &GameManager::Car)
      .Field("SuccessFailCam", &GameManager::SuccessFailCam)
      .Field("SelectedRoom", &GameManager::SelectedRoom)
      .Field("tutorialSeen", &GameManager::tutorialSeen)
      .Field("TutorialPanel", &GameManager::TutorialPanel)
      .Field("Level", &GameManager::Level)
      .Field("RunCount", &GameManager::RunCount)
      .Field("PlayerControl", &GameManager::PlayerControl)
      .Field("Click", &GameManager::Click)
      .Field("Sister", &GameManager::Sister)
      .Field("Mom", &GameManager::Mom)
      .Field("CarMats", &GameManager::CarMats)
      .Field("CarBody", &GameManager::CarBody)
      .Field("EyeCutScene", &GameManager::EyeCutScene)
      .Field("PlayModeGUI", &GameManager::PlayModeGUI)
      .Field("CarGUI", &GameManager::CarGUI)
      .Field("CharacterGUI", &GameManager::CharacterGUI)
      .Field("f_Image", &GameManager::f_Image)
      .Field("CarInButton", &GameManager::CarInButton)
      .Field("StartView", &GameManager::StartView)
      .Field("StatementText", &GameManager::StatementText)
      .Field("OkButton", &GameManager::OkButton)
      .Field("DriveCanvas", &GameManager::DriveCanvas)
      .Field("Map", &GameManager::Map)
      .Field("InfoText", &GameManager::InfoText)
      .Field("WinEndText", &GameManager::WinEndText)
      .Field("Controls", &GameManager::Controls)
      .Field("ControlsTutorial", &GameManager::ControlsTutorial)
      .Field("ControlNumber", &GameManager::ControlNumber)
      .Field("Joystick", &GameManager::Joystick)
      .Field("PopupCanvas", &GameManager::PopupCanvas)
      .Field("Instruction", &GameManager::Instruction)
      .Field("Win", &GameManager::Win)
      .Field("Loose", &GameManager::Loose)
      .Field("RateUs", &GameManager::RateUs)
      .Field("Pause", &GameManager::Pause)
      .Field("Info", &GameManager::Info)
      .Field("WinEnd", &GameManager::WinEnd)
      .Field("Setting", &GameManager::Setting)
      .Field("Father", &GameManager::Father)
      .Field("Mother", &GameManager::Mother)
      .Field("Son", &GameManager::Son)
      .Field("Daughter", &GameManager::Daughter)
      .Field("BannerImage", &GameManager::BannerImage)
      .Op("GuiOn", &GameManager::GuiOn)
      .Op("GuiOff", &GameManager::GuiOff)
      .Op("CarControls", &GameManager::CarControls)
      .Op("CharacterControls", &GameManager::CharacterControls)
      .Op("ButtonClick", &GameManager::ButtonClick)
      .Op("LevelRequirement", &GameManager::LevelRequirement)
      .Op("FatherPlayer", &GameManager::FatherPlayer)
      .Op("MotherPlayer", &GameManager::MotherPlayer)
      .Op("SonPlayer", &GameManager::SonPlayer)
      .Op("DaughterPlayer", &GameManager::DaughterPlayer)
      .Op("LevelPositions", &GameManager::LevelPositions)
      .Op("PlayerCar", &GameManager::PlayerCar)
      .Op("StartLevel", &GameManager::StartLevel)
      .Op("Paint1", &GameManager::Paint1)
      .Op("Paint2", &GameManager::Paint2)
      .Op("LetsView", &GameManager::LetsView)
      .Op("LevelInstructions", &GameManager::LevelInstructions)
      .Op("StartOk", &GameManager::StartOk)
      .Op("LevelInfo", &GameManager::LevelInfo)
      .Op("InfoOk", &GameManager::InfoOk)
      .Op("ImageFade", &GameManager::ImageFade)
      .Op("LevelComplete", &GameManager::LevelComplete)
      .Op("failLevel", &GameManager::failLevel)
      .Op("LevelFail", &GameManager::LevelFail)
      .Op("CatchKids", &GameManager::CatchKids)
      .Op("PauseMenu", &GameManager::PauseMenu)
      .Op("Resume", &GameManager::Resume)
      .Op("Restart", &GameManager::Restart)
      .Op("Home", &GameManager::Home)
      .Op("NextLevel", &GameManager::NextLevel)
      .Op("HomeSuccess", &GameManager::HomeSuccess)
      .Op("AdsCode", &GameManager::AdsCode)
      .Op("rateUs", &GameManager::rateUs)
      .Op("PromoLinkA", &GameManager::PromoLinkA)
      .Op("PromoLinkB", &GameManager::PromoLinkB)
      .Op("PromoLinkC", &GameManager::PromoLinkC)
      // Each level's chain starts at its zone and start marker, with the
      // level's extra objects and, where the setup opens it, the car's get-in zone.
      .ChainLevels(kLevelCount, [](GameManager& gm, LevelChain& chain) {
        const size_t level = static_cast<size_t>(chain.GetLevel());
        // The content lists may be shorter than the level count, so each one is checked before it
        // is indexed; a level beyond a list's end simply adds nothing to its chain.
        if (level < gm.LevelZones.size())
          chain.Zone(gm.LevelZones[level].Get(), "GameManager.LevelZones");
        if (level < gm.levelPosition.size()) chain.StartAt(gm.levelPosition[level].Get());
        if (level < gm.Le_Ons.size())
          chain.Reach(gm.Le_Ons[level].LevelEnables, "GameManager.Le_Ons");
        // Follows the same table column as LevelRequirement, so the chain and the running level
        // agree: level 4 reaches the get-in zone, level 8 does not.
        if (kLevelSetup[level].carEntry)
          if (GameObject* car = gm.Car.Get())
            if (const auto* drive = car->GetComponent<CarPlayer>())
              chain.Reach(drive->SitPlayer, "the level setup's get-in zone (CarPlayer.SitPlayer)");
      });
}

// Scene start: the level is built in the frame the scene starts, before any
// task script's first Update reads it.
void GameManager::Start() {
  // The end panels and the pause menu set the time scale to 0, and Restart and Home load a scene
  // without raising it, so a level sets it to 1 itself.
  Time::SetTimeScale(1.0f);
  Level = Settings::GetInt("Level");
  ControlNumber = Settings::GetInt("C_Num");
  LetsView();
  Run = false;
  GuiOff();
  // Only the zone whose index equals Level stays on. At level 3, entry 3 is activated and the
  // others are switched off; a Level outside the list switches them all off.
  for (size_t i = 0; i < LevelZones.size(); ++i) {
    if (GameObject* zone = LevelZones[i].Get())
      zone->SetActive(static_cast<int>(i) == Level);
    else
      Debug::ContentError("GameManager.LevelZones[" + std::to_string(i) + "] is not assigned");
  }
  // Tested after the overlay has started and the zones are switched, so an unknown level still
  // clears the overlay and shows no zone. Beyond this point Level is a valid row of kLevelSetup.
  if (!IsLevelKnown()) {
    Debug::ContentError("the stored Level " + std::to_string(Level) +
                        " is outside 0 to 19: no level is started");
    return;
  }
  // The extras are only ever switched on here. An empty entry is skipped without a report, unlike
  // an empty zone above.
  if (LevelOns* ons = EntryAt(Le_Ons, Level, "GameManager.Le_Ons"))
    for (const Ref<GameObject>& extra : ons->LevelEnables)
      if (GameObject* object = extra.Get()) object->SetActive(true);
  // Must run before the film starts, since it picks the Daughter variant that StartLevel later
  // shows.
  LevelRequirement();
  if (Level == 0) {
    // The tutorial starts the instructions after its last page (LevelInstructions).
    if (auto* film =
            ComponentOn<CutScenes>(Assigned(References, "GameManager.References"), "CutScenes"))
      film->StartCutScene();
  } else {
    StartSequence(Instructions());
  }
}

// [SECTION] Control sets

void GameManager::GuiOn() {
  SetAllActive(PlayModeGUI, true, "GameManager.PlayModeGUI");
}

void GameManager::GuiOff() {
  SetAllActive(PlayModeGUI, false, "GameManager.PlayModeGUI");
}

// Adds the car's controls and dashboard without hiding CharacterGUI; CharacterControls likewise
// leaves the CarGUI list alone and turns off only the dashboard canvas.
void GameManager::CarControls() {
  SetAllActive(CarGUI, true, "GameManager.CarGUI");
  if (Canvas* dashboard = Assigned(DriveCanvas, "GameManager.DriveCanvas"))
    dashboard->SetEnabled(true);
}

void GameManager::CharacterControls() {
  SetAllActive(CharacterGUI, true, "GameManager.CharacterGUI");
  if (Canvas* dashboard = Assigned(DriveCanvas, "GameManager.DriveCanvas"))
    dashboard->SetEnabled(false);
}

void GameManager::ButtonClick() {
  PlayKeyClick(*this, Click, reportedNoAudio_);
}

// [SECTION] Level setup

void GameManager::LevelRequirement() {
  // Start has already checked this, but the method is also a registered op, and the table below is
  // indexed without a further test.
  if (!IsLevelKnown()) {
    Debug::ContentError("GameManager.LevelRequirement: no setup for level " +
                        std::to_string(Level));
    return;
  }
  // On level 0 the whole family is shown in bed. The film later hides the daughter's bed figure
  // through StartLevel, once the real Daughter takes her place.
  if (Level == 0) {
    if (auto* side = ComponentOn<SidePlayers>(Assigned(References, "GameManager.References"),
                                              "SidePlayers")) {
      SetActiveIfAssigned(side->BedDaughter, true, "SidePlayers.BedDaughter");
      SetActiveIfAssigned(side->BedMother, true, "SidePlayers.BedMother");
      SetActiveIfAssigned(side->BedFather, true, "SidePlayers.BedFather");
      SetActiveIfAssigned(side->BedSon, true, "SidePlayers.BedSon");
    }
    if (GameObject* variant = ObjectAt(Sister, 0, "GameManager.Sister")) Daughter = variant;
  }
  const LevelSetup& row = kLevelSetup[Level];
  // Variants are swapped before a member is made the player, because MotherPlayer and
  // DaughterPlayer act on whatever the fields hold at that moment. At level 9, Daughter becomes
  // Sister[1] and that object is then activated and controlled. The swap itself activates nothing.
  if (row.mom >= 0)
    if (GameObject* variant = ObjectAt(Mom, row.mom, "GameManager.Mom")) Mother = variant;
  if (row.sister >= 0)
    if (GameObject* variant = ObjectAt(Sister, row.sister, "GameManager.Sister"))
      Daughter = variant;
  if (row.player == kMother) MotherPlayer();
  if (row.player == kDaughter) DaughterPlayer();
  if (row.car == kCarOff) SetActiveIfAssigned(Car, false, "GameManager.Car");
  // The parking marker is the first child of the level's zone, so the order of the zone's children
  // matters: level 4 parks the car on child 0 of LevelZones[4]. Without a car, zone or marker the
  // car stays where it is.
  if (row.car == kParked) {
    GameObject* car = Assigned(Car, "GameManager.Car");
    GameObject* zone = ObjectAt(LevelZones, Level, "GameManager.LevelZones");
    if (GameObject* parking = zone ? zone->GetChild(0) : nullptr; car && parking)
      CopyPlace(*car, *parking);
  }
  // Rows 4, 9, 11, 13 and 18 open the get-in zone. In the other rows it is left as the scene has
  // it, not switched off.
  if (row.carEntry)
    if (auto* car = ComponentOn<CarPlayer>(Assigned(Car, "GameManager.Car"), "CarPlayer"))
      SetActiveIfAssigned(car->SitPlayer, true, "CarPlayer.SitPlayer");
  if (row.paint2) Paint2();
  if (row.destinations) EnableOtherDestinations();
  // Last, because it moves PlayerControl.CurrentPlayer, which MotherPlayer or DaughterPlayer has
  // set above.
  LevelPositions();
}

// Shared body of the four member ops. The pointer to member is read at call time, so a variant
// swapped in by LevelRequirement is the one used, and `name` lets the report say which field is
// empty. Each missing component is reported and the remaining steps still run. A member controlled
// earlier is not released: its tag and enabled components stay as they are.
void GameManager::MakePlayer(Ref<GameObject> GameManager::*member, const char* name) {
  GameObject* x = Assigned(this->*member, name);
  if (!x) return;
  x->SetActive(true);
  x->SetTag("Player");
  // Qualified with the namespace because the field PlayerControl hides the class of the same name
  // inside this class.
  if (auto* control = ComponentOn<hearth::PlayerControl>(
          Assigned(PlayerControl, "GameManager.PlayerControl"), "PlayerControl"))
    control->CurrentPlayer = Ref<GameObject>(x);
  if (auto* camera =
          ComponentOn<RPGCamera>(Assigned(MainCamera, "GameManager.MainCamera"), "RPGCamera"))
    camera->target = Ref<GameObject>(x);
  if (auto* move = ComponentOn<PlayerMove>(x, "PlayerMove")) move->SetEnabled(true);
  if (auto* input = ComponentOn<PlayerInputControllerC>(x, "PlayerInputControllerC"))
    input->SetEnabled(true);
  if (auto* anim = ComponentOn<PlayerAnimationC>(x, "PlayerAnimationC")) anim->SetEnabled(true);
}

void GameManager::FatherPlayer() {
  MakePlayer(&GameManager::Father, "GameManager.Father");
}
void GameManager::MotherPlayer() {
  MakePlayer(&GameManager::Mother, "GameManager.Mother");
}
void GameManager::SonPlayer() {
  MakePlayer(&GameManager::Son, "GameManager.Son");
}
void GameManager::DaughterPlayer() {
  MakePlayer(&GameManager::Daughter, "GameManager.Daughter");
}

// Puts the controlled member on the level's start marker and points the minimap at it. A missing
// marker leaves the member in place but still sets the minimap; without a controlled member
// neither step runs.
void GameManager::LevelPositions() {
  auto* control = ComponentOn<hearth::PlayerControl>(
      Assigned(PlayerControl, "GameManager.PlayerControl"), "PlayerControl");
  GameObject* player =
      control ? Assigned(control->CurrentPlayer, "PlayerControl.CurrentPlayer") : nullptr;
  if (!player) return;
  if (GameObject* start = ObjectAt(levelPosition, Level, "GameManager.levelPosition"))
    CopyPlace(*player, *start);
  if (auto* map = ComponentOn<Minimap>(Assigned(Map, "GameManager.Map"), "Minimap"))
    map->SetTarget(player);
}

// Moves the view and the minimap from the member to the car. CurrentPlayer and the on-screen
// controls are untouched, so those need their own calls, such as CarControls.
void GameManager::PlayerCar() {
  SetActiveIfAssigned(MainCamera, false, "GameManager.MainCamera");
  SetActiveIfAssigned(CarCamera, true, "GameManager.CarCamera");
  if (auto* map = ComponentOn<Minimap>(Assigned(Map, "GameManager.Map"), "Minimap"))
    map->SetTarget(Car.Get());
}

// Concerns level 0 only, where the film calls it behind the fade. Showing Daughter and hiding her
// bed figure belong together, or she would be seen twice. It does not give the player control of
// her; DaughterPlayer does that afterwards.
void GameManager::StartLevel() {
  if (Level != 0) return;
  GameObject* daughter = Assigned(Daughter, "GameManager.Daughter");
  if (!daughter) return;
  daughter->SetActive(true);
  if (auto* side =
          ComponentOn<SidePlayers>(Assigned(References, "GameManager.References"), "SidePlayers"))
    SetActiveIfAssigned(side->BedDaughter, false, "SidePlayers.BedDaughter");
  if (GameObject* start = ObjectAt(levelPosition, 0, "GameManager.levelPosition"))
    CopyPlace(*daughter, *start);
}

void GameManager::Paint1() {
  Paint(0);
}
void GameManager::Paint2() {
  Paint(1);
}

// `paint` is an index into CarMats. The change is made on a copy of the body's material list, so a
// failed lookup leaves the car as it was.
void GameManager::Paint(int paint) {
  auto* body = ComponentOn<MeshRenderer>(Assigned(CarBody, "GameManager.CarBody"), "MeshRenderer");
  Material* colour = EntryAt(CarMats, paint, "GameManager.CarMats");
  if (!body || !colour) return;
  // The seventh material is the paint; the others stay.
  std::vector<Material> materials = body->materials;
  // Index 6 needs a list of at least seven materials; a shorter one is reported.
  if (Material* slot = EntryAt(materials, 6, "the car body's materials")) {
    *slot = *colour;
    // The whole list is assigned back, since the slot changed above belongs to the copy.
    body->materials = std::move(materials);
  }
}

// Sends the others off by enabling a component, so a second call finds it enabled already. It is
// reached from the level setup, or from StartOk on levels whose others must wait.
void GameManager::EnableOtherDestinations() {
  if (auto* others = ComponentOn<OtherDestinations>(Assigned(References, "GameManager.References"),
                                                    "OtherDestinations"))
    others->SetEnabled(true);
}

// [SECTION] Intro, instructions and fades

void GameManager::LetsView() {
  // The overlay is made opaque before it is switched on, so it never shows with the alpha left
  // from earlier.
  CanvasGroup* group = FadeGroup(StartView, "GameManager.StartView");
  if (!group) return;
  group->SetAlpha(1.0f);
  group->GetGameObject().SetActive(true);
  StartSequence(ViewRoutine());
}

void GameManager::LevelInstructions() {
  StartSequence(Instructions());
}

// Ends what Instructions set up: it restarts the time that the sequence stopped, closes the panel
// and brings in the play controls. A missing ad manager costs only the ad, and the level starts
// all the same.
void GameManager::StartOk() {
  if (AdvertisementManager* ads = AdvertisementManager::instance.Get())
    ads->StartInstuctions();
  else
    Debug::ContentError("no AdvertisementManager: the level-start ad placement is skipped");
  Time::SetTimeScale(1.0f);
  SetActiveIfAssigned(Instruction, false, "GameManager.Instruction");
  SetActiveIfAssigned(PopupCanvas, false, "GameManager.PopupCanvas");
  GuiOn();
  // ControlNumber comes from the C_Num setting and picks one entry of Controls. A number outside
  // the list is reported and no control set is switched on here.
  if (GameObject* controls = ObjectAt(Controls, ControlNumber, "GameManager.Controls (C_Num)"))
    controls->SetActive(true);
  if (Level == 12 || Level == 13) EnableOtherDestinations();
}

// Reuses the text in StatementText, so the info panel shows what the typewriter has written there.
// If either text is missing the copy is skipped, but the panel still opens and time still stops,
// which InfoOk must undo.
void GameManager::LevelInfo() {
  Text* info = Assigned(InfoText, "GameManager.InfoText");
  Text* statement = Assigned(StatementText, "GameManager.StatementText");
  if (info && statement) info->SetText(statement->GetText());
  SetActiveIfAssigned(PopupCanvas, true, "GameManager.PopupCanvas");
  SetActiveIfAssigned(Info, true, "GameManager.Info");
  Time::SetTimeScale(0.0f);
}

// Does not call GuiOn, because LevelInfo, unlike PauseMenu, leaves the play controls on.
void GameManager::InfoOk() {
  SetActiveIfAssigned(PopupCanvas, false, "GameManager.PopupCanvas");
  SetActiveIfAssigned(Info, false, "GameManager.Info");
  Time::SetTimeScale(1.0f);
}

void GameManager::ImageFade() {
  StartSequence(fading());
}

void GameManager::EyeBlinkCutScene(std::string statement, float time) {
  GameObject* object = Assigned(EyeCutScene, "GameManager.EyeCutScene");
  if (!object) return;
  object->SetActive(true);
  // Set before the component's first frame, which starts the covers closing.
  if (auto* blink = ComponentOn<hearth::EyeCutScene>(object, "EyeCutScene")) {
    blink->Statement = std::move(statement);
    blink->TextTime = time;
  }
}

// Single-precision steps of 0.01 from 1 leave a tiny positive rest after 100,
// so the overlay takes 101 frames to clear.
Sequence GameManager::ViewRoutine() {
  for (;;) {
    // Fetched again on each pass, as the overlay may have gone during the wait.
    CanvasGroup* group = FadeGroup(StartView, "GameManager.StartView");
    if (!group) co_return;
    // Tested before the step, so the pass after the last step switches the overlay off. Otherwise
    // a transparent object would stay active over the screen.
    if (!(group->GetAlpha() > 0.0f)) {
      group->GetGameObject().SetActive(false);
      co_return;
    }
    group->SetAlpha(group->GetAlpha() - 0.01f);
    // Shorter than a usual frame, so the loop makes one step a frame and its length depends on the
    // frame rate: 101 steps last about 1.7 s at 60 frames a second.
    co_await Wait(0.0005f);
  }
}

// The typewriter. Its first wait lets the level setup finish before anything
// shows; the OK button then holds the game at time scale 0 until StartOk.
Sequence GameManager::Instructions() {
  co_await Wait(2.0f);
  SetActiveIfAssigned(Instruction, true, "GameManager.Instruction");
  // Cleared as the panel opens, so an earlier text does not show during the second before typing
  // begins.
  if (Text* text = Assigned(StatementText, "GameManager.StatementText")) text->SetText("");
  // A copy kept by the sequence, so the text stays valid through the waits. Without a Quest or an
  // entry for this level it stays empty, and the OK button still appears, so the level can be
  // started.
  std::string objective;
  if (auto* quest = ComponentOn<Quest>(&GetGameObject(), "Quest"))
    if (std::string* entry = EntryAt(quest->LevelStatements, Level, "Quest.LevelStatements"))
      objective = *entry;
  co_await Wait(1.0f);
  co_await TypeText(StatementText, objective, 0.05f, [this] { ButtonClick(); });
  co_await Wait(0.4f);
  SetActiveIfAssigned(OkButton, true, "GameManager.OkButton");
  // Stopped only after the typing, whose steps come before this line.
  Time::SetTimeScale(0.0f);
}

// Fades to opaque, holds for a second, then starts the clearing as a separate sequence. At 60
// frames a second the 21 steps take about 0.35 s, so clearing begins about 1.35 s after ImageFade.
// The opening film makes its swap 1 s after that call, while the screen is still covered.
Sequence GameManager::fading() {
  co_await FadeSteps(0.0f, 0.05f);
  co_await Wait(1.0f);
  StartSequence(unFading());
}

Sequence GameManager::unFading() {
  co_await FadeSteps(1.0f, -0.05f);
  // Switches off the image that FadeSteps switched on. It may have gone by now, which is no fault
  // here, so nothing is reported.
  if (Image* image = f_Image.Get()) image->GetGameObject().SetActive(false);
}

// 21 steps, one a frame: from 0 the image is opaque after the 20th (the 21st
// stays clamped at 1), from 1 transparent after the 20th.
Sequence GameManager::FadeSteps(float from, float step) {
  CanvasGroup* group = FadeGroup(f_Image, "GameManager.f_Image");
  if (!group) co_return;
  group->GetGameObject().SetActive(true);
  group->SetAlpha(from);
  for (int i = 0; i < 21; ++i) {
    // The image or its group may vanish during a wait. The first lookup above has reported any
    // content fault, so a loss midway just ends the fade quietly.
    if (!(group = f_Image ? f_Image->GetComponent<CanvasGroup>() : nullptr)) co_return;
    // Relies on the alpha being clamped: 20 steps of 0.05 cover the whole range, and the 21st
    // takes up any rounding rest.
    group->SetAlpha(group->GetAlpha() + step);
    co_await Wait(0.005f);
  }
}

// [SECTION] Level outcome, pause and navigation

namespace {
// `why` completes the report's sentence, as in "the restart ad placement is skipped". Callers test
// the result and carry on, so a missing manager never blocks a scene change.
AdvertisementManager* AdManager(const char* why) {
  AdvertisementManager* ads = AdvertisementManager::instance.Get();
  if (!ads) Debug::ContentError(std::string("no AdvertisementManager: ") + why + " is skipped");
  return ads;
}
}  // namespace

void GameManager::LevelComplete() {
  StartSequence(LevelSuccessful());
}
// Does the same as LevelFail. Both names are registered as ops, so both must stay callable from
// content.
void GameManager::failLevel() {
  StartSequence(LevelFailed());
}
void GameManager::LevelFail() {
  StartSequence(LevelFailed());
}

void GameManager::CatchKids() {
  ++RunCount;
  // Exactly the second: a third child caught does not complete the level again.
  if (RunCount == kCatchesToWin) {
    StartSequence(LevelSuccessful());
    Debug::Log(std::to_string(RunCount));
  }
}

// Stops time after the panel is up. Resume reverses each of these steps, so a step added here
// needs its counterpart there.
void GameManager::PauseMenu() {
  GuiOff();
  SetActiveIfAssigned(PopupCanvas, true, "GameManager.PopupCanvas");
  SetActiveIfAssigned(Pause, true, "GameManager.Pause");
  Time::SetTimeScale(0.0f);
}

void GameManager::Resume() {
  GuiOn();
  SetActiveIfAssigned(PopupCanvas, false, "GameManager.PopupCanvas");
  SetActiveIfAssigned(Pause, false, "GameManager.Pause");
  Time::SetTimeScale(1.0f);
}

// Saves nothing, so Start reads the same stored Level again when the level scene comes back. Time
// may still be stopped by a panel; Start sets it running.
void GameManager::Restart() {
  if (AdvertisementManager* ads = AdManager("the restart ad placement")) ads->Restart();
  SceneManager::LoadScene("Loading");
}

// Leaves without saving, for a level not completed; HomeSuccess is the way out that records
// progress.
void GameManager::Home() {
  if (AdvertisementManager* ads = AdManager("the home ad placement")) ads->MainMenu();
  SceneManager::LoadScene("MainMenu");
}

// Passes the level just finished, and CLProgress stores the one after it: finishing level 4 stores
// 5 under "Level", which the next Start reads. The Level field itself does not change. CLProgress
// must sit on this same object, or the fault is reported and nothing is saved.
void GameManager::SaveProgress() {
  if (CLProgress* progress = ComponentOn<CLProgress>(&GetGameObject(), "CLProgress"))
    progress->UpdateLevel("Level", Level);
}

// Progress is saved before the scene change is requested, so the level selector can find the new
// value.
void GameManager::NextLevel() {
  AdsCode();
  SaveProgress();
  SceneManager::LoadScene("LevelSelector");
}

void GameManager::HomeSuccess() {
  if (AdvertisementManager* ads = AdManager("the home ad placement")) ads->MainMenu();
  SaveProgress();
  SceneManager::LoadScene("MainMenu");
}

void GameManager::AdsCode() {
  AdvertisementManager* ads = AdManager("the next-level ad placement");
  if (!ads) return;
  // Alternates the two placements by parity: level 3 calls Combination2, while levels 0 and 4 call
  // Combination1.
  if (Level % 2 != 0)
    ads->Combination2();
  else
    ads->Combination1();
}

void GameManager::rateUs() {
  if (AdvertisementManager* ads = AdManager("rate us")) ads->RateUs();
}

// A market: address is opened by the store app on Android, with the id naming the package to show.
void GameManager::PromoLinkA() {
  Application::OpenURL("market://details?id=" + AdUnits::PROMO_A);
}
void GameManager::PromoLinkB() {
  Application::OpenURL("market://details?id=" + AdUnits::PROMO_B);
}
void GameManager::PromoLinkC() {
  Application::OpenURL("market://details?id=" + AdUnits::PROMO_C);
}

void GameManager::LateUpdate() {
  // Held, not pressed: every frame the key is down starts one more sequence.
  if (Input::GetKey(Key::Key_L)) StartSequence(LevelSuccessful());
}

// Undoes the banner swap of LevelSuccessful when the level goes away: the panel's banner is hidden
// and the general one returns. It runs after a loss or an early exit too, so each banner is tested
// first. A missing manager is not reported here.
void GameManager::OnDestroy() {
  AdvertisementManager* ads = AdvertisementManager::instance.Get();
  if (!ads) return;
  if (ads->LevelManagerBannerView) ads->LevelManagerBannerView->Hide();
  if (ads->bannerView) ads->bannerView->Show();
}

// On the complete panel the member the player controls and the family with
// them smile; on the failed one the member looks sad (the family when nobody
// is controlled).
void GameManager::WearFaces(Expression e, bool memberOnly) {
  // Looked up without reports: faces are decoration, and an unassigned object only means one face
  // fewer.
  GameObject* member = nullptr;
  if (GameObject* slider = PlayerControl.Get())
    if (auto* control = slider->GetComponent<hearth::PlayerControl>())
      member = control->CurrentPlayer.Get();
  if (member) SetExpressionOf(*member, e);
  if (member && memberOnly) return;
  // The controlled member already has the expression and is skipped, as are family members not
  // active in the scene, such as a variant that was never switched on.
  for (Ref<GameObject> GameManager::*family :
       {&GameManager::Father, &GameManager::Mother, &GameManager::Son, &GameManager::Daughter})
    if (GameObject* o = (this->*family).Get(); o && o != member && o->IsActiveInHierarchy())
      SetExpressionOf(*o, e);
}

Sequence GameManager::LevelSuccessful() {
  Handheld::Vibrate();
  GuiOff();
  // Level 7 keeps its main camera; level 12 ends with both cameras off.
  if (Level != 7) {
    SetActiveIfAssigned(SuccessFailCam, true, "GameManager.SuccessFailCam");
    SetActiveIfAssigned(MainCamera, false, "GameManager.MainCamera");
  }
  if (Level == 12) SetActiveIfAssigned(SuccessFailCam, false, "GameManager.SuccessFailCam");
  if (GameObject* slider = Assigned(PlayerControl, "GameManager.PlayerControl"))
    if (auto* control = ComponentOn<hearth::PlayerControl>(slider, "PlayerControl")) control->abc();
  co_await Wait(2.0);

  Debug::Log("Where");
  SetActiveIfAssigned(CarCamera, false, "GameManager.CarCamera");
  if (Canvas* dashboard = Assigned(DriveCanvas, "GameManager.DriveCanvas"))
    dashboard->SetEnabled(false);
  SetActiveIfAssigned(PopupCanvas, true, "GameManager.PopupCanvas");
  AdvertisementManager* ads = AdManager("the banners of the complete panel");
  // The general banner makes room for the panel's own banner, shown below; OnDestroy brings it
  // back.
  if (ads && ads->bannerView) ads->bannerView->Hide();

  // The last level has its own ending and returns here, so neither the Win panel nor its banner
  // appears and no faces are changed.
  if (Level == 19) {
    SetActiveIfAssigned(WinEnd, true, "GameManager.WinEnd");
    co_await Wait(1.0);
    SetActiveIfAssigned(WinEndText, true, "GameManager.WinEndText");
    co_await Wait(4.0);
    Time::SetTimeScale(0.0f);
    co_return;
  }
  SetActiveIfAssigned(Win, true, "GameManager.Win");
  WearFaces(Expression::Smile, false);
  SetActiveIfAssigned(BannerImage, true, "GameManager.BannerImage");
  co_await Wait(0.5);
  // The manager may have gone with a scene change while this waited: look it up again.
  ads = AdvertisementManager::instance.Get();
  if (ads && ads->LevelManagerBannerView) ads->LevelManagerBannerView->Show();
  co_await Wait(4.0);
  Time::SetTimeScale(0.0f);
}

// Keeps the main camera, on which CameraDrop plays, instead of switching to SuccessFailCam. The
// panel opens after 2 s and time stops at 6 s (2 + 4), leaving the sad face four seconds of
// running time.
Sequence GameManager::LevelFailed() {
  Handheld::Vibrate();
  // The view sinks slowly while the loss sinks in.
  if (GameObject* camera = MainCamera.Get())
    if (CameraDrop* drop = camera->GetComponent<CameraDrop>()) drop->Play();
  co_await Wait(2.0);
  SetActiveIfAssigned(PopupCanvas, true, "GameManager.PopupCanvas");
  SetActiveIfAssigned(Loose, true, "GameManager.Loose");
  WearFaces(Expression::Sad, true);
  co_await Wait(4.0);
  Time::SetTimeScale(0.0f);
}

}  // namespace hearth
