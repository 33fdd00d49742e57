// The level setup: variants, the controlled member, the car and the others,
// for each of the twenty levels of the gameplay scene; and its faults.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/services/Minimap.h"
#include "scripts/family/OtherDestinations.h"
#include "scripts/level/GameManager.h"
#include "scripts/level/SidePlayers.h"
#include "scripts/player/PlayerAnimationC.h"
#include "scripts/player/PlayerControl.h"
#include "scripts/player/PlayerInputControllerC.h"
#include "scripts/player/PlayerMove.h"
#include "scripts/player/RPGCamera.h"
#include "scripts/tasks/CarPlayer.h"
#include "tests/scripts/level/GameplayScene.h"

namespace hearth {
namespace {

constexpr const char* kMother = "/Family/Mother";
constexpr const char* kMotherOuting = "/Family/MotherOuting";
constexpr const char* kDaughter = "/Family/Daughter";
constexpr const char* kPajamas = "/Family/DaughterPajamas";
constexpr const char* kSchool = "/Family/DaughterSchool";

// Where the setup leaves the car: at its place in the scene, on the parking marker of the level's
// zone, or switched off.
enum class Car { Unchanged, Parked, Off };

struct Row {
  int level;
  const char* mother;      // what GameManager.Mother holds after the setup
  const char* daughter;    // and GameManager.Daughter
  const char* controlled;  // nullptr: nobody yet (level 0)
  Car car;
  // Whether CarPlayer.SitPlayer, the car's entry point, is active after the setup.
  bool carEntry;
  // Whether the seventh material of the car body is replaced by CarMats[1]; otherwise it must keep
  // the scene's own.
  bool paint2;
  // State of OtherDestinations after the first frame, before OK is clicked; a release that comes
  // with OK is therefore false here.
  bool othersSent;
};

// The design's setup table, one row per level.
const Row kRows[] = {
    {0, kMother, kPajamas, nullptr, Car::Unchanged, false, false, false},
    {1, kMother, kPajamas, kMother, Car::Unchanged, false, false, true},
    {2, kMother, kSchool, kSchool, Car::Unchanged, false, false, true},
    {3, kMother, kDaughter, kMother, Car::Off, false, false, false},
    {4, kMother, kSchool, kSchool, Car::Parked, true, false, false},
    {5, kMother, kDaughter, kMother, Car::Unchanged, false, false, false},
    {6, kMotherOuting, kSchool, kMotherOuting, Car::Unchanged, false, false, true},
    {7, kMotherOuting, kSchool, kMotherOuting, Car::Unchanged, false, false, false},
    {8, kMotherOuting, kSchool, kMotherOuting, Car::Parked, false, false, true},
    {9, kMotherOuting, kSchool, kSchool, Car::Parked, true, false, true},
    {10, kMotherOuting, kSchool, kMotherOuting, Car::Parked, false, false, true},
    {11, kMotherOuting, kSchool, kMotherOuting, Car::Parked, true, false, false},
    {12, kMotherOuting, kSchool, kMotherOuting, Car::Parked, false, false, false},
    {13, kMotherOuting, kSchool, kMotherOuting, Car::Parked, true, false, false},
    {14, kMotherOuting, kSchool, kMotherOuting, Car::Parked, false, false, true},
    {15, kMotherOuting, kSchool, kMotherOuting, Car::Parked, false, false, false},
    {16, kMotherOuting, kSchool, kMotherOuting, Car::Parked, false, false, false},
    {17, kMotherOuting, kSchool, kMotherOuting, Car::Parked, false, false, false},
    {18, kMotherOuting, kSchool, kMotherOuting, Car::Parked, true, true, false},
    {19, kMotherOuting, kSchool, kMotherOuting, Car::Parked, false, true, false},
};

// A quaternion and its negative describe the same rotation, so the sign of the dot product is
// dropped. The limit of 0.9999 allows about 1.6 degrees between the two.
bool SameRotation(const glm::quat& a, const glm::quat& b) {
  return std::abs(glm::dot(a, b)) > 0.9999f;
}

class LevelSetup : public test::GameplayScene {
 protected:
  Transform& CarAtStart() { return Obj("/Car").GetTransform(); }
};

TEST_F(LevelSetup, EveryLevelGetsItsRowOfTheTable) {
  for (const Row& row : kRows) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    SetUp();
    Load(row.level);
    // Position and paint are read between Load and the first frame, before the setup runs. They
    // are the baseline for rows that expect no change.
    glm::vec3 carBefore = Obj("/Car").GetTransform().GetPosition();
    Material paintBefore = Comp<MeshRenderer>("/Car/Body").materials.at(6);
    engine.Frame();
    GameManager& gm = GM();
    EXPECT_EQ(engine->GetContentErrorCount(), 0);

    // Variants first: the fields themselves hold the variant objects.
    EXPECT_EQ(gm.Mother.Get(), &Obj(row.mother));
    EXPECT_EQ(gm.Daughter.Get(), &Obj(row.daughter));

    // The controlled member: tag, PlayerControl, camera target, trio, start marker, minimap.
    PlayerControl& control =
        Comp<PlayerControl>("/PlayCanvas/WalkingControls/ControlSet1/WalkSlider");
    GameObject* start = gm.levelPosition[static_cast<size_t>(row.level)].Get();
    GameObject* placed = control.CurrentPlayer.Get();
    // Both are dereferenced below. A failed assert leaves the whole test, so the remaining levels
    // are then not checked either.
    ASSERT_TRUE(placed && start);
    if (row.controlled) {
      GameObject& member = Obj(row.controlled);
      EXPECT_EQ(placed, &member);
      EXPECT_TRUE(member.IsActiveSelf());
      EXPECT_EQ(member.GetTag(), "Player");
      EXPECT_EQ(Comp<RPGCamera>("/Cameras/MainCamera").target.Get(), &member);
      EXPECT_TRUE(member.GetComponent<PlayerMove>()->IsEnabled());
      EXPECT_TRUE(member.GetComponent<PlayerInputControllerC>()->IsEnabled());
      EXPECT_TRUE(member.GetComponent<PlayerAnimationC>()->IsEnabled());
    } else {
      // With nobody controlled yet, no child of the family may carry the tag that marks the
      // player.
      for (GameObject* member : Obj("/Family").GetChildren())
        EXPECT_NE(member->GetTag(), "Player") << member->GetPath();
      EXPECT_EQ(placed, &Obj(kPajamas)) << "the scene's CurrentPlayer is moved and tracked";
    }
    glm::vec3 at = placed->GetTransform().GetPosition();
    // Only x and z are tied to the marker; the height is deliberately not compared.
    EXPECT_NEAR(at.x, start->GetTransform().GetPosition().x, 1e-3);
    EXPECT_NEAR(at.z, start->GetTransform().GetPosition().z, 1e-3);
    EXPECT_TRUE(
        SameRotation(placed->GetTransform().GetRotation(), start->GetTransform().GetRotation()));
    EXPECT_EQ(Comp<Minimap>("/PlayCanvas/MapFrame/Map").GetTarget(), placed);
    // The first view is from behind the member, looking the way the start marker faces.
    const float heading = glm::radians(Comp<RPGCamera>("/Cameras/MainCamera").GetHeading());
    const glm::vec3 facing = start->GetTransform().Forward();
    // The heading counts from +z towards +x: 0 degrees gives (0, 1) and 90 gives (1, 0). A dot
    // product above 0.999 keeps the view within about 2.6 degrees of the marker's facing.
    EXPECT_GT(glm::dot(glm::vec2(std::sin(heading), std::cos(heading)), glm::vec2(facing.x, facing.z)),
              0.999f);

    // The car, its entry point and its paint.
    GameObject& car = Obj("/Car");
    EXPECT_EQ(car.IsActiveSelf(), row.car != Car::Off);
    glm::vec3 carNow = car.GetTransform().GetPosition();
    if (row.car == Car::Parked) {
      // The parking marker is found by position, as the first child of the level's zone.
      // Reordering the children in the scene would move the parked car.
      GameObject* parking = gm.LevelZones[static_cast<size_t>(row.level)]->GetChild(0);
      ASSERT_TRUE(parking);
      EXPECT_NEAR(glm::distance(carNow, parking->GetTransform().GetPosition()), 0.0f, 0.05f);
      EXPECT_TRUE(
          SameRotation(car.GetTransform().GetRotation(), parking->GetTransform().GetRotation()));
    } else {
      // Covers the switched-off car too: it may be hidden but must not have been moved.
      EXPECT_NEAR(glm::distance(carNow, carBefore), 0.0f, 0.05f);
    }
    EXPECT_EQ(Comp<CarPlayer>("/Car").SitPlayer->IsActiveSelf(), row.carEntry);
    const Material& paint = Comp<MeshRenderer>("/Car/Body").materials.at(6);
    // Index 6 is the seventh material. The comparison is by value against the copy taken before
    // the setup.
    EXPECT_EQ(paint, row.paint2 ? gm.CarMats.at(1) : paintBefore);
    // The paint must replace an entry; a list that grew would pass the check above and fail here.
    EXPECT_EQ(Comp<MeshRenderer>("/Car/Body").materials.size(), 7u);

    // The others sent to their places now (levels 12 and 13 wait for OK).
    EXPECT_EQ(Comp<OtherDestinations>("/References").IsEnabled(), row.othersSent);

    // The family asleep in bed only in level 0.
    auto& side = Comp<SidePlayers>("/References");
    for (GameObject* bed :
         {side.BedMother.Get(), side.BedFather.Get(), side.BedSon.Get(), side.BedDaughter.Get()})
      EXPECT_EQ(bed->IsActiveSelf(), row.level == 0) << bed->GetPath();
  }
}

TEST_F(LevelSetup, ThePreviousHolderOfAReplacedFieldIsLeftAsItWas) {
  Start(9);
  // Level 9 uses MotherOuting and DaughterSchool, so these are the objects the two fields held
  // before. They must be neither activated nor tagged.
  EXPECT_FALSE(Obj(kDaughter).IsActiveSelf());
  EXPECT_EQ(Obj(kDaughter).GetTag(), "OtherPlayers");
  EXPECT_FALSE(Obj(kMother).IsActiveSelf());
}

TEST_F(LevelSetup, InTheCarTheMinimapTracksTheCarUntilTheNextStartTracksTheMember) {
  Start(11);
  GM().PlayerCar();
  EXPECT_FALSE(IsActive("/Cameras/MainCamera"));
  EXPECT_TRUE(IsActive("/Car/CarCamera"));
  EXPECT_EQ(Comp<Minimap>("/PlayCanvas/MapFrame/Map").GetTarget(), &Obj("/Car"));
  // Loads the level afresh after the car has taken over the minimap, which shows that the setup
  // assigns the target itself and does not rely on what was there.
  SetUp();
  Start(11);
  EXPECT_EQ(Comp<Minimap>("/PlayCanvas/MapFrame/Map").GetTarget(), &Obj(kMotherOuting));
}

TEST_F(LevelSetup, StartLevelPutsTheDaughterOnLevelZerosStartAndNothingElsewhere) {
  Start(5);
  engine.Frame();  // the others are placed
  glm::vec3 before = Obj(kDaughter).GetTransform().GetPosition();
  // Switched off first so that an unwanted activation by StartLevel would be visible.
  Obj(kDaughter).SetActive(false);
  GM().StartLevel();
  EXPECT_FALSE(Obj(kDaughter).IsActiveSelf());
  EXPECT_EQ(Obj(kDaughter).GetTransform().GetPosition(), before);
  EXPECT_FALSE(Obj("/Sleepers/BedDaughter").IsActiveSelf());

  SetUp();
  Start(0);
  GameObject& daughter = Obj(kPajamas);
  // Moved off her marker so that standing on it afterwards can only be the work of StartLevel.
  daughter.GetTransform().SetPosition({0, 0, 0});
  GM().StartLevel();
  EXPECT_TRUE(daughter.IsActiveSelf());
  EXPECT_FALSE(Obj("/Sleepers/BedDaughter").IsActiveSelf());
  // Exact equality works here, height included, because no frame runs between the call and the
  // check.
  EXPECT_EQ(daughter.GetTransform().GetPosition(),
            Obj("/Levels/Level0/Start").GetTransform().GetPosition());
}

// Level 0 starts the daughter facing open floor, the way the main camera
// looks (so the first step goes there), and the camera behind her stays out
// of her and of the room's walls and furniture.
TEST_F(LevelSetup, LevelZeroStartsFacingOpenFloorWithTheCameraClearOfHer) {
  Start(0);
  // Called directly, so the test need not wait for the film to end.
  GM().StartLevel();
  GameObject& daughter = Obj(kPajamas);
  const glm::vec3 at = daughter.GetTransform().GetPosition();
  const glm::vec3 ahead = daughter.GetTransform().Forward();
  const float cameraYaw = Obj("/Cameras/MainCamera").GetTransform().GetEulerAngles().y;
  EXPECT_NEAR(daughter.GetTransform().GetEulerAngles().y, cameraYaw, 1.0f);
  // Rays at shin, waist and head height, each from 0.4 to 2.9 units in front of her, so that both
  // low furniture and higher obstacles are caught.
  for (float height : {0.3f, 0.9f, 1.4f}) {
    const glm::vec3 from = at + glm::vec3(0, height, 0) + ahead * 0.4f;
    EXPECT_FALSE(Physics::Linecast(from, from + ahead * 2.5f)) << "something ahead at " << height;
  }
  // The main camera is still off during the film. It is switched on by hand and given a few frames
  // to take its place behind her.
  Obj("/Cameras/MainCamera").SetActive(true);
  engine.Frames(5);
  const glm::vec3 eye = Obj("/Cameras/MainCamera").GetTransform().GetPosition();
  // Measured on the ground plane only; otherwise a camera straight above her would count as far
  // enough away.
  const glm::vec2 apart{eye.x - at.x, eye.z - at.z};
  EXPECT_GT(glm::length(apart), 0.6f) << "the camera is inside the daughter";
  EXPECT_FALSE(Physics::Linecast(at + glm::vec3(0, 1.2f, 0), eye)) << "the view of her is blocked";
}

TEST_F(LevelSetup, PaintOneAndTwoReplaceOnlyTheSeventhMaterial) {
  Start(5);
  // A copy, not a reference, so painting the car does not change the baseline too.
  std::vector<Material> before = Comp<MeshRenderer>("/Car/Body").materials;
  GM().Paint1();
  std::vector<Material> after = Comp<MeshRenderer>("/Car/Body").materials;
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i)
    EXPECT_EQ(after[i], i == 6 ? GM().CarMats[0] : before[i]) << i;
  // Applied on top of the first paint: the same slot is overwritten again.
  GM().Paint2();
  EXPECT_EQ(Comp<MeshRenderer>("/Car/Body").materials[6], GM().CarMats[1]);
}

// Content faults are reported and skipped: short variant lists, a car level
// whose zone has no parking marker, a body with too few materials, no
// PlayerControl component.
TEST_F(LevelSetup, ShortListsAndMissingPiecesAreReportedAndTheRestIsStillSetUp) {
  // Level 18 touches everything at once: both variants, the parked car, its entry point and the
  // second paint. One scene start therefore runs into all the faults prepared below.
  Load(18);
  GameManager& gm = GM();
  // Leaves only entry 0, while this level asks for entry 1.
  gm.Sister.resize(1);
  gm.Mom.clear();
  gm.CarMats.resize(1);
  // A copy: taking a child out changes the list.
  const std::vector<GameObject*> children = Obj("/Levels/Level18").GetChildren();
  // Empties the zone, so there is no first child to park on, and the car must stay where it was.
  for (GameObject* child : children) child->SetParent(nullptr);
  Comp<MeshRenderer>("/Car/Body").materials.resize(3);
  glm::vec3 carBefore = Obj("/Car").GetTransform().GetPosition();
  engine.Frame();
  EXPECT_TRUE(engine.HasLine("content_error", "GameManager.Sister has no entry 1"));
  EXPECT_TRUE(engine.HasLine("content_error", "GameManager.Mom has no entry 1"));
  EXPECT_TRUE(engine.HasLine("content_error", "GameManager.CarMats has no entry 1"));
  EXPECT_TRUE(engine.HasLine("content_error", "/Levels/Level18 has no child 0"));
  EXPECT_EQ(gm.Daughter.Get(), &Obj(kDaughter)) << "unchanged without its variant";
  EXPECT_EQ(gm.Mother.Get(), &Obj(kMother));
  // The field still holds the scene's own Mother, and she takes the place of the missing variant
  // as controlled member.
  EXPECT_EQ(Obj(kMother).GetTag(), "Player") << "the member is still made controllable";
  EXPECT_NEAR(glm::distance(Obj("/Car").GetTransform().GetPosition(), carBefore), 0.0f, 0.05f);
  EXPECT_TRUE(Comp<CarPlayer>("/Car").SitPlayer->IsActiveSelf()) << "the entry point still opens";
  // The list must not be stretched to make room for index 6.
  EXPECT_EQ(Comp<MeshRenderer>("/Car/Body").materials.size(), 3u);

  // CarMats is left whole this time, so the body's short material list is the only fault and its
  // own report can be checked.
  SetUp();
  Load(18);
  Comp<MeshRenderer>("/Car/Body").materials.resize(3);
  engine.Frame();
  EXPECT_TRUE(engine.HasLine("content_error", "the car body's materials has no entry 6"));
}

}  // namespace
}  // namespace hearth
