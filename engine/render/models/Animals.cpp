// The family dog: a friendly brown mongrel with a white chest and a red
// collar. Joints: root (the body), head, tail; legFL/FR/BL/BR at the tops of
// the legs, pawFL/FR/BL/BR at the knees and footFL/FR/BL/BR on the ground
// under them (F front, B back, L left = -x).
// Palette: 0 fur, 1 light fur, 2 ears, 3 pupils, nose and mouth, 4 collar,
// 5 the whites of the eyes.
#include "engine/render/models/Models.h"

namespace hearth {

namespace {

constexpr int kFur = 0, kLight = 1, kEars = 2, kDark = 3, kCollar = 4, kEyeWhite = 5;

Model BuildDog() {
  const float legTop = 0.36f;  // leg joints above the ground
  ModelBuilder b("animals/dog", ModelRig::Rig_Dog);
  const int root = b.Joint("root", -1, {0, 0.42f, 0});
  const int head = b.Joint("head", root, {0, 0.52f, 0.3f});
  const int tail = b.Joint("tail", root, {0, 0.5f, -0.32f});
  const char* names[4] = {"FL", "FR", "BL", "BR"};
  const float xs[4] = {-0.1f, 0.1f, -0.1f, 0.1f}, zs[4] = {0.22f, 0.22f, -0.22f, -0.22f};
  for (int i = 0; i < 4; ++i) {
    const int leg = b.Joint(std::string("leg") + names[i], root, {xs[i], legTop, zs[i]});
    const int paw = b.Joint(std::string("paw") + names[i], leg, {xs[i], legTop * 0.5f, zs[i]});
    b.Limb(leg, kFur, {xs[i], legTop + 0.04f, zs[i]}, {xs[i], legTop * 0.5f, zs[i]}, 0.085f, 6);
    b.Limb(paw, i < 2 ? kLight : kFur, {xs[i], legTop * 0.5f, zs[i]}, {xs[i], 0.04f, zs[i]}, 0.07f,
           6);
    const int foot = b.Joint(std::string("foot") + names[i], paw, {xs[i], 0.0f, zs[i]});
    b.Add(foot, kLight, MeshShape::MeshShape_Sphere, {0.08f, 0.05f, 0.1f},
          {xs[i], 0.025f, zs[i] + 0.02f}, {}, 6);
  }
  b.Add(root, kFur, MeshShape::MeshShape_Capsule, {0.26f, 0.7f, 0.26f}, {0, 0.44f, 0},
        {90, 0, 0}, 8);
  b.Add(root, kLight, MeshShape::MeshShape_Sphere, {0.2f, 0.2f, 0.2f}, {0, 0.4f, 0.22f}, {}, 8);
  b.Add(head, kCollar, MeshShape::MeshShape_Cylinder, {0.17f, 0.04f, 0.17f}, {0, 0.55f, 0.3f},
        {20, 0, 0}, 8);
  b.Add(head, kFur, MeshShape::MeshShape_Sphere, {0.2f, 0.19f, 0.22f}, {0, 0.65f, 0.36f}, {}, 10);
  b.Add(head, kLight, MeshShape::MeshShape_Capsule, {0.1f, 0.16f, 0.1f}, {0, 0.61f, 0.48f},
        {90, 0, 0}, 8);
  b.Add(head, kDark, MeshShape::MeshShape_Sphere, glm::vec3(0.045f), {0, 0.63f, 0.56f}, {}, 6);
  // The face: eyes with whites, brows of light fur that lift and tilt, and
  // a mouth under the muzzle whose corners turn up in a grin.
  const char* side[2] = {"L", "R"};
  for (int s = 0; s < 2; ++s) {
    const float x = s == 0 ? -1.0f : 1.0f;
    const glm::vec3 eye{x * 0.055f, 0.69f, 0.445f};
    const int eyeJ = b.Joint(std::string("eye") + side[s], head, eye);
    b.Add(eyeJ, kEyeWhite, MeshShape::MeshShape_Sphere, {0.042f, 0.042f, 0.025f}, eye, {}, 8);
    b.Add(eyeJ, kDark, MeshShape::MeshShape_Sphere, {0.028f, 0.03f, 0.018f},
          eye + glm::vec3(0, 0, 0.009f), {}, 8);
    const glm::vec3 brow{x * 0.052f, 0.714f, 0.43f};
    const int browJ = b.Joint(std::string("brow") + side[s], head, brow);
    b.Add(browJ, kEars, MeshShape::MeshShape_Box, {0.04f, 0.012f, 0.02f}, brow,
          {0, 0, x * -10.0f}, 4);
  }
  const glm::vec3 mouth{0, 0.565f, 0.53f};
  const int mouthJ = b.Joint("mouth", head, mouth);
  b.Add(mouthJ, kDark, MeshShape::MeshShape_Box, {0.03f, 0.01f, 0.02f}, mouth, {}, 4);
  for (int s = 0; s < 2; ++s) {
    const float x = s == 0 ? -1.0f : 1.0f;
    const glm::vec3 corner{x * 0.015f, 0.565f, 0.525f};
    const int cornerJ = b.Joint(std::string("mouth") + side[s], head, corner);
    b.Add(cornerJ, kDark, MeshShape::MeshShape_Box, {0.035f, 0.01f, 0.02f},
          corner + glm::vec3(x * 0.017f, 0, -0.008f), {0, x * 30.0f, 0}, 4);
  }
  for (float x : {-1.0f, 1.0f}) {
    b.Add(head, kEars, MeshShape::MeshShape_Box, {0.05f, 0.12f, 0.08f},
          {x * 0.1f, 0.68f, 0.33f}, {0, 0, x * 25.0f}, 4);
  }
  b.Limb(tail, kFur, {0, 0.5f, -0.32f}, {0, 0.66f, -0.46f}, 0.05f, 6);
  b.Palette({Colour("Fur", 0.6f, 0.42f, 0.25f), Colour("LightFur", 0.95f, 0.9f, 0.82f),
             Colour("Ears", 0.38f, 0.24f, 0.12f), Colour("Nose", 0.1f, 0.08f, 0.08f),
             Colour("Collar", 0.8f, 0.15f, 0.15f), Colour("EyeWhite", 0.97f, 0.96f, 0.94f)});
  b.States({"idle", "walk", "run", "sit", "sleep"});
  Model dog = b.Build({kFur, kLight, kEars, kCollar});
  dog.build.height = 0.75f;
  dog.build.hipHeight = legTop;
  dog.build.legLength = legTop;
  dog.build.thigh = legTop * 0.5f;
  return dog;
}

}  // namespace

void BuildAnimalModels(std::vector<Model>& into) {
  into.push_back(BuildDog());
}

}  // namespace hearth
