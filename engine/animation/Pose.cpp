#include "engine/animation/Pose.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/core/World.h"
#include "engine/render/Model.h"
#include "engine/render/Render.h"
#include "engine/services/Vehicle.h"

namespace hearth {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kMaxStrideAngle = 40.0f;  // degrees each way from straight down

float Frac(float x) {
  return x - std::floor(x);
}
float Wave(float phase) {  // one sine cycle per play
  return std::sin(2.0f * kPi * phase);
}
float Smooth(float s) {
  return s * s * (3.0f - 2.0f * s);
}

bool Is(std::string_view state, std::string_view name) {
  return state.size() == name.size() &&
         std::equal(state.begin(), state.end(), name.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

// Turns in degrees about the joint's own axes. Down-pointing limbs swing
// forward with positive `swing` (toes and hands go to +z); upright ones
// (spine, head, root) lean forward with positive `lean`.
glm::mat4 RotX(float degrees) {
  return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), {1, 0, 0});
}
glm::mat4 RotY(float degrees) {
  return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), {0, 1, 0});
}
glm::mat4 RotZ(float degrees) {
  return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), {0, 0, 1});
}

// Joint turns relative to the rest pose, and the root's shift, filled in by
// a sampler and turned into matrices by Compose.
struct JointTurns {
  std::vector<glm::mat4> turn;
  glm::vec3 rootShift{0.0f};
};

void Compose(const Model& model, const JointTurns& j, ModelPose& out) {
  out.joints.resize(model.joints.size());
  for (size_t i = 0; i < model.joints.size(); ++i) {
    const ModelJoint& joint = model.joints[i];
    if (joint.parent < 0) {
      out.joints[i] = glm::translate(glm::mat4(1.0f), joint.rest + j.rootShift) * j.turn[i];
    } else {
      const auto parent = static_cast<size_t>(joint.parent);
      out.joints[i] = out.joints[parent] *
                      glm::translate(glm::mat4(1.0f), joint.rest - model.joints[parent].rest) *
                      j.turn[i];
    }
  }
}

// Sets a joint's turn when the model has the joint.
struct Joints {
  const Model& model;
  JointTurns& turns;
  void Set(const char* name, const glm::mat4& turn) const {
    const int i = model.FindJoint(name);
    if (i >= 0) turns.turn[static_cast<size_t>(i)] = turn;
  }
};

// [SECTION] Legs that walk without sliding

// One leg of a gait: where its foot is, forward of the hip, and how much the
// knee bends, at `phase` of the cycle (0..1). The foot is on the ground for
// the first `stance` of the cycle and moves back by `contact` metres.
struct LegStep {
  float footForward;  // metres, relative to the hip
  float knee;         // degrees of bend
  bool onGround;
};

LegStep StepLeg(float phase, float stance, float contact, float kneeLift) {
  const float p = Frac(phase);
  if (p < stance) return {contact * 0.5f - contact * (p / stance), 0.0f, true};
  // The swing leaves and meets the ground at the ground's pace (a Hermite
  // curve whose end slopes are the stance's), so a foot does not skid as it
  // lifts off or lands.
  const float s = (p - stance) / (1.0f - stance);
  const float slope = -contact * (1.0f - stance) / stance;
  const float s2 = s * s, s3 = s2 * s;
  const float x = (2 * s3 - 3 * s2 + 1) * (-contact * 0.5f) + (s3 - 2 * s2 + s) * slope +
                  (-2 * s3 + 3 * s2) * (contact * 0.5f) + (s3 - s2) * slope;
  return {x, kneeLift * std::sin(kPi * s), false};
}

// The longest step a foot can make on the ground: from the furthest in
// front to the furthest behind.
float StrideReach(float legLength) {
  return 2.0f * legLength * std::sin(glm::radians(kMaxStrideAngle));
}

struct Gait {
  float stance;    // share of the cycle a foot is down
  float kneeLift;  // degrees the knee bends in the swing
  float bounce;    // metres the body rises between steps (running)
  float armSwing;  // degrees of arm swing for a leg's degree
  float elbow;     // degrees the elbows stay bent
  float lean;      // degrees the body leans forward
};

constexpr Gait kWalk{0.5f, 45.0f, 0.0f, 0.9f, 12.0f, 3.0f};
constexpr Gait kRun{0.32f, 85.0f, 0.05f, 1.4f, 80.0f, 10.0f};

// Share of the legs' reach a step takes when the cycle follows the distance.
constexpr float kPacedStep = 0.8f;

// The gait a moving figure shows and where in its cycle it is. The state's
// own cycle sets the pace while its steps are within the legs' reach; faster
// than that (the player's 6 m/s in "walk") the figure runs, one cycle per
// fixed stride of ground covered, so its feet keep pace at any speed.
struct Cycle {
  const Gait* gait;
  float phase;    // cycles completed
  float contact;  // metres a foot moves back while down (below 0: walking backwards)
};

Cycle ChooseCycle(const PoseInput& in, const Gait& stateGait, float speed, float legLength) {
  const float reach = StrideReach(legLength);
  const float contact = speed * in.period * stateGait.stance;
  if (std::abs(contact) <= reach) return {&stateGait, in.phase, contact};
  // Paced by the distance: while a foot is down for `stance` of a cycle, the
  // body covers that share of the stride, and backwards the cycle runs back.
  const float step = kPacedStep * reach;
  const float stride = step / kRun.stance;
  return {&kRun, in.rolled / stride, step};
}

// A leg's turns for a foot `forward` of the hip: the hip swings so the
// straight leg reaches it; the ankle keeps the sole level.
struct LegAngles {
  float hip, knee, ankle, height;  // degrees; height of the hip above the ankle
};
LegAngles Leg(const LegStep& step, float legLength) {
  const float ratio = std::clamp(step.footForward / legLength, -0.95f, 0.95f);
  const float hip = glm::degrees(std::asin(ratio));
  // In the swing the knee bends and the thigh comes forward by half of it,
  // so the foot lifts clear of the ground.
  const float hipSwing = hip + step.knee * 0.5f;
  return {hipSwing, step.knee, -hipSwing + step.knee, legLength * std::cos(glm::radians(hip))};
}

// [SECTION] Figures

struct FigureLimbs {
  float shoulderSwing[2]{0, 0}, shoulderOut[2]{6, 6}, elbow[2]{8, 8};
  float hipSwing[2]{0, 0}, hipOut[2]{0, 0}, knee[2]{0, 0}, ankle[2]{0, 0};
  float spineLean = 0, spineTwist = 0, spineRoll = 0;
  float headNod = 0, headTurn = 0, headRoll = 0;
  float rootLean = 0, rootHeading = 0, rootRoll = 0;
  glm::vec3 rootShift{0.0f};
};

void Locomotion(const Model& m, const PoseInput& in, const Gait& stateGait, float speed,
                FigureLimbs& f) {
  const FigureBuild& b = m.build;
  const Cycle cycle = ChooseCycle(in, stateGait, speed, b.legLength);
  const Gait& g = *cycle.gait;
  const float contact = cycle.contact;
  const float direction = speed < 0 ? -1.0f : 1.0f;
  float lowest = b.legLength;  // hip above the ankle on the ground
  bool anyDown = false;
  for (int side = 0; side < 2; ++side) {
    const LegStep step = StepLeg(cycle.phase + 0.5f * side, g.stance, contact, g.kneeLift);
    const LegAngles leg = Leg(step, b.legLength);
    f.hipSwing[side] = leg.hip;
    f.knee[side] = leg.knee;
    f.ankle[side] = leg.ankle;
    if (step.onGround) {
      lowest = std::min(lowest, leg.height);
      anyDown = true;
    }
    // The arm on the other side swings with this leg.
    f.shoulderSwing[1 - side] = leg.hip * g.armSwing * direction;
    f.elbow[1 - side] = g.elbow + std::max(0.0f, leg.hip * direction) * 0.4f;
  }
  const float reach = std::abs(contact) * 0.5f;
  const float strideLow = std::sqrt(std::max(b.legLength * b.legLength - reach * reach, 0.0f));
  float height = anyDown ? lowest : strideLow;
  if (!anyDown) {  // both feet off the ground: the body flies in a small arc
    const float p = Frac(cycle.phase * 2.0f);  // two flights a cycle
    const float start = g.stance, length = 0.5f - g.stance;
    const float s = std::clamp((p - start) / std::max(length, 1e-3f), 0.0f, 1.0f);
    height += g.bounce * std::sin(kPi * s);
  }
  f.rootShift.y = height - b.legLength;
  f.spineLean = g.lean * std::min(std::abs(speed), 3.0f) / 3.0f * direction;
  f.spineTwist = 0.15f * (f.hipSwing[0] - f.hipSwing[1]);
}

void Idle(const PoseInput& in, FigureLimbs& f) {
  f.spineLean = 1.2f * Wave(in.phase);  // breathing
  f.headNod = -1.0f * Wave(in.phase);
  f.rootShift.x = 0.006f * Wave(in.phase * 0.5f);
}

void Sit(const Model& m, FigureLimbs& f) {
  const FigureBuild& b = m.build;
  // The thighs level, the shins down: the hips rest at seat height.
  f.rootShift.y = b.seatHeight - b.hipHeight;
  for (int side = 0; side < 2; ++side) {
    f.hipSwing[side] = 88.0f;
    f.knee[side] = 88.0f;
    f.ankle[side] = 0.0f;
    f.shoulderSwing[side] = 25.0f;
    f.elbow[side] = 45.0f;
    f.hipOut[side] = 4.0f;
  }
  f.spineLean = -4.0f;
}

void Arms(FigureLimbs& f, float swing, float out, float elbow) {
  for (int side = 0; side < 2; ++side) {
    f.shoulderSwing[side] = swing;
    f.shoulderOut[side] = out;
    f.elbow[side] = elbow;
  }
}

void Lie(const Model& m, const PoseInput& in, bool tossing, FigureLimbs& f) {
  const FigureBuild& b = m.build;
  // On the back along the object's forward axis, the head that way, the
  // body's middle over the object's origin.
  const float headAbove = b.height - b.hipHeight;
  f.rootHeading = 180.0f;
  f.rootLean = -90.0f;
  f.rootShift = {0.0f, 0.12f - b.hipHeight, -(headAbove - b.hipHeight) * 0.5f};
  f.spineLean = 0.8f * Wave(in.phase);
  Arms(f, 5.0f, 10.0f, 15.0f);
  if (tossing) {
    f.rootRoll = 28.0f * Wave(in.phase);
    f.knee[0] = 30.0f + 20.0f * Wave(in.phase);
    f.hipSwing[0] = f.knee[0] * 0.5f;
    f.headTurn = 20.0f * Wave(in.phase);
  }
}

void SampleFigure(const Model& m, const PoseInput& in, JointTurns& turns) {
  FigureLimbs f;
  const std::string_view s = in.state;
  const float speed = Is(s, "back") ? -std::abs(in.groundSpeed) : in.groundSpeed;
  bool trayArms = in.tray || Is(s, "tray") || Is(s, "carry");
  if (Is(s, "walk") || Is(s, "back")) {
    Locomotion(m, in, kWalk, speed, f);
  } else if (Is(s, "run")) {
    Locomotion(m, in, kRun, speed, f);
  } else if (Is(s, "sit")) {
    Sit(m, f);
  } else if (Is(s, "drive")) {
    Sit(m, f);
    Arms(f, 62.0f, 8.0f, 38.0f);
    f.spineRoll = 0.15f * in.steering;
    f.headTurn = 0.3f * in.steering;
  } else if (Is(s, "sleep") || Is(s, "moveSleep")) {
    Lie(m, in, Is(s, "moveSleep"), f);
    trayArms = false;
  } else if (Is(s, "talk")) {
    Idle(in, f);
    f.headNod = 5.0f * Wave(in.phase * 2.0f);
    f.headTurn = 6.0f * Wave(in.phase * 0.5f);
    f.shoulderSwing[1] = 30.0f + 10.0f * Wave(in.phase);
    f.elbow[1] = 55.0f + 25.0f * Wave(in.phase * 2.0f);
    f.shoulderSwing[0] = 12.0f + 6.0f * Wave(in.phase + 0.3f);
    f.elbow[0] = 30.0f;
  } else if (Is(s, "catch")) {
    // Ready, knees bent, both hands out in front to take the ball.
    Arms(f, 65.0f + 8.0f * Wave(in.phase), 12.0f, 25.0f);
    for (int side = 0; side < 2; ++side) {
      f.hipSwing[side] = 18.0f;
      f.knee[side] = 36.0f;
      f.ankle[side] = -18.0f;
    }
    const FigureBuild& b = m.build;
    const float shin = b.legLength - b.thigh;
    f.rootShift.y = b.thigh * std::cos(glm::radians(18.0f)) + shin * std::cos(glm::radians(18.0f)) -
                    b.legLength;
    f.spineLean = 12.0f;
  } else if (Is(s, "throw")) {
    // The right arm winds back and throws over the shoulder.
    const float p = Frac(in.phase);
    const float wind = p < 0.6f ? Smooth(p / 0.6f) : 1.0f - Smooth((p - 0.6f) / 0.4f);
    f.shoulderSwing[1] = p < 0.6f ? -50.0f * wind : -50.0f + 190.0f * Smooth((p - 0.6f) / 0.4f);
    f.elbow[1] = 70.0f * (1.0f - std::abs(2.0f * p - 1.0f));
    f.shoulderSwing[0] = 30.0f * wind;
    f.spineTwist = -20.0f * wind;
    f.spineLean = -6.0f * wind + 10.0f * (p >= 0.6f ? 1.0f : 0.0f);
  } else if (Is(s, "kick")) {
    // The right leg swings back with the knee bent, then through the ball.
    const float p = Frac(in.phase);
    const float back = p < 0.4f ? Smooth(p / 0.4f) : 1.0f - Smooth((p - 0.4f) / 0.3f);
    const float through = p < 0.4f ? 0.0f : Smooth(std::min((p - 0.4f) / 0.3f, 1.0f));
    f.hipSwing[1] = -35.0f * back + 65.0f * through;
    f.knee[1] = 70.0f * back + 10.0f * through;
    Arms(f, 0.0f, 20.0f + 15.0f * through, 20.0f);
    f.shoulderSwing[0] = 30.0f * through;
    f.spineLean = -8.0f * through;
  } else if (Is(s, "cook")) {
    // At the counter: both hands forward at the worktop, the right one stirring.
    Idle(in, f);
    Arms(f, 42.0f, 6.0f, 68.0f);
    f.shoulderOut[1] = 8.0f + 6.0f * Wave(in.phase * 2.0f);
    f.elbow[1] = 68.0f + 10.0f * Wave(in.phase * 2.0f + 0.25f);
    f.headNod = 12.0f;
  } else if (Is(s, "clean")) {
    // Sweeping: bent forward, both arms swinging low in front.
    Arms(f, 38.0f + 22.0f * Wave(in.phase), 6.0f, 25.0f);
    f.spineLean = 16.0f;
    f.spineTwist = 8.0f * Wave(in.phase);
    f.headNod = 10.0f;
  } else if (Is(s, "wave")) {
    Idle(in, f);
    f.shoulderOut[1] = 150.0f;
    f.elbow[1] = 25.0f + 25.0f * Wave(in.phase * 2.0f);
  } else {
    Idle(in, f);
  }
  if (trayArms) {
    // Forearms level in front, hands under the tray.
    Arms(f, 28.0f, 4.0f, 62.0f);
    f.spineLean = std::min(f.spineLean, 2.0f);
  }

  Joints j{m, turns};
  j.Set("root", RotY(f.rootHeading) * RotX(f.rootLean) * RotZ(f.rootRoll));
  j.Set("spine", RotY(f.spineTwist) * RotX(f.spineLean) * RotZ(f.spineRoll));
  j.Set("head", RotY(f.headTurn) * RotX(f.headNod) * RotZ(f.headRoll));
  const char* shoulders[2] = {"shoulderL", "shoulderR"};
  const char* elbows[2] = {"elbowL", "elbowR"};
  const char* hips[2] = {"hipL", "hipR"};
  const char* knees[2] = {"kneeL", "kneeR"};
  const char* feet[2] = {"footL", "footR"};
  for (int side = 0; side < 2; ++side) {
    const float outward = side == 0 ? -1.0f : 1.0f;  // left is -x
    j.Set(shoulders[side], RotZ(outward * f.shoulderOut[side]) * RotX(-f.shoulderSwing[side]));
    j.Set(elbows[side], RotX(-f.elbow[side]));
    j.Set(hips[side], RotZ(outward * f.hipOut[side]) * RotX(-f.hipSwing[side]));
    j.Set(knees[side], RotX(f.knee[side]));
    j.Set(feet[side], RotX(-f.ankle[side]));
  }
  turns.rootShift = f.rootShift;
}

// [SECTION] Dogs

void SampleDog(const Model& m, const PoseInput& in, JointTurns& turns) {
  const FigureBuild& b = m.build;
  Joints j{m, turns};
  const std::string_view s = in.state;
  const char* legs[4] = {"legFL", "legFR", "legBL", "legBR"};
  float swing[4] = {0, 0, 0, 0};
  float knee[4] = {0, 0, 0, 0};
  float tail = 25.0f * Wave(in.phase * 2.0f);
  const bool walking = Is(s, "walk"), running = Is(s, "run");
  if (walking || running) {
    // A trot: the diagonal pairs step together.
    const Cycle cycle = ChooseCycle(in, running ? kRun : kWalk, in.groundSpeed, b.legLength);
    const Gait& g = *cycle.gait;
    float lowest = b.legLength;
    bool anyDown = false;
    const float offsets[4] = {0.0f, 0.5f, 0.5f, 0.0f};
    for (int leg = 0; leg < 4; ++leg) {
      const LegStep step =
          StepLeg(cycle.phase + offsets[leg], g.stance, cycle.contact, g.kneeLift * 0.6f);
      const LegAngles a = Leg(step, b.legLength);
      swing[leg] = a.hip;
      knee[leg] = a.knee;
      if (step.onGround) {
        lowest = std::min(lowest, a.height);
        anyDown = true;
      }
    }
    turns.rootShift.y = (anyDown ? lowest : b.legLength) - b.legLength;
    tail = 35.0f * Wave(in.phase * 2.0f);
  } else if (Is(s, "sit")) {
    // Haunches down, front legs straight: the body tilts up at the front.
    j.Set("root", RotX(-28.0f));
    swing[0] = swing[1] = -28.0f;
    swing[2] = swing[3] = 80.0f;
    knee[2] = knee[3] = 0.0f;
    turns.rootShift.y = -b.legLength * 0.35f;
  } else if (Is(s, "sleep")) {
    // Lying down, legs tucked, tail still.
    swing[0] = swing[1] = 80.0f;
    swing[2] = swing[3] = -80.0f;
    turns.rootShift.y = -b.legLength * 0.85f;
    tail = 0.0f;
    j.Set("head", RotX(12.0f + 2.0f * Wave(in.phase)));
  }
  for (int leg = 0; leg < 4; ++leg) j.Set(legs[leg], RotX(-swing[leg]));
  const char* lower[4] = {"pawFL", "pawFR", "pawBL", "pawBR"};
  for (int leg = 0; leg < 4; ++leg) j.Set(lower[leg], RotX(knee[leg]));
  j.Set("tail", RotY(tail));
}

// [SECTION] Faces

// The face's joints in the expression, the blink and the talking mouth of
// `face`. `scale` is the head's size, so a child's brows rise as far for
// their face as a grown-up's.
void SampleFace(const Model& m, const FaceInput& face, float scale, JointTurns& turns) {
  // What each expression does to the face, in the order of Expression.
  struct Shape {
    float browLift, browTilt;  // metres up; degrees, inner ends up above 0
    float corners;             // degrees, the mouth's corners up above 0
    float open, wide;          // the mouth's opening (0..1) and width
    float eyes;                // how tall the eyes are
  };
  static constexpr Shape kShapes[] = {
      {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f},         // neutral
      {0.01f, 0.0f, 28.0f, 0.0f, 1.15f, 0.85f},     // smile
      {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f},         // talk (the mouth moves below)
      {0.04f, 0.0f, 0.0f, 0.9f, 0.7f, 1.25f},       // surprise
      {-0.005f, 16.0f, -24.0f, 0.0f, 1.0f, 0.8f}};  // sad
  Joints j{m, turns};
  const Shape& shape = kShapes[static_cast<size_t>(face.expression)];
  float open = shape.open, eyes = shape.eyes;
  const float browLift = shape.browLift, browTilt = shape.browTilt, corners = shape.corners,
              wide = shape.wide;
  if (face.talking || face.expression == Expression::Talk)
    open = std::max(open * 0.6f, 0.15f + 0.85f * MouthOpen(face.time));
  eyes *= 1.0f - 0.92f * EyesShut(face.seed, face.time);
  const glm::mat4 eyeScale = glm::scale(glm::mat4(1.0f), {1.0f, eyes, 1.0f});
  j.Set("eyeL", eyeScale);
  j.Set("eyeR", eyeScale);
  const glm::vec3 lift{0.0f, browLift * scale, 0.0f};
  j.Set("browL", glm::translate(glm::mat4(1.0f), lift) * RotZ(-browTilt));
  j.Set("browR", glm::translate(glm::mat4(1.0f), lift) * RotZ(browTilt));
  j.Set("mouth", glm::scale(glm::mat4(1.0f), {wide, 1.0f + 3.0f * open, 1.0f}));
  j.Set("mouthL", RotZ(-corners));
  j.Set("mouthR", RotZ(corners));
}

// [SECTION] Cars

void SampleCar(const Model& m, const PoseInput& in, JointTurns& turns) {
  Joints j{m, turns};
  const float roll = glm::degrees(in.rolled / std::max(m.wheelRadius, 0.05f));
  const glm::mat4 spin = RotX(std::fmod(roll, 360.0f));
  j.Set("wheelFL", RotY(in.steering) * spin);
  j.Set("wheelFR", RotY(in.steering) * spin);
  j.Set("wheelBL", spin);
  j.Set("wheelBR", spin);
}

}  // namespace

// The turns of the body's joints, and of the face's when `face`.
static void SampleTurns(const Model& model, const PoseInput& input, bool face, JointTurns& turns) {
  turns.turn.assign(model.joints.size(), glm::mat4(1.0f));
  switch (model.rig) {
    case ModelRig::Rig_Figure:
      SampleFigure(model, input, turns);
      if (face) SampleFace(model, input.face, model.build.height / 1.7f, turns);
      break;
    case ModelRig::Rig_Dog:
      SampleDog(model, input, turns);
      if (face) SampleFace(model, input.face, 0.5f, turns);
      break;
    case ModelRig::Rig_Car:
      SampleCar(model, input, turns);
      break;
    case ModelRig::Rig_Static:
      break;
  }
}

void SamplePose(const Model& model, const PoseInput& input, ModelPose& out) {
  JointTurns turns;
  SampleTurns(model, input, true, turns);
  Compose(model, turns, out);
}

PoseInput GetPoseInput(const MeshRenderer& renderer) {
  PoseInput in;
  const ModelMotion& motion = renderer.GetMotion();
  in.groundSpeed = motion.speed;
  in.rolled = motion.rolled;
  const Animator* animator = nullptr;
  const Animation* clips = nullptr;
  const VehicleController* vehicle = nullptr;
  const Face* face = nullptr;
  for (const GameObject* o = &renderer.GetGameObject(); o; o = o->GetParent()) {
    if (!face) face = o->GetComponent<Face>();
    if (!animator && !clips) {
      animator = o->GetComponent<Animator>();
      clips = animator ? nullptr : o->GetComponent<Animation>();
    }
    if (!vehicle) vehicle = o->GetComponent<VehicleController>();
  }
  if (animator && !animator->GetCurrentStateName().empty()) {
    in.state = animator->GetCurrentStateName();
    in.phase = animator->GetNormalizedTime();
    // One play of the state in game seconds: its length at the playback speed.
    for (const AnimatorState& st : animator->states)
      if (st.name == in.state) in.period = st.length / std::max(animator->GetSpeed(), 1e-3f);
    const auto& params = animator->parameters;
    if (std::any_of(params.begin(), params.end(),
                    [](const AnimatorParameter& p) { return p.name == "tray"; }))
      in.tray = animator->GetBool("tray");
  } else if (clips && !clips->GetCurrentClip().empty()) {
    // Clip animation (the dog's): the clip in front is the state.
    in.state = clips->GetCurrentClip();
    for (const AnimationClip& c : clips->clips)
      if (c.name == in.state) {
        in.period = std::max(c.length, 1e-3f) / std::max(std::abs(c.speed), 1e-3f);
        in.phase = clips->GetTime(c.name) / std::max(c.length, 1e-3f);
      }
  } else {
    in.state = renderer.pose;
    const World* engine = World::TryGet();
    in.period = 2.0f;
    in.phase = engine ? static_cast<float>(engine->GetClock().time / in.period) : 0.0f;
  }
  if (vehicle && vehicle->IsEnabled())
    in.steering = vehicle->GetSteering() * vehicle->maxSteerAngle;
  if (const Model* model = renderer.GetModel();
      model && (model->rig == ModelRig::Rig_Figure || model->rig == ModelRig::Rig_Dog)) {
    if (const World* engine = World::TryGet()) in.face.time = engine->GetClock().time;
    if (face && face->IsEnabled()) {
      in.face.expression = face->GetExpression();
      in.face.talking = face->IsTalking(in.face.time);
    }
    in.face.seed = FaceSeed(renderer.GetGameObject().GetName(), model->name);
  }
  return in;
}

bool GetPose(const MeshRenderer& renderer, ModelPose& out) {
  const Model* model = renderer.GetModel();
  if (!model) return false;
  SamplePose(*model, GetPoseInput(renderer), out);
  return true;
}

bool GetJointPose(const MeshRenderer& renderer, int joint, glm::mat4& out) {
  const Model* model = renderer.GetModel();
  if (!model || joint < 0 || static_cast<size_t>(joint) >= model->joints.size()) return false;
  JointTurns turns;
  SampleTurns(*model, GetPoseInput(renderer), false, turns);
  // The chain from the root down to the joint, composed as Compose does.
  int chain[64];
  int depth = 0;
  for (int j = joint; j >= 0; j = model->joints[static_cast<size_t>(j)].parent) {
    if (static_cast<size_t>(j) >= model->joints.size()) return false;
    if (depth == 64) {  // deeper than any rig: composed whole
      ModelPose pose;
      Compose(*model, turns, pose);
      out = pose.joints[static_cast<size_t>(joint)];
      return true;
    }
    chain[depth++] = j;
  }
  glm::mat4 placed(1.0f);
  for (int k = depth - 1; k >= 0; --k) {
    const auto i = static_cast<size_t>(chain[k]);
    const ModelJoint& at = model->joints[i];
    if (at.parent < 0) {
      placed = glm::translate(glm::mat4(1.0f), at.rest + turns.rootShift) * turns.turn[i];
    } else {
      const auto parent = static_cast<size_t>(at.parent);
      placed = placed * glm::translate(glm::mat4(1.0f), at.rest - model->joints[parent].rest) *
               turns.turn[i];
    }
  }
  out = placed;
  return true;
}

}  // namespace hearth
