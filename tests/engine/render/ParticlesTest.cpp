// Particle bursts through the headless frame loop: when each kind of burst
// plays, what it sounds, how long its pieces live (by the loop's real time,
// so a panel that stops game time does not freeze them), and that two runs
// place every piece alike.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/Physics.h"
#include "engine/render/Particles.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

using test::TempDir;
using test::TestEngine;
using test::WriteFile;

constexpr const char* kScene = R"(name: Bursts
objects:
  - name: Zone
    position: [5, 0, 0]
    components:
      - BoxCollider: {size: [2, 2, 2], center: [0, 1, 0], isTrigger: true}
      - ParticleBurst: {on: trigger, sound: chime, count: 20, life: 1}
    children:
      - name: Done
        components: [{ParticleBurst: {on: done, count: 0, sound: tick}}]
  - name: Panel
    active: false
    components:
      - ParticleBurst: {on: enable, style: confetti, count: 50, life: 2, sound: fanfare}
  - name: Walker
    tag: Player
    active: false
    position: [5, 1, 0]
    components:
      - BoxCollider: {size: [0.5, 0.5, 0.5]}
      - Rigidbody: {isKinematic: true}
)";

struct BurstScene {
  TempDir dir;
  TestEngine engine;
  BurstScene() { EXPECT_TRUE(engine->LoadSceneFileNow(WriteFile(dir.Path(), "bursts.yaml", kScene))); }
  int Live() { return ParticleBursts::Find()->GetLiveCount(engine->GetClock().realTime); }
  int Bursts(const std::string& path) {
    int n = 0;
    for (const std::string& l : engine.Lines("particles"))
      n += l.find("\"path\":\"" + path + "\"") != std::string::npos;
    return n;
  }
  // The walker comes into the zone (switched on there) or leaves it.
  void Walker(bool in) {
    engine.Obj("/Walker").SetActive(in);
    engine.Frames(3);
  }
};

TEST(Particles, EachBurstPlaysAtItsMomentWithItsSoundAndIsGoneAfterItsLife) {
  BurstScene run;
  run.engine.Frames(5);
  EXPECT_EQ(run.Live(), 0);
  EXPECT_TRUE(run.engine.Lines("particles").empty()) << "nothing plays by itself";

  struct Step {
    const char* what;
    std::function<void()> act;
    const char* path;
    const char* clip;
    bool pieces;
    double life;
  } steps[] = {
      {"walking into the zone", [&] { run.Walker(true); }, "/Zone", "chime", true, 1.0},
      {"a script's cue", [&] { ParticleBurst::PlayCue(run.engine.Obj("/Zone"), "done"); }, "/Zone/Done",
       "tick", false, 0.0},
      {"the panel switched on", [&] { run.engine.Obj("/Panel").SetActive(true); }, "/Panel",
       "fanfare", true, 2.0},
  };
  int played = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const size_t sounds = run.engine.Lines("sound").size();
    s.act();
    played += s.pieces;  // a sound alone is no burst of pieces
    EXPECT_EQ(static_cast<int>(run.engine.Lines("particles").size()), played);
    ASSERT_EQ(run.engine.Lines("sound").size(), sounds + 1);
    EXPECT_NE(run.engine.Lines("sound").back().find(std::string("\"clip\":\"") + s.clip + "\""),
              std::string::npos);
    if (!s.pieces) {
      EXPECT_EQ(run.Live(), 0) << "a sound alone has no pieces";
      continue;
    }
    EXPECT_GT(run.Live(), 0);
    // The pieces keep moving while game time stands still under a panel.
    Time::SetTimeScale(0.0f);
    run.engine.Seconds(s.life * 0.5);
    EXPECT_GT(run.Live(), 0) << "half-way through its life";
    run.engine.Seconds(s.life * 0.5 + 0.05);
    EXPECT_EQ(run.Live(), 0) << "gone after its life";
    Time::SetTimeScale(1.0f);
  }
  // A trigger burst plays once: walking out and in again sets off nothing more.
  run.Walker(false);
  run.Walker(true);
  EXPECT_EQ(run.Bursts("/Zone"), 1);
}

TEST(Particles, TwoRunsPlaceEveryPieceAlikeAndPiecesSpreadFromTheirPlace) {
  auto sample = [](std::vector<Particle>& sparkles, std::vector<Particle>& confetti) {
    BurstScene run;
    run.Walker(true);
    run.engine.Obj("/Panel").SetActive(true);
    run.engine.Frames(20);
    ParticleBursts::Find()->Sample(run.engine->GetClock().realTime, sparkles, confetti);
  };
  std::vector<Particle> s1, c1, s2, c2;
  sample(s1, c1);
  sample(s2, c2);
  ASSERT_EQ(s1.size(), 20u);
  ASSERT_EQ(c1.size(), 50u);
  ASSERT_EQ(s1.size(), s2.size());
  ASSERT_EQ(c1.size(), c2.size());
  for (size_t i = 0; i < s1.size(); ++i) {
    EXPECT_EQ(s1[i].position, s2[i].position) << i;
    // Sprung out of the zone's place one metre up, not yet far.
    EXPECT_LT(glm::length(s1[i].position - glm::vec3(5, 1, 0)), 2.5f) << i;
  }
  float left = 1, right = 0;
  for (size_t i = 0; i < c1.size(); ++i) {
    EXPECT_EQ(c1[i].position, c2[i].position) << i;
    left = std::min(left, c1[i].position.x);
    right = std::max(right, c1[i].position.x);
  }
  EXPECT_LT(left, 0.2f) << "confetti spreads across the screen";
  EXPECT_GT(right, 0.8f);
}

}  // namespace
}  // namespace hearth
