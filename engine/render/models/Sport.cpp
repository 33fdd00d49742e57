// The garden football and its goal. The ball (0.24 m across, its origin at
// its centre) is white with dark patches; the goal (3.6 m between the posts'
// centres, 2 m high, 1.2 m deep, its origin on the ground at the middle of its mouth, facing +z
// out of the goal) has white posts and a see-through net.
// Palettes: the ball 0 white, 1 patches; the goal 0 frame, 1 net.
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/models/Models.h"

namespace hearth {

namespace {

Model BuildFootball() {
  ModelBuilder b("sport/football", ModelRig::Rig_Static);
  const int root = b.Joint("root", -1, {0, 0, 0});
  // One low-poly sphere whose faces are shared out between the two colours.
  MeshData sphere = BuildPrimitive(MeshShape::MeshShape_Sphere, 1.0f, 12, 8);
  MakeFlat(sphere);
  MeshData white, patches;
  for (size_t t = 0; t + 2 < sphere.indices.size(); t += 3) {
    const glm::vec3 centre = (sphere.vertices[sphere.indices[t]].position +
                              sphere.vertices[sphere.indices[t + 1]].position +
                              sphere.vertices[sphere.indices[t + 2]].position) /
                             3.0f;
    // Patches round six directions, like a ball's pentagons.
    const glm::vec3 n = glm::normalize(centre);
    const bool patch = std::abs(n.x) > 0.82f || std::abs(n.y) > 0.82f || std::abs(n.z) > 0.82f;
    MeshData& into = patch ? patches : white;
    const auto base = static_cast<uint32_t>(into.vertices.size());
    for (int k = 0; k < 3; ++k) into.vertices.push_back(sphere.vertices[sphere.indices[t + k]]);
    into.indices.insert(into.indices.end(), {base, base + 1, base + 2});
  }
  const glm::mat4 size = glm::scale(glm::mat4(1.0f), glm::vec3(0.24f));
  MeshData placed;
  AppendMesh(placed, white, size);
  b.AddMesh(root, 0, placed);
  placed = {};
  AppendMesh(placed, patches, size);
  b.AddMesh(root, 1, placed);
  b.Palette({Colour("BallWhite", 0.96f, 0.96f, 0.94f), Colour("BallPatch", 0.12f, 0.12f, 0.14f)});
  return b.Build();
}

Model BuildGoal() {
  ModelBuilder b("sport/goal", ModelRig::Rig_Static);
  const int root = b.Joint("root", -1, {0, 0, 0});
  const float w = 3.6f, h = 2.0f, d = 1.2f, post = 0.1f;
  for (float x : {-w / 2, w / 2}) {
    b.Add(root, 0, MeshShape::MeshShape_Cylinder, {post, h, post}, {x, h / 2, 0}, {}, 8);
    b.Add(root, 0, MeshShape::MeshShape_Cylinder, {post * 0.6f, d, post * 0.6f},
          {x, 0.03f, -d / 2}, {90, 0, 0}, 6);
    b.Limb(root, 0, {x, h, 0}, {x, 0.03f, -d}, post * 0.6f, 6);
  }
  b.Add(root, 0, MeshShape::MeshShape_Cylinder, {post, w + post, post}, {0, h, 0}, {0, 0, 90}, 8);
  b.Add(root, 0, MeshShape::MeshShape_Cylinder, {post * 0.6f, w, post * 0.6f}, {0, 0.03f, -d},
        {0, 0, 90}, 6);
  // The net: a sloping back and two sides.
  const float slope = glm::degrees(std::atan2(d, h));
  const float back = std::sqrt(d * d + h * h);
  b.Add(root, 1, MeshShape::MeshShape_Box, {w, back, 0.01f}, {0, h / 2, -d / 2}, {-slope, 0, 0}, 4);
  for (float x : {-w / 2, w / 2})
    b.Add(root, 1, MeshShape::MeshShape_Box, {0.01f, h * 0.5f, d * 0.7f}, {x, h * 0.3f, -d * 0.4f},
          {}, 4);
  b.Palette({Colour("GoalFrame", 0.97f, 0.97f, 0.97f), Colour("GoalNet", 0.95f, 0.95f, 0.95f, 0.35f)});
  return b.Build();
}

}  // namespace

void BuildSportModels(std::vector<Model>& into) {
  into.push_back(BuildFootball());
  into.push_back(BuildGoal());
}

}  // namespace hearth
