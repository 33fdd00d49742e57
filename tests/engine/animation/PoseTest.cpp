// Poses of generated models played through the headless frame loop: feet on
// the ground stay where they are put while the figure walks or runs.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/animation/Pose.h"
#include "engine/render/Model.h"
#include "engine/render/Render.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

using test::TempDir;
using test::TestEngine;
using test::WriteFile;

struct GaitCase {
  const char* model;
  const char* state;
  float length;  // seconds a cycle
  float speed;   // metres per second the state's root motion moves (below 0: backwards)
};

// Speeds the game moves its people and dog at: the walkers' 1.6 m/s, a
// stroll, a jog, stepping back; a child takes the same speeds in more steps.
// The player moves at 6 m/s in the member's "walk" (1 s cycle) and sprints at
// 12 m/s in "run", further than any state's own cycle can step.
const GaitCase kGaits[] = {
    {"family/father", "walk", 1.0f, 1.6f},
    {"family/mother", "walk", 1.0f, 1.6f},
    {"family/son", "walk", 0.8f, 1.6f},
    {"family/daughter", "walk", 0.75f, 1.2f},
    {"people/waiter", "walk", 1.1f, 1.0f},
    {"family/mother", "run", 0.7f, 3.5f},
    {"family/son", "run", 0.6f, 3.0f},
    {"family/father", "back", 1.2f, -0.8f},
    {"animals/dog", "walk", 0.6f, 1.2f},
    {"animals/dog", "run", 0.45f, 3.0f},
    {"family/father", "walk", 1.0f, 6.0f},
    {"family/mother", "walk", 1.0f, 6.0f},
    {"family/son", "walk", 1.0f, 6.0f},
    {"family/daughter", "walk", 1.0f, 6.0f},
    {"family/mother-outing", "walk", 1.0f, 6.0f},
    {"family/daughter-school", "walk", 1.0f, 6.0f},
    {"family/father", "run", 0.7f, 12.0f},
    {"family/daughter", "run", 0.7f, 12.0f},
    {"family/son", "back", 1.2f, -6.0f},
    {"animals/dog", "run", 0.5f, 6.0f},
};

std::string WalkerScene(const GaitCase& c) {
  return std::string(R"(name: Lawn
objects:
  - name: Walker
    components:
      - Animator:
          states: [{name: )") +
         c.state + ", loop: true, length: " + std::to_string(c.length) +
         ", rootMotionSpeed: " + std::to_string(c.speed) + R"(}]
    children:
      - name: Body
        components:
          - MeshRenderer: {model: )" +
         c.model + "}\n";
}

TEST(Poses, FeetOnTheGroundDoNotSlideWhileTheFigureMoves) {
  for (const GaitCase& c : kGaits) {
    SCOPED_TRACE(std::string(c.model) + " " + c.state + " at " + std::to_string(c.speed));
    TempDir dir;
    TestEngine engine;
    ASSERT_TRUE(engine->LoadSceneFileNow(WriteFile(dir.Path(), "lawn.yaml", WalkerScene(c))));
    engine.Comp<Animator>("/Walker").SetApplyRootMotion(true);
    const MeshRenderer& body = engine.Comp<MeshRenderer>("/Walker/Body");
    const Model* model = body.GetModel();
    ASSERT_NE(model, nullptr);
    const bool dog = model->rig == ModelRig::Rig_Dog;
    const char* feetNames[4] = {dog ? "footFL" : "footL", dog ? "footFR" : "footR", "footBL",
                                "footBR"};
    const int feetCount = dog ? 4 : 2;
    // A foot is on the ground when its joint (the ankle, the dog's pad) is at
    // its standing height.
    engine.Frames(30);  // the measured speed settles

    glm::vec3 last[4];
    bool wasDown[4] = {false, false, false, false};
    int downFrames = 0, slidingFrames = 0, sinkingFrames = 0;
    const int frames = 240;
    for (int f = 0; f < frames; ++f) {
      engine.Frame();
      ModelPose pose;
      ASSERT_TRUE(GetPose(body, pose));
      const glm::mat4 world = body.GetTransform().GetLocalToWorld();
      for (int k = 0; k < feetCount; ++k) {
        const int joint = model->FindJoint(feetNames[k]);
        ASSERT_GE(joint, 0);
        const glm::vec3 at = glm::vec3(world * pose.joints[static_cast<size_t>(joint)][3]);
        const float ground = model->joints[static_cast<size_t>(joint)].rest.y;
        const bool down = at.y < ground + 0.004f;
        if (at.y < ground - 0.01f) ++sinkingFrames;
        if (down && wasDown[k]) {
          ++downFrames;
          const float slide = glm::length(glm::vec2(at.x - last[k].x, at.z - last[k].z));
          // Within a tenth of the walker's speed: the foot moves back under
          // the body as fast as the body goes forward.
          if (slide / test::kFrame > 0.1f * std::abs(c.speed)) ++slidingFrames;
        }
        wasDown[k] = down;
        last[k] = at;
      }
    }
    EXPECT_GT(downFrames, frames * feetCount / 5) << "feet touch the ground";
    EXPECT_LE(slidingFrames, downFrames / 20) << "of " << downFrames << " frames on the ground";
    EXPECT_EQ(sinkingFrames, 0) << "no foot sinks into the ground";
  }
}

TEST(Poses, EachStateOfAFigureGivesItsOwnPose) {
  // A state without a pose of its own would stand still: every state the
  // figures list moves some joint away from standing.
  const Model* mother = FindModel("family/mother");
  ASSERT_NE(mother, nullptr);
  ModelPose standing, posed;
  SamplePose(*mother, PoseInput{}, standing);
  for (const std::string& state : mother->states) {
    if (state == "idle") continue;
    PoseInput in;
    in.state = state;
    in.phase = 0.3f;
    in.groundSpeed = 1.5f;
    SamplePose(*mother, in, posed);
    float moved = 0;
    for (size_t j = 0; j < posed.joints.size(); ++j)
      moved = std::max(moved, glm::length(glm::vec3(posed.joints[j][3] - standing.joints[j][3])));
    EXPECT_GT(moved, 0.05f) << state;
  }
  // An unknown state stands, and the tray parameter lifts the forearms in any state.
  PoseInput unknown;
  unknown.state = "juggle";
  SamplePose(*mother, unknown, posed);
  const int hand = mother->FindJoint("handR");
  EXPECT_NEAR(posed.joints[hand][3].y, standing.joints[hand][3].y, 0.02f);
  PoseInput tray;
  tray.state = "walk";
  tray.tray = true;
  SamplePose(*mother, tray, posed);
  EXPECT_GT(posed.joints[hand][3].z, standing.joints[hand][3].z + 0.2f) << "hands out in front";
}

TEST(Poses, CarWheelsRollWithTheDistanceAndTheFrontOnesSteer) {
  const Model* car = FindModel("vehicles/car");
  ASSERT_NE(car, nullptr);
  PoseInput in;
  in.rolled = car->wheelRadius * 3.14159265f / 2;  // a quarter turn
  in.steering = 30.0f;
  ModelPose pose;
  SamplePose(*car, in, pose);
  const glm::mat4& front = pose.joints[car->FindJoint("wheelFL")];
  const glm::mat4& back = pose.joints[car->FindJoint("wheelBL")];
  // The front wheel's axle (x) turned 30 degrees about up; the back one's stays across.
  EXPECT_NEAR(glm::dot(glm::normalize(glm::vec3(front[0])), glm::vec3(1, 0, 0)),
              std::cos(glm::radians(30.0f)), 1e-3f);
  EXPECT_NEAR(glm::dot(glm::normalize(glm::vec3(back[0])), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);
  // Rolling forward a quarter turn: the top of the wheel has gone forward and down.
  EXPECT_NEAR(glm::vec3(back[1]).z, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace hearth
