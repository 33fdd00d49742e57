// Generated models: the game's people, dog, car and props, built by code from
// parameters and kept as data, so headless play knows them (and their poses,
// engine/animation/Pose.h) without drawing. A front end draws a model's parts
// where its pose puts them; it never makes up a model of its own.
//
// A model is
// - joints: a tree (each joint's parent comes before it), each with its rest
//   position in model space. Model space has its origin on the ground under
//   the model, x right, y up, z forward (the way the model faces);
// - parts: a mesh each, in the space of the joint it moves with (the joint's
//   rest position is the origin), and the index of the material it wears;
// - a palette: the material of each index, worn where the renderer's own
//   material list has no entry of that index (so a scene can recolour one
//   entry, the car's paint at 6, and keep the rest);
// - its rig: which pose sampler moves it, and the measurements it needs.
//
// Models are named "family/name" (family/mother, vehicles/car). Each family
// of models is built in its own file under engine/render/models/ and listed
// in the library there (models/Models.h).
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/render/Mesh.h"

namespace hearth {

struct ModelJoint {
  std::string name;
  int parent = -1;       // -1: the model's root
  glm::vec3 rest{0.0f};  // model space
};

struct ModelPart {
  std::string name;
  int joint = 0;
  int material = 0;  // index into the renderer's materials, else the palette
  MeshData mesh;     // in the joint's space
  // Each shape added to the mesh, in order: its first triangle, and whether
  // it is convex (a primitive) or any mesh. The plan (below) takes each as one block.
  struct Shape {
    uint32_t first;
    bool convex;
  };
  std::vector<Shape> shapes;
};

// A shape of a model seen from above, as a floor plan shows it: a convex
// outline on the ground (points `first`.. of the model's `planPoints`, x and
// z in model space, rest pose), the height of its top and of its bottom (so
// a wall's top stays on the plan of the room it stands in while a roof above
// the room is left off), and the material index it wears. A shape that is
// not convex gives one outline for each of its faces that look up.
struct PlanOutline {
  uint32_t first, count;
  float top, bottom;
  int material;
};
enum class ModelRig {
  Rig_Static,  // no joints move
  Rig_Figure,  // a person: the joints of FigureJoints
  Rig_Dog,     // four legs, head and tail: the joints of DogJoints
  Rig_Car      // four wheels that turn and steer: the joints of CarJoints
};

// What the pose samplers need to know of a figure's build, in metres.
struct FigureBuild {
  float height = 1.7f;       // standing, to the top of the head
  float hipHeight = 0.9f;    // hip joint above the ground, standing
  float legLength = 0.85f;   // hip joint to the ankle joint (dogs: to the ground)
  float thigh = 0.45f;       // hip to knee
  float upperArm = 0.3f;     // shoulder to elbow
  float seatHeight = 0.45f;  // the seat under the hips when sitting
};

struct Model {
  std::string name;
  ModelRig rig = ModelRig::Rig_Static;
  std::vector<ModelJoint> joints;  // joint 0 is the root
  std::vector<ModelPart> parts;
  std::vector<Material> palette;
  FigureBuild build;          // figures and dogs
  float wheelRadius = 0.35f;  // cars
  // The `MeshRenderer.size` it is meant to be drawn at: 1 1 1 for a model in
  // metres; a building delivered in the unit box names that box here.
  glm::vec3 drawnSize{1.0f};
  // The animation states the model has poses for (figures and dogs); any
  // other state shows the first one (standing).
  std::vector<std::string> states;
  // People: the picture the dialogue boxes show while they speak
  // ("portrait_mum"); a line with that picture is theirs.
  std::string portrait;
  // Things seen from above (not figures or dogs): the outlines of their
  // shapes, and the rectangle on the ground (x, z) they cover.
  std::vector<PlanOutline> plan;
  std::vector<glm::vec2> planPoints;
  glm::vec2 planMin{0.0f}, planMax{0.0f};

  // Index of the joint named `name`, or -1.
  int FindJoint(std::string_view name) const;
  // True when the model has a pose for the state (compared without case).
  bool HasState(std::string_view state) const;
};

// Builds a model joint by joint and part by part.
class ModelBuilder {
 public:
  ModelBuilder(std::string name, ModelRig rig);
  // Adds a joint at `rest` (model space) under `parent` (-1: the root); returns its index.
  int Joint(std::string name, int parent, glm::vec3 rest);
  // Adds `shape` sized `size` (metres) with its centre at `centre` (model
  // space, standing) to the part of `joint` wearing material `material`;
  // `tilt` turns it first (Euler degrees). Round shapes take `segments`
  // around (low numbers make the low-poly look).
  ModelBuilder& Add(int joint, int material, MeshShape shape, glm::vec3 size, glm::vec3 centre,
                    glm::vec3 tilt = glm::vec3(0.0f), int segments = 10);
  // Adds `shape` placed by `placement` (model space, standing): the unit
  // shape (-0.5..0.5) goes where the matrix takes it. `heightRatio` shapes a
  // capsule's round ends (its height over its width).
  ModelBuilder& AddPlaced(int joint, int material, MeshShape shape, const glm::mat4& placement,
                          float heightRatio = 2.0f, int segments = 10);
  // A capsule from `from` to `to` (model space) `thickness` across.
  ModelBuilder& Limb(int joint, int material, glm::vec3 from, glm::vec3 to, float thickness,
                     int segments = 8);
  // Adds a mesh already in model space.
  ModelBuilder& AddMesh(int joint, int material, const MeshData& mesh);
  ModelBuilder& Palette(std::vector<Material> palette);
  ModelBuilder& States(std::vector<std::string> states);
  Model& Get() { return model_; }
  // Finishes: parts of flat-shaded materials (`flat` lists them) get face normals.
  Model Build(const std::vector<int>& flatMaterials = {});

 private:
  ModelPart& PartFor(int joint, int material);
  Model model_;
};

// Fills `model.plan` from its parts as they stand now (BuildAllModels does
// this for every model once it is finished).
void BuildPlan(Model& model);

// A material of one colour, for palettes.
Material Colour(std::string name, float r, float g, float b, float a = 1.0f);
// `material` wearing a surface texture (engine/render/textures) by its picture name.
Material Surfaced(Material material, std::string picture);

// The model library: every model, built on first use (all at once).
const Model* FindModel(std::string_view name);
const std::vector<Model>& GetAllModels();
// Builds the whole library again (the start-up benchmark measures this).
std::vector<Model> BuildAllModels();

}  // namespace hearth
