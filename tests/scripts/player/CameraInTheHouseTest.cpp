// The player camera in the shipped gameplay scene: each level's first view
// turned as its content says; walking and strafing through the rooms at every
// heading, the camera's near plane never reaches into a wall or the furniture
// that stops it (tagged "Env"), so the view is never the inside of a wardrobe.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/hub/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "scripts/player/RPGCamera.h"
#include "tests/scripts/level/GameplayScene.h"

namespace hearth {
namespace {

using CameraInTheHouse = test::GameplayScene;

// The first Env surface that reaches within the camera's near plane (a line
// from the eye to a corner of that plane, as wide as a phone held sideways,
// 844 x 390), or null.
const GameObject* EnvInsideTheView(const Transform& eye, float fieldOfView, float nearPlane) {
  const glm::quat r = eye.GetRotation();
  const glm::vec3 forward = r * glm::vec3(0, 0, 1), up = r * glm::vec3(0, 1, 0),
                  right = r * glm::vec3(1, 0, 0);
  const float halfH = nearPlane * std::tan(glm::radians(fieldOfView) * 0.5f);
  const float halfW = halfH * 844.0f / 390.0f;
  const glm::vec3 at = eye.GetPosition();
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (const RaycastHit& hit :
           Physics::LinecastAll(at, at + forward * nearPlane + right * (sx * halfW) + up * (sy * halfH)))
        if (const GameObject* o = hit.object.Get(); o && o->CompareTag("Env")) return o;
  return nullptr;
}

TEST_F(CameraInTheHouse, EachLevelStartsWithTheHeadingItsContentGivesAndKeepsIt) {
  struct Case {
    int level;
    float heading, pitch;  // degrees
  };
  for (Case c : {Case{7, 90, 0}, Case{8, 40, 10}, Case{19, 0, 20}, Case{3, 0, 0}, Case{0, 0, 0}}) {
    Start(c.level);
    RPGCamera& camera = Comp<RPGCamera>("/Cameras/MainCamera");
    EXPECT_NEAR(camera.GetHeading(), c.heading, 1e-3) << c.level;
    EXPECT_NEAR(camera.GetPitch(), c.pitch, 1e-3) << c.level;
    engine.Frames(30);
    EXPECT_NEAR(camera.GetHeading(), c.heading, 1e-3) << c.level << ": only the look axes turn it";
  }
}

TEST_F(CameraInTheHouse, StrafingRoundEachRoomAtEveryHeadingKeepsTheViewOutOfWallsAndFurniture) {
  struct Room {
    int level;       // whose member walks there
    glm::vec3 from;  // where the walk starts
  };
  for (Room room : {Room{1, {-6.5f, 0, 4.6f}}, Room{3, {2.0f, 0, -3.5f}}, Room{1, {-5.0f, 0, -5.5f}}}) {
    Start(room.level);
    ClickOk();
    RPGCamera& camera = Comp<RPGCamera>("/Cameras/MainCamera");
    const Camera& lens = Comp<Camera>("/Cameras/MainCamera");
    GameObject* member = camera.target.Get();
    ASSERT_NE(member, nullptr);
    auto& input = engine->GetInput();
    for (int heading = 0; heading < 360; heading += 45) {
      member->GetTransform().SetPosition(room.from);
      // Turn the camera to the heading (5 degrees a frame at full "Mouse X").
      input.SetAxis("Mouse X", 0.2f);
      while (std::fmod(camera.GetHeading() - heading + 720.0f, 360.0f) > 0.5f) engine.Frame();
      input.SetAxis("Mouse X", 0);
      for (float side : {1.0f, -1.0f}) {
        input.SetAxis("Horizontal", side);
        for (int f = 0; f < 150; ++f) {
          engine.Frame();
          const GameObject* in = EnvInsideTheView(Obj("/Cameras/MainCamera").GetTransform(),
                                                  lens.fieldOfView, lens.nearPlane);
          ASSERT_EQ(in, nullptr) << "level " << room.level << ", heading " << heading
                                 << ", strafing " << side << ", frame " << f << ": the view is inside "
                                 << in->GetPath();
        }
      }
      input.SetAxis("Horizontal", 0);
    }
  }
}

// Just through the kitchen door with the door shut behind her, the wall rule
// alone would pull the camera into the member's hair; the view swings round
// her instead, at least a metre off the look point with nothing tagged "Env"
// between, while the player's heading and pitch stay as they were.
TEST_F(CameraInTheHouse, AShutDoorJustBehindTheMemberSwingsTheViewRoundHerNotIntoHerHair) {
  Start(19);
  ClickOk();
  RPGCamera& camera = Comp<RPGCamera>("/Cameras/MainCamera");
  const Transform& eye = Obj("/Cameras/MainCamera").GetTransform();
  GameObject* member = camera.target.Get();
  ASSERT_NE(member, nullptr);
  auto& input = engine->GetInput();
  // Face the table from the door, the hall behind: heading -88 degrees.
  input.SetAxis("Mouse X", -0.2f);
  while (std::fmod(camera.GetHeading() + 88.0f + 720.0f, 360.0f) > 2.5f) engine.Frame();
  input.SetAxis("Mouse X", 0);
  const float heading = camera.GetHeading(), pitch = camera.GetPitch();
  for (float past : {0.3f, 0.6f, 0.9f}) {  // metres into the kitchen from the shut door
    member->GetTransform().SetPosition({-1.86f - past, 0.0f, -2.5f});
    engine.Frames(3);
    const glm::vec3 look = member->GetTransform().GetPosition() + glm::vec3(0, camera.targetHeight, 0);
    EXPECT_GE(glm::length(eye.GetPosition() - look), RPGCamera::kNearestView - 0.05f) << past;
    for (const RaycastHit& hit : Physics::LinecastAll(eye.GetPosition(), look)) {
      const GameObject* o = hit.object.Get();
      EXPECT_FALSE(o && o->CompareTag("Env")) << past << ": the view is blocked by " << o->GetPath();
    }
    EXPECT_EQ(camera.GetHeading(), heading) << past;
    EXPECT_EQ(camera.GetPitch(), pitch) << past;
  }
}

}  // namespace
}  // namespace hearth
