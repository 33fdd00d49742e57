// The people: the four family members, the clothes the levels dress the
// mother and the daughter in, and the restaurant's waiter. One jointed
// figure made from parameters (height, build, hair, clothes and colours),
// so they share one friendly low-poly style and one set of poses.
//
// Joints: root (the hips), spine, head; shoulderL/R, elbowL/R, handL/R;
// hipL/R, kneeL/R, footL/R (at the ankle). L is the figure's left (-x).
// Palette: 0 skin, 1 hair, 2 top, 3 bottom, 4 shoes, 5 eyes (the pupils), 6
// accent (tie, bow, collar), 7 the whites of the eyes, 8 brows, 9 the mouth.
#include <glm/glm.hpp>

#include "engine/render/models/Models.h"

namespace hearth {

namespace {

enum class Hair { Crop, Short, Long, Ponytail, Bun };
enum class Legs { Trousers, Shorts, Skirt, Dress };
enum class Accent { None, Tie, BowTie, Collar };

struct FigureSpec {
  const char* name;
  const char* portrait;  // the speaker's picture in the dialogue boxes
  float height;   // metres
  float breadth;  // 1: an average build; above is broader
  bool child;
  Hair hair;
  Legs legs;
  bool shortSleeves;
  Accent accent;
  glm::vec3 skin, hairColour, top, bottom, shoes, accentColour;
};

constexpr int kSkin = 0, kHair = 1, kTop = 2, kBottom = 3, kShoes = 4, kEyes = 5, kAccent = 6,
              kEyeWhite = 7, kBrow = 8, kMouth = 9;

const std::vector<std::string> kFigureStates = {
    "idle", "walk", "run",   "back",  "sit",   "drive", "tray",
    "talk", "sleep", "moveSleep", "catch", "throw", "wave", "cook", "clean", "kick"};

Model BuildFigure(const FigureSpec& f) {
  const float H = f.height;
  const float head = (f.child ? 0.165f : 0.13f) * H;
  const float ankle = 0.045f * H;
  const float hipY = (f.child ? 0.46f : 0.5f) * H;
  const float shoulderY = H - head - 0.045f * H;
  const float girth = std::sqrt(f.breadth);
  const float shoulderHalf = 0.105f * H * f.breadth + (f.child ? 0.012f : 0.0f);
  const float hipHalf = 0.052f * H * girth;
  const float upperArm = 0.175f * H, forearm = 0.15f * H;
  const float armThick = 0.048f * H * girth, legThick = 0.068f * H * girth;
  const float depth = 0.125f * H * f.breadth;
  const float legLength = hipY - ankle;
  const float thigh = legLength * 0.5f;

  ModelBuilder b(f.name, ModelRig::Rig_Figure);
  const int root = b.Joint("root", -1, {0, hipY, 0});
  const int spine = b.Joint("spine", root, {0, hipY + 0.04f * H, 0});
  const int headJ = b.Joint("head", spine, {0, shoulderY + 0.015f * H, 0});
  int elbow[2], hand[2], knee[2], foot[2], shoulder[2], hipJ[2];
  const char* sideName[2] = {"L", "R"};
  for (int s = 0; s < 2; ++s) {
    const float x = s == 0 ? -1.0f : 1.0f;
    const std::string n = sideName[s];
    shoulder[s] = b.Joint("shoulder" + n, spine, {x * shoulderHalf, shoulderY - 0.01f * H, 0});
    elbow[s] = b.Joint("elbow" + n, shoulder[s],
                       {x * (shoulderHalf + 0.01f * H), shoulderY - 0.01f * H - upperArm, 0});
    hand[s] = b.Joint("hand" + n, elbow[s],
                      {x * (shoulderHalf + 0.015f * H),
                       shoulderY - 0.01f * H - upperArm - forearm, 0});
    hipJ[s] = b.Joint("hip" + n, root, {x * hipHalf, hipY, 0});
    knee[s] = b.Joint("knee" + n, hipJ[s], {x * hipHalf, hipY - thigh, 0});
    foot[s] = b.Joint("foot" + n, knee[s], {x * hipHalf, ankle, 0});
  }
  const Model& m = b.Get();
  auto at = [&m](int joint) { return m.joints[static_cast<size_t>(joint)].rest; };

  // Body: hips, torso, neck and head.
  b.Add(root, f.legs == Legs::Dress ? kTop : kBottom, MeshShape::MeshShape_Capsule,
        {2 * hipHalf + legThick, 0.11f * H, depth * 0.92f}, {0, hipY + 0.01f * H, 0}, {}, 10);
  const float torsoBottom = hipY + 0.02f * H, torsoTop = shoulderY + 0.02f * H;
  b.Add(spine, kTop, MeshShape::MeshShape_Capsule,
        {2 * shoulderHalf + armThick * 0.4f, torsoTop - torsoBottom, depth},
        {0, (torsoBottom + torsoTop) * 0.5f, 0}, {}, 10);
  const float headY = shoulderY + 0.035f * H + head * 0.5f;
  b.Add(headJ, kSkin, MeshShape::MeshShape_Cylinder, {0.055f * H, 0.05f * H, 0.055f * H},
        {0, shoulderY + 0.03f * H, 0}, {}, 8);
  b.Add(headJ, kSkin, MeshShape::MeshShape_Sphere, {0.8f * head, head, 0.86f * head},
        {0, headY, 0.01f * H}, {}, 12);
  // The nose, and the face: eyes (whites and pupils), brows and a mouth
  // with corners that turn up or down, each on a joint of its own so the
  // expressions (engine/animation/Face.h) can move them.
  const float faceZ = 0.01f * H;  // the head's centre lies this far forward
  b.Add(headJ, kSkin, MeshShape::MeshShape_Sphere, glm::vec3(0.12f * head),
        {0, headY - 0.08f * head, faceZ + 0.43f * head}, {}, 6);
  const char* faceSide[2] = {"L", "R"};
  for (int s = 0; s < 2; ++s) {
    const float x = s == 0 ? -1.0f : 1.0f;
    const std::string n = faceSide[s];
    const glm::vec3 eye{x * 0.17f * head, headY + 0.04f * head, faceZ + 0.37f * head};
    const int eyeJ = b.Joint("eye" + n, headJ, eye);
    b.Add(eyeJ, kEyeWhite, MeshShape::MeshShape_Sphere, {0.19f * head, 0.22f * head, 0.1f * head},
          eye, {}, 8);
    b.Add(eyeJ, kEyes, MeshShape::MeshShape_Sphere, {0.11f * head, 0.13f * head, 0.06f * head},
          eye + glm::vec3(-x * 0.008f * head, -0.01f * head, 0.035f * head), {}, 8);
    const glm::vec3 brow{x * 0.18f * head, headY + 0.19f * head, faceZ + 0.37f * head};
    const int browJ = b.Joint("brow" + n, headJ, brow);
    b.Add(browJ, kBrow, MeshShape::MeshShape_Box, {0.2f * head, 0.045f * head, 0.05f * head},
          brow, {0, x * 12.0f, x * -6.0f}, 4);
  }
  const glm::vec3 mouth{0, headY - 0.26f * head, faceZ + 0.36f * head};
  const int mouthJ = b.Joint("mouth", headJ, mouth);
  b.Add(mouthJ, kMouth, MeshShape::MeshShape_Sphere, {0.2f * head, 0.045f * head, 0.06f * head},
        mouth, {}, 8);
  for (int s = 0; s < 2; ++s) {
    const float x = s == 0 ? -1.0f : 1.0f;
    const glm::vec3 corner{x * 0.085f * head, mouth.y, faceZ + 0.35f * head};
    const int cornerJ = b.Joint(std::string("mouth") + faceSide[s], headJ, corner);
    b.Add(cornerJ, kMouth, MeshShape::MeshShape_Box, {0.09f * head, 0.035f * head, 0.04f * head},
          corner + glm::vec3(x * 0.04f * head, 0, -0.006f * head), {0, x * 25.0f, 0}, 4);
  }

  // Hair: a cap over the crown, and what the style adds.
  const float capDrop = f.hair == Hair::Crop ? 0.27f : 0.2f;
  b.Add(headJ, kHair, MeshShape::MeshShape_Sphere,
        {0.86f * head, f.hair == Hair::Crop ? 0.55f * head : 0.66f * head, 0.92f * head},
        {0, headY + capDrop * head, -0.02f * head}, {}, 10);
  switch (f.hair) {
    case Hair::Long:
      b.Add(headJ, kHair, MeshShape::MeshShape_Capsule, {0.84f * head, 1.25f * head, 0.4f * head},
            {0, headY - 0.22f * head, -0.3f * head}, {}, 8);
      break;
    case Hair::Ponytail:
      b.Add(headJ, kHair, MeshShape::MeshShape_Sphere, glm::vec3(0.32f * head),
            {0, headY + 0.12f * head, -0.52f * head}, {}, 8);
      b.Add(headJ, kHair, MeshShape::MeshShape_Capsule, {0.22f * head, 0.6f * head, 0.22f * head},
            {0, headY - 0.22f * head, -0.6f * head}, {}, 6);
      break;
    case Hair::Bun:
      b.Add(headJ, kHair, MeshShape::MeshShape_Sphere, glm::vec3(0.36f * head),
            {0, headY + 0.42f * head, -0.3f * head}, {}, 8);
      break;
    case Hair::Short:
    case Hair::Crop:
      break;
  }

  // Arms and hands.
  for (int s = 0; s < 2; ++s) {
    b.Limb(shoulder[s], kTop, at(shoulder[s]), at(elbow[s]), armThick * 1.1f);
    b.Limb(elbow[s], f.shortSleeves ? kSkin : kTop, at(elbow[s]), at(hand[s]), armThick);
    b.Add(hand[s], kSkin, MeshShape::MeshShape_Sphere,
          {armThick * 1.05f, 0.06f * H, armThick * 1.2f}, at(hand[s]) - glm::vec3(0, 0.025f * H, 0),
          {}, 8);
  }
  // Legs and shoes.
  const bool bareLegs = f.legs == Legs::Skirt || f.legs == Legs::Dress;
  for (int s = 0; s < 2; ++s) {
    b.Limb(hipJ[s], bareLegs ? kSkin : kBottom, at(hipJ[s]), at(knee[s]), legThick);
    b.Limb(knee[s], f.legs == Legs::Trousers ? kBottom : kSkin, at(knee[s]),
           at(foot[s]) + glm::vec3(0, 0.01f * H, 0), legThick * 0.85f);
    b.Add(foot[s], kShoes, MeshShape::MeshShape_Box, {legThick * 0.95f, ankle * 1.25f, 0.145f * H},
          {at(foot[s]).x, ankle * 0.6f, 0.035f * H}, {}, 4);
  }
  if (bareLegs)  // the skirt flares from the waist over the thighs
    b.Add(root, f.legs == Legs::Dress ? kTop : kBottom, MeshShape::MeshShape_Cylinder,
          {2 * hipHalf + legThick * 1.6f, 0.2f * H, depth * 1.15f},
          {0, hipY - 0.07f * H, 0}, {}, 8);
  if (f.legs == Legs::Shorts)
    for (int s = 0; s < 2; ++s)
      b.Limb(hipJ[s], kBottom, at(hipJ[s]), glm::mix(at(hipJ[s]), at(knee[s]), 0.6f),
             legThick * 1.15f);

  // What sets the outfit off.
  const float neckFront = depth * 0.5f;
  switch (f.accent) {
    case Accent::Tie:
      b.Add(spine, kAccent, MeshShape::MeshShape_Box, {0.03f * H, 0.2f * H, 0.01f * H},
            {0, shoulderY - 0.1f * H, neckFront - 0.003f * H}, {}, 4);
      break;
    case Accent::BowTie:
      for (float x : {-1.0f, 1.0f})
        b.Add(spine, kAccent, MeshShape::MeshShape_Box, {0.035f * H, 0.025f * H, 0.015f * H},
              {x * 0.018f * H, shoulderY + 0.005f * H, neckFront - 0.012f * H}, {0, 0, x * 15}, 4);
      break;
    case Accent::Collar:
      b.Add(spine, kAccent, MeshShape::MeshShape_Cylinder, {0.09f * H, 0.025f * H, 0.085f * H},
            {0, shoulderY + 0.02f * H, 0}, {}, 8);
      break;
    case Accent::None:
      break;
  }

  auto colour = [](const char* name, glm::vec3 c) { return Colour(name, c.r, c.g, c.b); };
  b.Palette({colour("Skin", f.skin), colour("Hair", f.hairColour), colour("Top", f.top),
             colour("Bottom", f.bottom), colour("Shoes", f.shoes),
             Colour("Pupil", 0.16f, 0.11f, 0.08f), colour("Accent", f.accentColour),
             Colour("EyeWhite", 0.97f, 0.96f, 0.94f), colour("Brow", f.hairColour * 0.7f),
             Colour("Mouth", 0.5f, 0.16f, 0.18f)});
  b.States(kFigureStates);
  Model model = b.Build({kHair, kTop, kBottom, kShoes, kAccent});
  model.portrait = f.portrait;
  model.build.height = H;
  model.build.hipHeight = hipY;
  model.build.legLength = legLength;
  model.build.thigh = thigh;
  model.build.upperArm = upperArm;
  model.build.seatHeight = hipY - thigh;  // shins upright, feet on the floor
  return model;
}

const glm::vec3 kFairSkin{0.96f, 0.8f, 0.68f};
const glm::vec3 kWarmSkin{0.9f, 0.72f, 0.57f};

const FigureSpec kPeople[] = {
    // The father: the tallest and broadest, cropped dark hair, a blue shirt.
    {"family/father", "portrait_dad", 1.82f, 1.16f, false, Hair::Crop, Legs::Trousers, false, Accent::Collar,
     kWarmSkin, {0.22f, 0.15f, 0.1f}, {0.25f, 0.4f, 0.72f}, {0.2f, 0.22f, 0.3f},
     {0.35f, 0.22f, 0.12f}, {0.9f, 0.9f, 0.92f}},
    // The mother: long auburn hair, a rose top and jeans.
    {"family/mother", "portrait_mum", 1.68f, 0.9f, false, Hair::Long, Legs::Trousers, false, Accent::None,
     kFairSkin, {0.55f, 0.25f, 0.12f}, {0.85f, 0.35f, 0.45f}, {0.3f, 0.4f, 0.62f},
     {0.92f, 0.9f, 0.88f}, {1, 1, 1}},
    // The mother dressed to go out: hair up, a purple dress.
    {"family/mother-outing", "portrait_mum", 1.68f, 0.9f, false, Hair::Bun, Legs::Dress, true, Accent::None,
     kFairSkin, {0.55f, 0.25f, 0.12f}, {0.55f, 0.25f, 0.6f}, {0.55f, 0.25f, 0.6f},
     {0.45f, 0.1f, 0.15f}, {1, 1, 1}},
    // The son: a boy, short fair-brown hair, a green T-shirt and shorts.
    {"family/son", "portrait_son", 1.36f, 1.0f, true, Hair::Short, Legs::Shorts, true, Accent::None, kWarmSkin,
     {0.5f, 0.34f, 0.16f}, {0.3f, 0.62f, 0.35f}, {0.55f, 0.5f, 0.35f}, {0.2f, 0.3f, 0.8f},
     {1, 1, 1}},
    // The daughter: the smallest, a chestnut ponytail, orange top, denim skirt.
    {"family/daughter", "portrait_daughter", 1.22f, 0.92f, true, Hair::Ponytail, Legs::Skirt, true, Accent::None,
     kFairSkin, {0.42f, 0.2f, 0.1f}, {0.95f, 0.55f, 0.25f}, {0.3f, 0.42f, 0.72f},
     {0.92f, 0.45f, 0.6f}, {1, 1, 1}},
    // The daughter in her pyjamas.
    {"family/daughter-pajamas", "portrait_daughter", 1.22f, 0.92f, true, Hair::Ponytail, Legs::Trousers, false,
     Accent::None, kFairSkin, {0.42f, 0.2f, 0.1f}, {0.95f, 0.75f, 0.85f}, {0.95f, 0.75f, 0.85f},
     {0.98f, 0.95f, 0.95f}, {1, 1, 1}},
    // The daughter in her school uniform: navy jumper and skirt, a red tie.
    {"family/daughter-school", "portrait_daughter", 1.22f, 0.92f, true, Hair::Ponytail, Legs::Skirt, false,
     Accent::Tie, kFairSkin, {0.42f, 0.2f, 0.1f}, {0.2f, 0.3f, 0.5f}, {0.3f, 0.32f, 0.4f},
     {0.15f, 0.12f, 0.12f}, {0.8f, 0.15f, 0.15f}},
    // The family's guests: an aunt with grey hair up and a green dress, and
    // an uncle with cropped grey hair, a brown jumper and a collar.
    {"people/guest-aunt", "", 1.64f, 0.92f, false, Hair::Bun, Legs::Dress, true, Accent::None,
     kFairSkin, {0.72f, 0.72f, 0.7f}, {0.3f, 0.55f, 0.4f}, {0.3f, 0.55f, 0.4f},
     {0.3f, 0.2f, 0.15f}, {1, 1, 1}},
    {"people/guest-uncle", "", 1.76f, 1.1f, false, Hair::Crop, Legs::Trousers, false, Accent::Collar,
     kWarmSkin, {0.62f, 0.62f, 0.6f}, {0.5f, 0.35f, 0.22f}, {0.35f, 0.33f, 0.3f},
     {0.15f, 0.1f, 0.08f}, {0.92f, 0.9f, 0.85f}},
    // The waiter: white shirt, black trousers, a red bow tie.
    {"people/waiter", "portrait_waiter", 1.78f, 1.0f, false, Hair::Short, Legs::Trousers, false, Accent::BowTie,
     kWarmSkin, {0.12f, 0.1f, 0.08f}, {0.95f, 0.95f, 0.93f}, {0.12f, 0.12f, 0.14f},
     {0.08f, 0.08f, 0.08f}, {0.75f, 0.1f, 0.12f}},
};

}  // namespace

void BuildPeopleModels(std::vector<Model>& into) {
  for (const FigureSpec& figure : kPeople) into.push_back(BuildFigure(figure));
}

}  // namespace hearth
