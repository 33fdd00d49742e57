/*
 * Builds models from primitives and meshes and keeps them as one shared library. A ModelBuilder
 * takes joints first, then shapes, each moved into its joint's space and merged into the part for
 * that joint and material; Build finishes the meshes and hands the model over. BuildAllModels runs
 * the family builders and then BuildPlan, which reads the finished parts and their shape records.
 * GetAllModels does all this once, and FindModel searches the result.
 */
#include "engine/render/Model.h"

#include <algorithm>
#include <cctype>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <mutex>

#include "engine/render/models/Models.h"

namespace hearth {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast matters: tolower is undefined for a negative char.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// Case counts here, unlike in HasState, and the first of two equal names wins.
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

// Finds or starts the one part for this joint and material. The reference holds only until another
// part is pushed, so callers must be done with it before the next call. Once there are joints,
// `joint` must be a valid index.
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
  // The wider of x and z stands for the width, with a floor against dividing by zero: size 0.2,
  // 0.6, 0.3 gives a ratio of 0.6 / 0.3 = 2.
  const float width = std::max({std::abs(size.x), std::abs(size.z), 1e-4f});
  // Roll, then pitch, then heading, as the engine's Euler angles turn.
  const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(tilt.y), {0, 1, 0}) *
                         glm::rotate(glm::mat4(1.0f), glm::radians(tilt.x), {1, 0, 0}) *
                         glm::rotate(glm::mat4(1.0f), glm::radians(tilt.z), {0, 0, 1});
  // Applied from right to left: scaled, turned, then moved, so `size` runs along the shape's own
  // axes.
  const glm::mat4 placement = glm::scale(glm::translate(glm::mat4(1.0f), centre) * turn, size);
  return AddPlaced(joint, material, shape, placement, std::abs(size.y) / width, segments);
}

ModelBuilder& ModelBuilder::AddPlaced(int joint, int material, MeshShape shape,
                                      const glm::mat4& placement, float heightRatio, int segments) {
  // Rings come out even and at least 4: 10 segments give 8 rings, 7 give 4.
  const MeshData unit =
      BuildPrimitive(shape, heightRatio, segments, std::max(4, segments / 2 * 2 - 2));
  // The rest position is read now, so a joint must be added before its shapes. With no joints the
  // origin is zero, which matches the root that Build adds.
  const glm::vec3 origin =
      model_.joints.empty() ? glm::vec3(0.0f) : model_.joints[static_cast<size_t>(joint)].rest;
  ModelPart& part = PartFor(joint, material);
  // Must come before the append: the triangle count so far is the new shape's first triangle.
  part.shapes.push_back({static_cast<uint32_t>(part.mesh.indices.size() / 3), true});
  AppendMesh(part.mesh, unit, glm::translate(glm::mat4(1.0f), -origin) * placement);
  return *this;
}

ModelBuilder& ModelBuilder::Limb(int joint, int material, glm::vec3 from, glm::vec3 to,
                                 float thickness, int segments) {
  const glm::vec3 along = to - from;
  const float length = std::max(glm::length(along), 1e-4f);
  const glm::vec3 y = along / length;
  // Any x and z across the limb: the capsule is round about its axis.
  const glm::vec3 helper = std::abs(y.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
  // The helper is never close to parallel with y, so the cross product has a length to normalize.
  // Taking x as y cross z then keeps the axes right-handed, so the placement does not mirror the
  // capsule.
  const glm::vec3 z = glm::normalize(glm::cross(helper, y));
  const glm::vec3 x = glm::cross(y, z);
  // A limb 1 long and 0.2 thick becomes 1.2 high, 0.1 past each point, with a ratio of 6.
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
  ModelPart& part = PartFor(joint, material);
  // Not known to be convex, so BuildPlan outlines its faces one by one instead of taking one hull.
  part.shapes.push_back({static_cast<uint32_t>(part.mesh.indices.size() / 3), false});
  AppendMesh(part.mesh, mesh, glm::translate(glm::mat4(1.0f), -origin));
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

// Moves the model out, so the builder is spent afterwards. Shapes added without joints hang on
// index 0, the root made here.
Model ModelBuilder::Build(const std::vector<int>& flatMaterials) {
  if (model_.joints.empty()) model_.joints.push_back({"root", -1, glm::vec3(0.0f)});
  for (ModelPart& p : model_.parts) {
    if (std::find(flatMaterials.begin(), flatMaterials.end(), p.material) != flatMaterials.end())
      MakeFlat(p.mesh);
    // Kept for the game's whole run: without the room the parts grew into.
    p.mesh.vertices.shrink_to_fit();
    p.mesh.indices.shrink_to_fit();
  }
  return std::move(model_);
}

Material Colour(std::string name, float r, float g, float b, float a) {
  Material m;
  m.name = std::move(name);
  m.color = {r, g, b, a};
  return m;
}

// Works on its own copy, so a colour can be reused with several pictures.
Material Surfaced(Material material, std::string picture) {
  material.picture.name = std::move(picture);
  return material;
}

namespace {

// The convex hull of `points` (monotone chain), counter-clockwise in x, y.
std::vector<glm::vec2> Hull(std::vector<glm::vec2> points) {
  std::sort(points.begin(), points.end(),
            [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (points.size() < 3) return points;
  // Above zero when o, a, b turn left; zero when they lie in line.
  auto turn = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  // Each point is pushed at most once per pass, so twice the count is enough room.
  std::vector<glm::vec2> hull(points.size() * 2);
  size_t k = 0;
  for (const glm::vec2& p : points) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], p) <= 1e-9f) --k;
    hull[k++] = p;
  }
  // The way back may not pop the lower chain. It starts at the last point but one, as the last is
  // already on the hull.
  const size_t lower = k + 1;
  for (size_t i = points.size() - 1; i-- > 0;) {
    while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 1e-9f) --k;
    hull[k++] = points[i];
  }
  // The way back ends on the starting point again, so that repeat is dropped: a square's four
  // corners leave k at 5 and four points. Points all in line leave two, which addOutline ignores.
  hull.resize(k - 1);
  return hull;
}

}  // namespace

// Clears the old plan first, so it can run again after the parts change. Each convex shape gives
// one hull of its upward faces; other shapes give an outline per upward face.
void BuildPlan(Model& model) {
  model.plan.clear();
  model.planPoints.clear();
  model.planMin = model.planMax = glm::vec2(0.0f);
  // People and the dog are too small and too lively to plan around.
  if (model.rig == ModelRig::Rig_Figure || model.rig == ModelRig::Rig_Dog) return;
  // Starts inside out, so the first point sets both ends.
  glm::vec2 low(1e9f), high(-1e9f);
  auto addOutline = [&](const std::vector<glm::vec2>& points, float top, float bottom,
                        int material) {
    if (points.size() < 3) return;
    const auto first = static_cast<uint32_t>(model.planPoints.size());
    for (const glm::vec2& p : points) {
      model.planPoints.push_back(p);
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
    model.plan.push_back({first, static_cast<uint32_t>(points.size()), top, bottom, material});
  };
  for (const ModelPart& part : model.parts) {
    const glm::vec3 origin = part.joint >= 0 && part.joint < static_cast<int>(model.joints.size())
                                 ? model.joints[static_cast<size_t>(part.joint)].rest
                                 : glm::vec3(0.0f);
    const MeshData& mesh = part.mesh;
    const auto triangles = static_cast<uint32_t>(mesh.indices.size() / 3);
    auto vertex = [&](uint32_t triangle, int k) -> const MeshVertex* {
      const uint32_t index = mesh.indices[triangle * 3 + static_cast<uint32_t>(k)];
      // An index past the vertices gives null; corner then falls back to the joint's origin.
      return index < mesh.vertices.size() ? &mesh.vertices[index] : nullptr;
    };
    auto corner = [&](uint32_t triangle, int k) {
      const MeshVertex* v = vertex(triangle, k);
      return v ? v->position + origin : origin;
    };
    // Shape by shape (a part built without that record is one mesh).
    std::vector<ModelPart::Shape> shapes = part.shapes;
    // Triangles ahead of the first record still need a shape, so one starting at 0 is put in
    // front.
    if (shapes.empty() || shapes.front().first != 0) shapes.insert(shapes.begin(), {0, false});
    for (size_t s = 0; s < shapes.size(); ++s) {
      const uint32_t first = std::min(shapes[s].first, triangles);
      // A shape runs up to the next one's first triangle: starts 0 and 12 in a mesh of 20 give 0
      // to 11 and 12 to 19.
      const uint32_t end =
          s + 1 < shapes.size() ? std::min(shapes[s + 1].first, triangles) : triangles;
      float bottom = 1e9f, top = -1e9f;
      for (uint32_t t = first; t < end; ++t)
        for (int k = 0; k < 3; ++k) {
          bottom = std::min(bottom, corner(t, k).y);
          top = std::max(top, corner(t, k).y);
        }
      std::vector<glm::vec2> upward;  // the corners of the faces that look up
      for (uint32_t t = first; t < end; ++t) {
        const glm::vec3 c[3] = {corner(t, 0), corner(t, 1), corner(t, 2)};
        // Facing up, by its corners' normals, and more than a sliver from above.
        glm::vec3 normal(0.0f);
        for (int k = 0; k < 3; ++k)
          if (const MeshVertex* v = vertex(t, k)) normal += v->normal;
        const glm::vec2 a(c[1].x - c[0].x, c[1].z - c[0].z);
        const glm::vec2 b(c[2].x - c[0].x, c[2].z - c[0].z);
        const float seen = std::abs(a.x * b.y - a.y * b.x);  // twice the area from above
        // Drops faces that are upright or nearly so, steeper than about 78 degrees from level, as
        // well as those looking down.
        if (seen < 1e-6f || normal.y < 0.2f * glm::length(normal)) continue;
        if (shapes[s].convex) {
          for (const glm::vec3& p : c) upward.push_back({p.x, p.z});
        } else {
          // The top is this face's own, but the bottom is the whole shape's.
          float faceTop = std::max({c[0].y, c[1].y, c[2].y});
          addOutline(Hull({{c[0].x, c[0].z}, {c[1].x, c[1].z}, {c[2].x, c[2].z}}), faceTop, bottom,
                     part.material);
        }
      }
      if (shapes[s].convex) addOutline(Hull(std::move(upward)), top, bottom, part.material);
    }
  }
  // With no outlines the rectangle stays at zero instead of the inside-out start values.
  if (!model.plan.empty()) {
    model.planMin = low;
    model.planMax = high;
  }
}

std::vector<Model> BuildAllModels() {
  std::vector<Model> all;
  for (const ModelFamily& family : GetModelFamilies()) family.build(all);
  // Runs after every family is done, so the plans see finished parts.
  for (Model& m : all) BuildPlan(m);
  return all;
}

const std::vector<Model>& GetAllModels() {
  static std::once_flag once;
  static std::vector<Model> library;
  // Threads that arrive during the first build wait for it. The list is not changed afterwards, so
  // pointers from FindModel stay good.
  std::call_once(once, [] { library = BuildAllModels(); });
  return library;
}

// The first call may build the whole library. Names must match exactly, case included.
const Model* FindModel(std::string_view name) {
  for (const Model& m : GetAllModels())
    if (m.name == name) return &m;
  return nullptr;
}

}  // namespace hearth
