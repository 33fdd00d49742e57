// The family car: the get-in sequence and its table by level, the handed-over
// checkpoint, the presses that cannot be carried out, and the restyle.
#include <gtest/gtest.h>

#include "scripts/tasks/CarDesign.h"
#include "scripts/tasks/CarPlayer.h"
#include "tests/scripts/tasks/TaskWorld.h"

namespace hearth {
namespace {

// Base for the get-in tests: all four members are about, the mother is under control and every
// marker is hidden, so whatever changes comes from the press.
class GetIn : public test::TaskWorld {
 protected:
  void SetUp() override {
    TaskWorld::SetUp();
    // The order matters, since a table row names its marker by position in this list: entry 0 is
    // NextParticle3, entry 5 is NextParticle14 and entry 7 is NextParticle19. A new field belongs
    // at the end unless the rows are renumbered.
    Ref<GameObject> CarPlayer::*fields[] = {
        &CarPlayer::NextParticle3,  &CarPlayer::NextParticle5,  &CarPlayer::NextParticle7,
        &CarPlayer::NextParticle10, &CarPlayer::NextParticle12, &CarPlayer::NextParticle14,
        &CarPlayer::NextParticle18, &CarPlayer::NextParticle19};
    for (auto field : fields) {
      // All markers share one name, so they can be told apart only by their handles in `markers`.
      Ref<GameObject> marker = Hidden("Marker");
      carPlayer->*field = marker;
      markers.push_back(marker);
    }
    for (auto m : {gm->Father, gm->Mother, gm->Son, gm->Daughter}) m->SetActive(true);
    Control(gm->Mother);
    engine.Frame();
  }
  // The press of the get-in button, then the sequence's second.
  void PressAndWait() {
    // The marker, the seats and the cameras change one second after the press; the extra 0.05
    // steps safely past that frame.
    carPlayer->EnterInCar();
    engine.Seconds(1.05);
  }
  std::vector<Ref<GameObject>> markers;
};

// One row of the table by level. The father gets in at every level, so `gettingIn` lists only the
// others, as any mix of the letters S, D and M.
struct DriveCase {
  int level;
  int marker;            // entry of the markers (NextParticle3 first), -1: none
  const char* gettingIn; // the members taken out and seated besides the father: S D M
  bool walkersOff;       // the children's walkers are switched off
};

class GetInTable : public GetIn, public ::testing::WithParamInterface<DriveCase> {};

// Level 17 as an example: entry 6, NextParticle18, shows, the father and mother are seated, and
// both children stay on foot with their walkers still on.
TEST_P(GetInTable, TheLevelDecidesTheMarkerAndWhoGetsIn) {
  const DriveCase c = GetParam();
  gm->Level = c.level;
  Ref<GameObject> farAway = Shown("FarAway");
  // About 85 units from the origin, too far for a child to reach in the second that is waited.
  farAway->GetTransform().SetPosition({60, 0, 60});
  for (auto m : {gm->Son, gm->Daughter}) {
    m->GetComponent<NavMeshTest>()->Destination = farAway;
    m->GetComponent<NavMeshAgent>()->SetEnabled(true);
    m->GetComponent<NavMeshTest>()->SetEnabled(true);
  }
  PressAndWait();
  const std::string in = c.gettingIn;
  // Every marker is checked, not just the expected one. With -1 no index matches, so all of them
  // must stay hidden.
  for (size_t i = 0; i < markers.size(); ++i)
    EXPECT_EQ(markers[i]->IsActiveSelf(), static_cast<int>(i) == c.marker) << c.level << " " << i;
  struct Who {
    Ref<GameObject> walking, seated;
    bool in;
  };
  // A member's walking figure and seated figure must be opposites. Where the row has no M, the
  // mother stays standing although she was the member under control at the press.
  for (Who w : {Who{gm->Father, seats->CarFather, true},
                Who{gm->Son, seats->CarSon, in.find('S') != std::string::npos},
                Who{gm->Daughter, seats->CarDaughter, in.find('D') != std::string::npos},
                Who{gm->Mother, seats->CarMother, in.find('M') != std::string::npos}}) {
    EXPECT_EQ(w.walking->IsActiveSelf(), !w.in) << c.level << " " << w.walking->GetName();
    EXPECT_EQ(w.seated->IsActiveSelf(), w.in) << c.level << " " << w.walking->GetName();
  }
  // A component's own switch is separate from its object's active state. At level 4 the daughter
  // is seated and her figure hidden, yet her walker must still read as enabled; only level 2 turns
  // the walkers off.
  for (auto m : {gm->Son, gm->Daughter}) {
    EXPECT_EQ(m->GetComponent<NavMeshTest>()->IsEnabled(), !c.walkersOff) << c.level;
    EXPECT_EQ(m->GetComponent<NavMeshAgent>()->IsEnabled(), !c.walkersOff) << c.level;
  }
  // What every level shares: the car is driven now.
  EXPECT_FALSE(gm->MainCamera->IsActiveSelf()) << c.level;
  EXPECT_TRUE(gm->CarCamera->IsActiveSelf());
  EXPECT_TRUE(gm->CarGUI[0]->IsActiveSelf());
  EXPECT_FALSE(gm->PlayModeGUI[0]->IsActiveSelf());
  EXPECT_TRUE(dashboard->IsEnabled());
  EXPECT_TRUE(drive->IsEnabled());
  EXPECT_FALSE(body->IsKinematic());
  // The car takes over the "Player" tag and becomes the minimap's target, so it now counts as the
  // player.
  EXPECT_EQ(car->GetTag(), "Player");
  EXPECT_EQ(minimap->GetTarget(), car);
  EXPECT_FALSE(carPlayer->SitPlayer->IsActiveSelf());
  EXPECT_FALSE(carPlayer->SitPlayer->GetComponent<MinimapMarker>()->IsActive());
  EXPECT_FALSE(gm->CarInButton->IsActiveSelf());
  EXPECT_EQ(engine->GetContentErrorCount(), 0);
}

// Levels 0, 7 and 19 have no row of their own: the father alone gets in, no marker shows, and that
// is not reported as a fault.
INSTANTIATE_TEST_SUITE_P(Levels, GetInTable,
                         ::testing::Values(DriveCase{2, 0, "SD", true}, DriveCase{4, 1, "D", false},
                                           DriveCase{6, 2, "SDM", false},
                                           DriveCase{9, 3, "SDM", false},
                                           DriveCase{11, 4, "SDM", false},
                                           DriveCase{13, 5, "SDM", false},
                                           DriveCase{17, 6, "M", false},
                                           DriveCase{18, 7, "M", false}, DriveCase{0, -1, "", false},
                                           DriveCase{7, -1, "", false}, DriveCase{19, -1, "", false}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Sets whether the daughter was about before the press against whether she ends up seated.
struct SeatCase {
  int level;
  bool daughterAbout;  // walking about before the press
  bool seated;
};

class GetInSeats : public GetIn, public ::testing::WithParamInterface<SeatCase> {};

// Level 4's row seats the daughter whatever she was doing; the other rows
// seat only the members who were about.
TEST_P(GetInSeats, OnlyMembersWhoWereAboutTakeASeatButLevelFoursDaughterAlways) {
  const SeatCase c = GetParam();
  gm->Level = c.level;
  gm->Daughter->SetActive(c.daughterAbout);
  PressAndWait();
  // At level 6 her seat follows whether she was about; at level 4 it is filled either way. Her
  // walking figure is hidden in all four cases, either from the start or because she got in.
  EXPECT_EQ(seats->CarDaughter->IsActiveSelf(), c.seated) << c.level;
  EXPECT_FALSE(gm->Daughter->IsActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Rows, GetInSeats,
                         ::testing::Values(SeatCase{6, false, false}, SeatCase{6, true, true},
                                           SeatCase{4, false, true}, SeatCase{4, true, true}));

// The press only starts the fade. The checkpoint must wait for the sequence's second, when the
// screen change happens.
TEST_F(GetIn, TheHandedOverCheckpointAppearsOneSecondAfterThePress) {
  Ref<GameObject> checkpoint = Hidden("Checkpoint");
  carPlayer->temp = checkpoint;
  gm->Level = 11;
  carPlayer->EnterInCar();
  // Read straight after the press with no frame between, so this is the exact time of the press.
  double pressed = Now();
  EXPECT_TRUE(gm->f_Image->GetGameObject().IsActiveSelf()) << "the fade starts at the press";
  double shown = TimeWhen([&] { return checkpoint->IsActiveSelf(); });
  EXPECT_NEAR(shown - pressed, 1.0, 1.5 / 60);
  EXPECT_EQ(carPlayer->temp.Get(), checkpoint.Get()) << "the field is kept";
}

// A drive that starts from a handed-over checkpoint needs no marker of its
// own; with neither, the missing marker is reported and the drive still starts.
class GetInWithoutMarker : public GetIn, public ::testing::WithParamInterface<bool> {};

// Level 13 normally shows NextParticle14, which is emptied here. With a checkpoint handed over the
// gap is silent; without one it is reported once.
TEST_P(GetInWithoutMarker, AnEmptyMarkerIsAFaultOnlyWhenNothingWasHandedOver) {
  const bool handedOver = GetParam();
  gm->Level = 13;
  carPlayer->NextParticle14 = Ref<GameObject>();
  Ref<GameObject> checkpoint = Hidden("Checkpoint");
  if (handedOver) carPlayer->temp = checkpoint;
  PressAndWait();
  EXPECT_EQ(checkpoint->IsActiveSelf(), handedOver);
  // Only this message is counted, so an unrelated report cannot make up the number.
  int reported = 0;
  for (const std::string& line : engine.Lines("content_error"))
    if (line.find("CarPlayer marker is not assigned") != std::string::npos) ++reported;
  EXPECT_EQ(reported, handedOver ? 0 : 1);
  EXPECT_EQ(car->GetTag(), "Player");
  // Her seat comes from the level's row, "SDM" for 13, which must still be carried out when the
  // marker is missing.
  EXPECT_FALSE(gm->Mother->IsActiveSelf()) << "the row's passengers still get in";
}

INSTANTIATE_TEST_SUITE_P(HandedOver, GetInWithoutMarker, ::testing::Bool());

// A named way of spoiling the scene before the press. The function takes the base type because the
// class that defines the functions is declared only after this.
struct SpoiltCase {
  const char* name;
  void (*spoil)(test::TaskWorld&);
};

// The casts down from TaskWorld are valid because the test passes itself, and it is a GetInSpoilt.
// The functions are public so that the table outside the class can take their addresses.
class GetInSpoilt : public GetIn, public ::testing::WithParamInterface<SpoiltCase> {
 public:
  static void NoCar(test::TaskWorld& w) { static_cast<GetInSpoilt&>(w).gm->Car = Ref<GameObject>(); }
  static void CarOff(test::TaskWorld& w) { static_cast<GetInSpoilt&>(w).car->SetActive(false); }
  static void NoMember(test::TaskWorld& w) {
    static_cast<GetInSpoilt&>(w).control->CurrentPlayer = Ref<GameObject>();
  }
  // The control still refers to the mother here, but she is switched off; in NoMember the
  // reference itself is empty.
  static void MemberGone(test::TaskWorld& w) { static_cast<GetInSpoilt&>(w).gm->Mother->SetActive(false); }
};

// The checks mirror the table test: cameras, father, button and car are each expected in the state
// that a successful press would have reversed. Waiting out the full second also catches a change
// that comes late.
TEST_P(GetInSpoilt, APressWithoutTheCarOrAControlledMemberIsReportedAndChangesNothing) {
  GetParam().spoil(*this);
  PressAndWait();
  EXPECT_EQ(engine->GetContentErrorCount(), 1);
  EXPECT_TRUE(gm->MainCamera->IsActiveSelf());
  EXPECT_TRUE(gm->Father->IsActiveSelf());
  EXPECT_TRUE(gm->CarInButton->IsActiveSelf());
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_FALSE(drive->IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, GetInSpoilt,
                         ::testing::Values(SpoiltCase{"NoCar", &GetInSpoilt::NoCar},
                                           SpoiltCase{"CarOff", &GetInSpoilt::CarOff},
                                           SpoiltCase{"NoMember", &GetInSpoilt::NoMember},
                                           SpoiltCase{"MemberGone", &GetInSpoilt::MemberGone}),
                         [](const auto& info) { return std::string(info.param.name); });

// Base for the restyle tests: the car is already being driven, with its own camera and panel on,
// as it is when a player drives into the garage.
class Restyle : public test::TaskWorld {
 protected:
  void SetUp() override {
    TaskWorld::SetUp();
    for (int i = 0; i < 2; ++i) markers.push_back(Shown("GarageMarker"));
    parts = Hidden("MergedParts");
    tires = Hidden("Tires");
    gm->CarGUI[0]->SetActive(true);
    DriveCar();
    gm->MainCamera->SetActive(false);
    gm->CarCamera->SetActive(true);
    engine.Frame();
  }
  // Builds the zone around the car, so the restyle begins once frames run. Anything a test wants
  // to copy or alter must be dealt with before this call or before the next frame.
  CarDesign& Garage() {
    CarDesign& zone = Zone<CarDesign>("Garage", car->GetTransform().GetPosition());
    zone.Car = Ref<GameObject>(*car);
    zone.CarBody = gm->CarBody;
    zone.CarMergedParts = parts;
    zone.Tire = tires;
    zone.Particles = markers;
    zone.NewMat = {.name = "NewPaint", .color = {0.1f, 0.8f, 0.3f, 1}};
    return zone;
  }
  std::vector<Ref<GameObject>> markers;
  Ref<GameObject> parts, tires;
};

TEST_F(Restyle, TakesSixSecondsAndReplacesOnlyTheSeventhMaterial) {
  // A copy, not a reference, so that it keeps the materials as they were before the paint changes.
  const std::vector<Material> before = paint->materials;
  CarDesign& zone = Garage();
  double entered = TimeWhen([&] { return body->GetDrag() == 5.0f; });
  ASSERT_GT(entered, 0);
  EXPECT_FALSE(markers[0]->IsActiveSelf());
  EXPECT_FALSE(markers[1]->IsActiveSelf());
  // The collider is switched off at entry, which keeps the car from setting off the restyle again
  // although the zone's object stays.
  EXPECT_FALSE(zone.GetGameObject().GetComponent<BoxCollider>()->IsEnabled());
  EXPECT_FALSE(dashboard->IsEnabled());
  struct Step {
    double at;
    bool successView, parts, painted;
  };
  // Samples lie 0.05 seconds on either side of each change: the success view at 1.0, the merged
  // parts and tires at 2.5 and the new paint at 4.0.
  for (Step s : {Step{0.95, false, false, false}, Step{1.05, true, false, false},
                 Step{2.45, true, false, false}, Step{2.55, true, true, false},
                 Step{3.95, true, true, false}, Step{4.05, true, true, true}}) {
    TimeWhen([&] { return Now() >= entered + s.at; });
    EXPECT_EQ(gm->SuccessFailCam->IsActiveSelf(), s.successView) << s.at;
    EXPECT_EQ(gm->CarCamera->IsActiveSelf(), !s.successView) << s.at;
    EXPECT_EQ(parts->IsActiveSelf(), s.parts) << s.at;
    EXPECT_EQ(tires->IsActiveSelf(), s.parts) << s.at;
    EXPECT_EQ(paint->materials[6].name == "NewPaint", s.painted) << s.at;
  }
  // Stops the test if the sizes differ, so the loop cannot read past the end of the shorter list.
  ASSERT_EQ(paint->materials.size(), before.size());
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(paint->materials[i], before[i]) << "entry " << i;
  // The success sequence shows its first step two seconds after the call.
  double where = TimeWhen([&] { return engine.HasLine("log", "\"Where\""); });
  // Six seconds of restyling plus the two-second delay of the success sequence.
  EXPECT_NEAR(where - entered, 8.0, 1.5 / 60);
  EXPECT_TRUE(engine->Find("/Garage")) << "the zone stays";
  EXPECT_EQ(ErrorsIn("CarDesign"), 0);
}

// With three materials there is no seventh entry to replace. The list must not be made longer to
// fit one, and the player must still be able to finish.
TEST_F(Restyle, ABodyWithTooFewMaterialsIsReportedAndTheLevelStillCompletes) {
  paint->materials.resize(3);
  Garage();
  // Just over the eight seconds at which the success sequence writes its first line.
  engine.Seconds(8.2);
  EXPECT_EQ(paint->materials.size(), 3u);
  EXPECT_TRUE(engine.HasLine("log", "\"Where\""));
  EXPECT_EQ(ErrorsIn("CarDesign"), 1);
}

}  // namespace
}  // namespace hearth
