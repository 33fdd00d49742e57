#include "engine/render/Model.h"

#include <algorithm>
#include <cctype>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <mutex>

#include "engine/render/models/Models.h"

namespace hearth {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

int Model::FindJoint(std::string_view jointName) const {
  for (size_t i = 0; i < joints.size(); ++i)
    if (joints[i].name == jointName) return static_cast<int>(i);
  return -1;
}

bool Model::HasState(std::string_view state) const {
  return std::any_of(states.begin(), states.end(),
                     [state](const std::string& s) { return SameName(s, state); });
}

ModelBuilder::ModelBuilder(std::string name, ModelRig rig) {
  model_.name = std::move(name);
  model_.rig = rig;
}

int ModelBuilder::Joint(std::string name, int parent, glm::vec3 rest) {
  model_.joints.push_back({std::move(name), parent, rest});
  return static_cast<int>(model_.joints.size()) - 1;
}

ModelPart& ModelBuilder::PartFor(int joint, int material) {
  for (ModelPart& p : model_.parts)
    if (p.joint == joint && p.material == material) return p;
  ModelPart part;
  part.name = model_.joints.empty() ? "body" : model_.joints[static_cast<size_t>(joint)].name;
  part.joint = joint;
  part.material = material;
  model_.parts.push_back(std::move(part));
  return model_.parts.back();
}

ModelBuilder& ModelBuilder::Add(int joint, int material, MeshShape shape, glm::vec3 size,
                                glm::vec3 centre, glm::vec3 tilt, int segments) {
  const float width = std::max({std::abs(size.x), std::abs(size.z), 1e-4f});
  // Roll, then pitch, then heading, as the engine's Euler angles turn.
  const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(tilt.y), {0, 1, 0}) *
                         glm::rotate(glm::mat4(1.0f), glm::radians(tilt.x), {1, 0, 0}) *
                         glm::rotate(glm::mat4(1.0f), glm::radians(tilt.z), {0, 0, 1});
  const glm::mat4 placement = glm::scale(glm::translate(glm::mat4(1.0f), centre) * turn, size);
  return AddPlaced(joint, material, shape, placement, std::abs(size.y) / width, segments);
}

ModelBuilder& ModelBuilder::AddPlaced(int joint, int material, MeshShape shape,
                                      const glm::mat4& placement, float heightRatio,
                                      int segments) {
  const MeshData unit =
      BuildPrimitive(shape, heightRatio, segments, std::max(4, segments / 2 * 2 - 2));
  const glm::vec3 origin =
      model_.joints.empty() ? glm::vec3(0.0f) : model_.joints[static_cast<size_t>(joint)].rest;
  AppendMesh(PartFor(joint, material).mesh, unit,
             glm::translate(glm::mat4(1.0f), -origin) * placement);
  return *this;
}

ModelBuilder& ModelBuilder::Limb(int joint, int material, glm::vec3 from, glm::vec3 to,
                                 float thickness, int segments) {
  const glm::vec3 along = to - from;
  const float length = std::max(glm::length(along), 1e-4f);
  const glm::vec3 y = along / length;
  // Any x and z across the limb: the capsule is round about its axis.
  const glm::vec3 helper = std::abs(y.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
  const glm::vec3 z = glm::normalize(glm::cross(helper, y));
  const glm::vec3 x = glm::cross(y, z);
  const float height = length + thickness;  // the round ends reach past both points
  glm::mat4 placement(1.0f);
  placement[0] = glm::vec4(x * thickness, 0);
  placement[1] = glm::vec4(y * height, 0);
  placement[2] = glm::vec4(z * thickness, 0);
  placement[3] = glm::vec4((from + to) * 0.5f, 1);
  return AddPlaced(joint, material, MeshShape::MeshShape_Capsule, placement, height / thickness,
                   segments);
}

ModelBuilder& ModelBuilder::AddMesh(int joint, int material, const MeshData& mesh) {
  const glm::vec3 origin =
      model_.joints.empty() ? glm::vec3(0.0f) : model_.joints[static_cast<size_t>(joint)].rest;
  AppendMesh(PartFor(joint, material).mesh, mesh, glm::translate(glm::mat4(1.0f), -origin));
  return *this;
}

ModelBuilder& ModelBuilder::Palette(std::vector<Material> palette) {
  model_.palette = std::move(palette);
  return *this;
}

ModelBuilder& ModelBuilder::States(std::vector<std::string> states) {
  model_.states = std::move(states);
  return *this;
}

Model ModelBuilder::Build(const std::vector<int>& flatMaterials) {
  if (model_.joints.empty()) model_.joints.push_back({"root", -1, glm::vec3(0.0f)});
  for (ModelPart& p : model_.parts)
    if (std::find(flatMaterials.begin(), flatMaterials.end(), p.material) != flatMaterials.end())
      MakeFlat(p.mesh);
  return std::move(model_);
}

Material Colour(std::string name, float r, float g, float b, float a) {
  Material m;
  m.name = std::move(name);
  m.color = {r, g, b, a};
  return m;
}

std::vector<Model> BuildAllModels() {
  std::vector<Model> all;
  for (const ModelFamily& family : GetModelFamilies()) family.build(all);
  return all;
}

const std::vector<Model>& GetAllModels() {
  static std::once_flag once;
  static std::vector<Model> library;
  std::call_once(once, [] { library = BuildAllModels(); });
  return library;
}

const Model* FindModel(std::string_view name) {
  for (const Model& m : GetAllModels())
    if (m.name == name) return &m;
  return nullptr;
}

}  // namespace hearth
