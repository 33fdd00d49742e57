// Poses of generated models (engine/render/Model.h): where each joint is at
// a moment, from the animation state the object's Animator is in and how far
// into it, how fast the object moves, and (for the car) its steering. Poses
// are computed on demand, headless or drawing, and depend on nothing else, so
// the same moment gives the same pose everywhere.
//
// Figures (people) have poses for the states "idle", "walk", "run", "back"
// (walking backwards), "sit", "drive", "tray" (standing with a tray), "talk",
// "sleep", "moveSleep" (tossing in bed), "catch", "throw" and "wave"; a bool
// parameter "tray" that is on makes any state carry a tray. Dogs have "idle",
// "walk", "run", "sit" and "sleep". State names compare without case; a
// state the model has no pose for shows standing.
//
// Walking and running feet do not slide: a foot on the ground moves
// backwards, relative to the body, at the object's measured ground speed
// (ModelMotion). The state's own cycle paces the steps while they are within
// the legs' reach (about 40 degrees each way); faster than that the figure
// runs, whatever the state, its cycle following the ground it covers.
#pragma once

#include <glm/mat4x4.hpp>
#include <string_view>
#include <vector>

#include "engine/animation/Face.h"

namespace hearth {

struct Model;
class MeshRenderer;

struct PoseInput {
  std::string_view state;    // empty: standing
  float phase = 0.0f;        // completed plays of the state (the Animator's normalized time)
  float period = 1.0f;       // game seconds one play of the state lasts
  float groundSpeed = 0.0f;  // metres per second along the model's forward axis
  bool tray = false;         // carrying a tray, whatever the state
  float steering = 0.0f;     // degrees the front wheels turn (right above 0)
  float rolled = 0.0f;       // metres the wheels have rolled
  FaceInput face;            // people and the dog: expression, talking, blinks
};

// Model-space matrices of the joints, in the model's joint order.
struct ModelPose {
  std::vector<glm::mat4> joints;
};

void SamplePose(const Model& model, const PoseInput& input, ModelPose& out);

// The input for a renderer's model now: its object's Animator (on the object
// or its nearest parent with one) for state, phase, period and the "tray"
// parameter, or its clip Animation (the clip in front is the state), or the
// renderer's `pose` with the game clock; its measured
// motion; the steering of a VehicleController on the object or a parent;
// the face of a Face on the object or a parent, its blinks seeded by the
// object's and the model's names.
PoseInput GetPoseInput(const MeshRenderer& renderer);

// Both of the above; false (and `out` untouched) for a renderer without a model.
bool GetPose(const MeshRenderer& renderer, ModelPose& out);

// What GetPose gives for joint `joint` alone, worked out along its chain
// only (the face, which hangs below the head, and the other limbs are left
// out); false (and `out` untouched) without a model or such a joint.
bool GetJointPose(const MeshRenderer& renderer, int joint, glm::mat4& out);

}  // namespace hearth
