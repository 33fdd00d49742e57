// The children's errands: the pick-up's hold, the drop-off's order and timing,
// and the catch game's count.
#include <gtest/gtest.h>

#include "scripts/tasks/CatchMe.h"
#include "scripts/tasks/DropSchool.h"
#include "scripts/tasks/PickKids.h"
#include "tests/scripts/tasks/TaskWorld.h"

namespace hearth {
namespace {

using Errands = test::TaskWorld;

// The table's times count from the moment of entry and the clock only runs forward between
// samples, so rows must stay in ascending order. Samples sit just before and after each change:
// 1.9 and 2.1 around the fade's start at two seconds, 2.9 and 3.1 around the release at three.
TEST_F(Errands, PickKidsHoldsTheCarAndHidesTheDashboardForThreeSecondsThenTheSonIsIn) {
  DriveCar();
  gm->Son->SetActive(true);
  Ref<GameObject> next = Hidden("NextStop");
  // Placed where the car already stands, so the car is inside without having to drive there.
  PickKids& zone = Zone<PickKids>("PickUp", car->GetTransform().GetPosition());
  zone.Next = next;
  // The zone destroys its own object at the end, which leaves the reference `zone` dangling. This
  // handle can still be asked afterwards and then gives null.
  Ref<GameObject> zoneObject(zone.GetGameObject());
  // A drag of 5 is the visible sign that the zone has taken the car. Every later time is measured
  // from here, so the test stops if no such moment was found.
  double entered = TimeWhen([&] { return body->GetDrag() == 5.0f; });
  ASSERT_GT(entered, 0.0);
  struct Step {
    double after;  // seconds of game time after the entry
    bool held;     // drag 5 and the dashboard hidden
    bool fading;
    bool sonIn;    // his walking figure is gone and the next stop shows
  };
  for (Step s : {Step{0.1, true, false, false}, Step{1.9, true, false, false},
                 Step{2.1, true, true, false}, Step{2.9, true, true, false},
                 Step{3.1, false, true, true}}) {
    TimeWhen([&] { return Now() >= entered + s.after; });
    // Comparing two booleans lets one column of the table cover both the held and the released
    // state.
    EXPECT_EQ(body->GetDrag() == 5.0f, s.held) << s.after;
    EXPECT_EQ(!dashboard->IsEnabled(), s.held) << s.after;
    EXPECT_EQ(gm->f_Image->GetGameObject().IsActiveSelf(), s.fading) << s.after;
    EXPECT_EQ(!gm->Son->IsActiveSelf(), s.sonIn) << s.after;
    EXPECT_EQ(next->IsActiveSelf(), s.sonIn) << s.after;
  }
  EXPECT_FLOAT_EQ(body->GetDrag(), 0.05f) << "rolls freely again";
  EXPECT_FALSE(zoneObject.Get()) << "the pick-up is used once";
  EXPECT_EQ(engine->GetContentErrorCount(), 0);
}

// The zone lies around the mother, away from the player's control. Four seconds outlast the
// three-second sequence, so one started by mistake would already have hidden the son.
TEST_F(Errands, PickKidsIgnoresAnyoneButThePlayer) {
  gm->Son->SetActive(true);
  PickKids& zone = Zone<PickKids>("PickUp", gm->Mother->GetTransform().GetPosition());
  zone.Next = Hidden("NextStop");
  engine.Seconds(4);
  EXPECT_TRUE(gm->Son->IsActiveSelf()) << "the mother, tagged OtherPlayers, walked through";
  EXPECT_FLOAT_EQ(body->GetDrag(), 0.05f);
}

// One row of the drop-off table. Each child who gets out adds a second to `done`, on top of a
// first second that passes in any case: nobody 1.0, the daughter alone 2.0, both children 3.0. The
// parents add nothing, so "everyone" also ends at 3.0.
struct DropCase {
  const char* name;
  bool son, daughter, father, mother;
  double sonOut, daughterOut;  // seconds after entry each child stands outside; -1: stays in
  double done;                 // the next marker shows and the zone is gone
};

class DropSchoolOrder : public test::TaskWorld, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropSchoolOrder, ChildrenGetOutInTurnAndWalkASecondLater) {
  const DropCase c = GetParam();
  DriveCar();
  // Both seats are filled in every case, so the check at the end can tell a seat that was emptied
  // from one that was left alone.
  for (auto* seat : {&seats->CarSon, &seats->CarDaughter}) (*seat)->SetActive(true);
  Ref<GameObject> school = Shown("SchoolGate");
  Ref<GameObject> next = Hidden("NextMarker");
  DropSchool& zone = Zone<DropSchool>("DropOff", car->GetTransform().GetPosition());
  zone.nextParticle = next;
  zone.Destination = school;
  zone.SonOut = c.son;
  zone.DaughterOut = c.daughter;
  zone.FatherOut = c.father;
  zone.MotherOut = c.mother;
  // Four different places, so a member put at another's spot would show up in the x coordinate.
  const glm::vec3 outAt[4] = {{12, 0, 3}, {13, 0, 3}, {14, 0, 3}, {15, 0, 3}};
  zone.SonPositionOut = Shown("SonOut");
  zone.DaghterPositionOut = Shown("DaughterOut");
  zone.FatherPositionOut = Shown("FatherOut");
  zone.MotherPositionOut = Shown("MotherOut");
  zone.SonPositionOut->GetTransform().SetPosition(outAt[0]);
  zone.DaghterPositionOut->GetTransform().SetPosition(outAt[1]);
  zone.FatherPositionOut->GetTransform().SetPosition(outAt[2]);
  zone.MotherPositionOut->GetTransform().SetPosition(outAt[3]);
  // The walking figures start hidden, so the first time one is seen active must be the drop-off's
  // doing.
  for (auto m : {gm->Son, gm->Daughter, gm->Father, gm->Mother}) m->SetActive(false);

  double entered = TimeWhen([&] { return body->GetDrag() == 5.0f; });
  ASSERT_GT(entered, 0.0);
  // Read while the zone still exists; after the loop below the zone is gone and `zone` must not be
  // touched.
  EXPECT_EQ(zone.temp.Get(), car);
  // -1 means not seen yet. It matches the table's -1 for a child who stays in, so an event that
  // never comes needs no special case.
  double sonOut = -1, daughterOut = -1, sonWalks = -1, daughterWalks = -1, done = -1;
  // The latest expected event is at 3.0 seconds; the rest of the six gives anything late or
  // unwanted time to appear.
  while (Now() < entered + 6.0) {
    engine.Frame();
    double t = Now() - entered;
    // Only the first sighting is kept, since a later frame would otherwise overwrite the time.
    if (sonOut < 0 && gm->Son->IsActiveSelf()) sonOut = t;
    if (daughterOut < 0 && gm->Daughter->IsActiveSelf()) daughterOut = t;
    if (sonWalks < 0 && gm->Son->GetComponent<NavMeshTest>()->IsEnabled()) sonWalks = t;
    if (daughterWalks < 0 && gm->Daughter->GetComponent<NavMeshTest>()->IsEnabled())
      daughterWalks = t;
    if (done < 0 && next->IsActiveSelf()) done = t;
  }
  // A frame and a half at 60 frames a second, 0.025 seconds, because an event can only be noticed
  // at a frame's end.
  const double frame = 1.5 / 60;
  // A negative expected time demands that the event never happened, rather than one close to -1.
  auto near = [&](double got, double want) { return want < 0 ? got < 0 : std::abs(got - want) < frame; };
  EXPECT_TRUE(near(sonOut, c.sonOut)) << c.name << " son out at " << sonOut;
  EXPECT_TRUE(near(daughterOut, c.daughterOut)) << c.name << " daughter out at " << daughterOut;
  // A child's walker starts one second after the child gets out. In the "children" row the son is
  // out at 1.0 and walks at 2.0, the moment the daughter gets out.
  EXPECT_TRUE(near(sonWalks, c.sonOut < 0 ? -1 : c.sonOut + 1)) << c.name << " " << sonWalks;
  EXPECT_TRUE(near(daughterWalks, c.daughterOut < 0 ? -1 : c.daughterOut + 1))
      << c.name << " " << daughterWalks;
  EXPECT_TRUE(near(done, c.done)) << c.name << " done at " << done;
  EXPECT_EQ(seats->CarSon->IsActiveSelf(), !c.son) << c.name;
  EXPECT_EQ(seats->CarDaughter->IsActiveSelf(), !c.daughter) << c.name;
  if (c.son) {
    EXPECT_EQ(gm->Son->GetComponent<NavMeshTest>()->Destination.Get(), school.Get());
  }
  if (c.daughter) {
    EXPECT_NEAR(gm->Daughter->GetTransform().GetPosition().x, outAt[1].x, 1e-3) << "at her place";
  }
  EXPECT_EQ(gm->Father->IsActiveSelf(), c.father) << c.name;
  EXPECT_EQ(gm->Mother->IsActiveSelf(), c.mother) << c.name;
  // The father is given the school as his goal, but his walker stays off, unlike the children's.
  if (c.father) {
    EXPECT_EQ(gm->Father->GetComponent<NavMeshTest>()->Destination.Get(), school.Get());
    EXPECT_FALSE(gm->Father->GetComponent<NavMeshTest>()->IsEnabled()) << "his walker is not started";
  }
  EXPECT_FLOAT_EQ(body->GetDrag(), 0.05f);
  EXPECT_FALSE(engine->Find("/DropOff"));
  // The last two log lines must carry "2" and then "3". The size check comes first because the
  // index would wrap round on a shorter list.
  auto logs = engine.Lines("log");
  ASSERT_GE(logs.size(), 2u);
  EXPECT_NE(logs[logs.size() - 2].find("\"2\""), std::string::npos);
  EXPECT_NE(logs.back().find("\"3\""), std::string::npos);
  EXPECT_EQ(engine->GetContentErrorCount(), 0);
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Flags, DropSchoolOrder,
    ::testing::Values(DropCase{"nobody", false, false, false, false, -1, -1, 1.0},
                      DropCase{"daughter", false, true, false, false, -1, 1.0, 2.0},
                      DropCase{"children", true, true, false, false, 1.0, 2.0, 3.0},
                      DropCase{"everyone", true, true, true, true, 1.0, 2.0, 3.0},
                      DropCase{"parents", false, false, true, true, -1, -1, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

// Someone on foot must neither use up the zone nor block it: the same zone has to accept the car
// afterwards.
TEST_F(Errands, DropSchoolWaitsForTheCarWhenSomeoneOnFootWalksIn) {
  Control(gm->Mother);
  gm->Mother->SetActive(true);
  DropSchool& zone = Zone<DropSchool>("DropOff", gm->Mother->GetTransform().GetPosition());
  // Kept here: the zone goes once done, and `zone` with it.
  const Ref<GameObject> next = zone.nextParticle = Hidden("NextMarker");
  engine.Seconds(1);
  EXPECT_EQ(engine->GetContentErrorCount(), 1) << "reported once, not every step";
  EXPECT_TRUE(engine->Find("/DropOff")) << "still waiting";
  DriveCar();
  // The car is set down where the mother stands, inside the same zone, and she is then taken away
  // so that only the car remains in it.
  car->GetTransform().SetPosition(gm->Mother->GetTransform().GetPosition() + glm::vec3(0, 0.7f, 0));
  gm->Mother->SetActive(false);
  // A drop-off with nobody getting out ends after one second, so a second and a half is enough.
  engine.Seconds(1.5);
  EXPECT_TRUE(next->IsActiveSelf()) << "the car was let in";
  EXPECT_EQ(engine->GetContentErrorCount(), 1);
}

TEST_F(Errands, DropSchoolSkipsAnAbsentChildAndLetsTheOthersOut) {
  DriveCar();
  engine->Destroy(*gm->Son);
  engine.Frame();
  DropSchool& zone = Zone<DropSchool>("DropOff", car->GetTransform().GetPosition());
  zone.SonOut = zone.DaughterOut = true;
  zone.SonPositionOut = Shown("SonOut");
  zone.DaghterPositionOut = Shown("DaughterOut");
  // Kept here: the zone goes once done, and `zone` with it.
  const Ref<GameObject> next = zone.nextParticle = Hidden("NextMarker");
  zone.Destination = Shown("SchoolGate");
  gm->Daughter->SetActive(false);
  double entered = TimeWhen([&] { return body->GetDrag() == 5.0f; });
  double daughter = TimeWhen([&] { return gm->Daughter->IsActiveSelf(); });
  // Both children are flagged, which would normally bring the daughter out at 2.0. With the son
  // gone she takes the first turn, at 1.0.
  EXPECT_NEAR(daughter - entered, 1.0, 1.5 / 60) << "no second waited for the son";
  engine.Seconds(1.5);
  EXPECT_TRUE(next->IsActiveSelf());
  EXPECT_EQ(engine->GetContentErrorCount(), 1);
}

// Base for the catch game's tests: it starts children running, moves a catcher onto them and
// counts the success sequences that follow.
class CatchGame : public test::TaskWorld {
 protected:
  // A running child with its catch zone around it.
  CatchMe& Runner(const Ref<GameObject>& child) {
    // Everything a catch has to switch off is switched on first; otherwise the later checks would
    // pass without a catch. The child must already be at its place, because the zone is built
    // around its current position.
    child->SetActive(true);
    child->GetComponent<NavMeshAgent>()->SetEnabled(true);
    child->GetComponent<NavMeshTest>()->SetEnabled(true);
    child->GetComponent<Animator>()->SetBool("run", true);
    CatchMe& zone = Zone<CatchMe>("Catch" + child->GetName(), child->GetTransform().GetPosition(),
                                  {1.5f, 2, 1.5f});
    zone.Me = child;
    return zone;
  }
  // The catcher is moved in one jump, and the frames after it give the zone time to notice the
  // overlap.
  void Touch(const Ref<GameObject>& who, const Ref<GameObject>& child) {
    who->GetTransform().SetPosition(child->GetTransform().GetPosition());
    engine.Frames(3);
  }
  // Counts sequences by their first log line, which comes two seconds after the call, so callers
  // have to wait longer than that before asking.
  int Successes() {
    int n = 0;
    for (const std::string& line : engine.Lines("log"))
      if (line.find("\"Where\"") != std::string::npos) ++n;
    return n;
  }
};

TEST_F(CatchGame, TheSecondCatchCompletesTheLevelAndAThirdChangesNothing) {
  Control(gm->Mother);
  gm->Mother->SetActive(true);
  // Well away from the runners, so that nobody is caught during the first frames.
  gm->Mother->GetTransform().SetPosition({0, 0, 20});
  Ref<GameObject> extra = Member("Cousin", {8, 0, 8});
  gm->Daughter->GetTransform().SetPosition({-8, 0, 8});
  Runner(gm->Son);
  Runner(gm->Daughter);
  Runner(extra);
  engine.Frames(2);
  struct Step {
    Ref<GameObject> child;
    int runCount;
    int successes;  // success sequences begun ("Where" two seconds after the call)
  };
  // The count goes on rising with the third catch, but success begins only when it reaches two:
  // after the catches the pairs are 1 and 0, 2 and 1, 3 and 1.
  for (Step s : {Step{gm->Son, 1, 0}, Step{gm->Daughter, 2, 1}, Step{extra, 3, 1}}) {
    Touch(gm->Mother, s.child);
    EXPECT_FALSE(s.child->GetComponent<NavMeshTest>()->IsEnabled()) << s.child->GetName();
    EXPECT_FALSE(s.child->GetComponent<NavMeshAgent>()->IsEnabled());
    EXPECT_FALSE(s.child->GetComponent<Animator>()->GetBool("run"));
    EXPECT_FALSE(s.child->GetComponent<Animator>()->GetBool("walk"));
    EXPECT_FALSE(engine->Find("/Catch" + s.child->GetName())) << "the zone is used once";
    EXPECT_EQ(gm->RunCount, s.runCount);
    // Longer than the two-second delay, so a sequence begun by this very catch would already be in
    // the log.
    engine.Seconds(2.5);
    EXPECT_EQ(Successes(), s.successes) << s.child->GetName();
  }
}

// The father is not the member under control, so his touch must leave the count, the runner and
// the zone as they were.
TEST_F(CatchGame, AnotherFamilyMemberRunningThroughCatchesNobody) {
  CatchMe& zone = Runner(gm->Son);
  gm->Father->SetActive(true);
  Touch(gm->Father, gm->Son);
  EXPECT_EQ(gm->RunCount, 0);
  EXPECT_TRUE(gm->Son->GetComponent<NavMeshTest>()->IsEnabled());
  EXPECT_TRUE(zone.GetGameObject().IsActiveInHierarchy());
}

}  // namespace
}  // namespace hearth
