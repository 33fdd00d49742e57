// The generated models: sound geometry for every one, and what makes each
// family member, the dog and the car what they are.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <map>
#include <set>
#include <tuple>

#include "engine/animation/Animation.h"
#include "engine/render/Model.h"
#include "engine/render/Render.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

// Positions on a 0.1 mm grid, so the same corner of two triangles compares equal.
using Key = std::tuple<long, long, long>;
Key Quantise(const glm::vec3& p) {
  return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// All parts in the rest pose, in model space.
struct Soup {
  std::vector<glm::vec3> positions, normals;
};
Soup RestSoup(const Model& m) {
  Soup s;
  for (const ModelPart& part : m.parts) {
    const glm::vec3 origin = m.joints[static_cast<size_t>(part.joint)].rest;
    for (uint32_t i : part.mesh.indices) {
      s.positions.push_back(part.mesh.vertices[i].position + origin);
      s.normals.push_back(part.mesh.vertices[i].normal);
    }
  }
  return s;
}

TEST(Models, EveryModelIsClosedConsistentlyWoundWithUnitNormals) {
  ASSERT_FALSE(GetAllModels().empty());
  for (const Model& m : GetAllModels()) {
    SCOPED_TRACE(m.name);
    ASSERT_FALSE(m.parts.empty());
    ASSERT_FALSE(m.joints.empty());
    for (size_t j = 0; j < m.joints.size(); ++j)
      EXPECT_LT(m.joints[j].parent, static_cast<int>(j)) << "parents come first: " << j;
    for (const ModelPart& part : m.parts) {
      ASSERT_GE(part.joint, 0);
      ASSERT_LT(part.joint, static_cast<int>(m.joints.size()));
      EXPECT_LT(part.material, static_cast<int>(m.palette.size()))
          << part.name << " wears a material the palette lacks";
      ASSERT_EQ(part.mesh.indices.size() % 3, 0u);
      for (uint32_t i : part.mesh.indices) ASSERT_LT(i, part.mesh.vertices.size());
      for (const MeshVertex& v : part.mesh.vertices)
        ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f) << part.name;
    }
    // Closed and consistently wound: every directed edge of a triangle is
    // matched by the reverse edge of another (a hole or a flipped triangle
    // leaves one unmatched). Winding and normals agree: the left-handed axes
    // make the right-handed cross product of a front face point inwards.
    const Soup s = RestSoup(m);
    std::map<std::pair<Key, Key>, int> edges;
    int disagreeing = 0;
    for (size_t t = 0; t < s.positions.size(); t += 3) {
      const Key k[3] = {Quantise(s.positions[t]), Quantise(s.positions[t + 1]),
                        Quantise(s.positions[t + 2])};
      if (k[0] == k[1] || k[1] == k[2] || k[0] == k[2]) continue;  // a sliver at a pole
      for (int e = 0; e < 3; ++e) {
        ++edges[{k[e], k[(e + 1) % 3]}];
        --edges[{k[(e + 1) % 3], k[e]}];
      }
      const glm::vec3 face =
          glm::cross(s.positions[t + 1] - s.positions[t], s.positions[t + 2] - s.positions[t]);
      if (glm::length(face) > 1e-9f &&
          glm::dot(face, s.normals[t] + s.normals[t + 1] + s.normals[t + 2]) >= 0)
        ++disagreeing;
    }
    int open = 0;
    for (const auto& [edge, balance] : edges) open += balance != 0 ? 1 : 0;
    EXPECT_EQ(open, 0) << "edges without a partner";
    EXPECT_EQ(disagreeing, 0) << "triangles facing against their normals";
  }
}

// The plan a map draws: the outline of each shape of a thing seen from
// above, where the rest pose puts it, knowing its top and bottom.
TEST(Models, ThingsSeenFromAboveCoverTheGroundTheirShapesStandOn) {
  for (const Model& m : GetAllModels()) {
    SCOPED_TRACE(m.name);
    const Soup s = RestSoup(m);
    if (m.rig == ModelRig::Rig_Figure || m.rig == ModelRig::Rig_Dog) {
      EXPECT_TRUE(m.plan.empty()) << "people and the dog are not planned around";
      continue;
    }
    ASSERT_FALSE(m.plan.empty());
    glm::vec2 low(1e9f), high(-1e9f);
    float lowest = 1e9f, highest = -1e9f;
    for (const glm::vec3& p : s.positions) {
      low = glm::min(low, glm::vec2(p.x, p.z));
      high = glm::max(high, glm::vec2(p.x, p.z));
      lowest = std::min(lowest, p.y);
      highest = std::max(highest, p.y);
    }
    EXPECT_NEAR(m.planMin.x, low.x, 0.02f);
    EXPECT_NEAR(m.planMin.y, low.y, 0.02f);
    EXPECT_NEAR(m.planMax.x, high.x, 0.02f);
    EXPECT_NEAR(m.planMax.y, high.y, 0.02f);
    for (const PlanOutline& o : m.plan) {
      ASSERT_GE(o.count, 3u);
      ASSERT_LE(o.first + o.count, m.planPoints.size());
      EXPECT_GE(o.bottom, lowest - 1e-4f);
      EXPECT_LE(o.bottom, o.top);
      EXPECT_LE(o.top, highest + 1e-4f);
      // Convex and wound one way: every corner turns the same way.
      int left = 0, right = 0;
      for (uint32_t i = 0; i < o.count; ++i) {
        const glm::vec2 a = m.planPoints[o.first + i];
        const glm::vec2 b = m.planPoints[o.first + (i + 1) % o.count];
        const glm::vec2 c = m.planPoints[o.first + (i + 2) % o.count];
        const float turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        left += turn > 1e-7f ? 1 : 0;
        right += turn < -1e-7f ? 1 : 0;
      }
      EXPECT_TRUE(left == 0 || right == 0) << "outline " << o.first;
    }
  }
  // A wall stands on the floor to near its full height; the roof starts at the eaves.
  const Model* wall = FindModel("house/wall");
  const Model* roof = FindModel("house/roof");
  ASSERT_TRUE(wall && roof);
  // (The wall is delivered in the unit box, -0.5 to 0.5.)
  bool standing = false;
  for (const PlanOutline& o : wall->plan)
    standing = standing || (o.top > 0.4f && o.bottom < -0.4f);
  EXPECT_TRUE(standing) << "the wall's body from the floor up";
  for (const PlanOutline& o : roof->plan) EXPECT_GT(o.bottom, 2.5f);
  // The street's markings are on its plan, over the asphalt.
  const Model* street = FindModel("town/street");
  ASSERT_NE(street, nullptr);
  int paint = 0;
  for (const PlanOutline& o : street->plan) paint += o.material == 1 ? 1 : 0;
  EXPECT_GT(paint, 40) << "dashes, edge lines, the crossing and the bays";
}

TEST(Models, FiguresHaveEveryJointAndEveryStateTheGameUses) {
  const char* joints[] = {"root",   "spine",  "head",  "shoulderL", "shoulderR",
                          "elbowL", "elbowR", "handL", "handR",     "hipL",
                          "hipR",   "kneeL",  "kneeR", "footL",     "footR"};
  const char* states[] = {"idle", "walk",  "run",       "back",  "sit",   "drive", "tray",
                          "talk", "sleep", "moveSleep", "catch", "throw", "Idle"};
  int figures = 0;
  for (const Model& m : GetAllModels()) {
    if (m.rig != ModelRig::Rig_Figure) continue;
    ++figures;
    SCOPED_TRACE(m.name);
    for (const char* j : joints) EXPECT_GE(m.FindJoint(j), 0) << j;
    for (const char* s : states) EXPECT_TRUE(m.HasState(s)) << s;
  }
  EXPECT_EQ(figures, 10) << "the family, the three variants, the waiter and the two guests";
  const Model* dog = FindModel("animals/dog");
  ASSERT_NE(dog, nullptr);
  for (const char* s : {"idle", "walk", "run", "sit", "sleep"}) EXPECT_TRUE(dog->HasState(s)) << s;
}

// The top of a model in its rest pose.
float Height(const Model& m) {
  float top = 0;
  for (const glm::vec3& p : RestSoup(m).positions) top = std::max(top, p.y);
  return top;
}

TEST(Models, TheFamilyIsToldApartByHeightAndClothes) {
  const char* family[] = {"family/father", "family/mother", "family/son", "family/daughter"};
  float last = 10.0f;
  std::set<std::tuple<float, float, float>> tops;
  for (const char* name : family) {
    const Model* m = FindModel(name);
    ASSERT_NE(m, nullptr) << name;
    const float h = Height(*m);
    EXPECT_LT(h, last - 0.08f) << name << " is at least 8 cm shorter than the one before";
    EXPECT_NEAR(h, m->build.height, 0.03f) << name;
    last = h;
    const glm::vec4 top = m->palette[2].color;
    EXPECT_TRUE(tops.insert({top.r, top.g, top.b}).second) << name << " shares a top colour";
  }
  // The variants are the same person in other clothes.
  for (const auto& [variant, person] : {std::pair{"family/mother-outing", "family/mother"},
                                        std::pair{"family/daughter-pajamas", "family/daughter"},
                                        std::pair{"family/daughter-school", "family/daughter"}}) {
    const Model* v = FindModel(variant);
    const Model* p = FindModel(person);
    ASSERT_TRUE(v && p) << variant;
    EXPECT_FLOAT_EQ(v->build.height, p->build.height) << variant;
    EXPECT_EQ(v->palette[1].color, p->palette[1].color) << variant << ": the same hair";
    EXPECT_NE(v->palette[2].color, p->palette[2].color) << variant << ": other clothes";
  }
}

TEST(Models, TheCarWearsTheScenesSevenMaterialsWithThePaintAtSix) {
  const Model* car = FindModel("vehicles/car");
  ASSERT_NE(car, nullptr);
  ASSERT_EQ(car->palette.size(), 7u);
  EXPECT_EQ(car->palette[6].name, "CarPaint");
  bool paintedBody = false, glass = false;
  for (const ModelPart& p : car->parts) {
    paintedBody |= p.material == 6 && p.joint == 0;
    glass |= p.material == 1;
  }
  EXPECT_TRUE(paintedBody && glass);
  for (const char* wheel : {"wheelFL", "wheelFR", "wheelBL", "wheelBR"})
    EXPECT_GT(car->FindJoint(wheel), 0) << wheel;
}

TEST(Models, EveryStateTheGameplaySceneAnimatesHasAPoseOnEveryModelItMoves) {
  // The family, the sleepers, the seated figures, the waiter and the dog:
  // each model renderer's Animator or clip Animation (on its object or a
  // parent) may enter any of its states, and a state without a pose would
  // leave the figure standing. A model is drawn at the size it is built for
  // (its own, or the box of a building delivered in the unit box).
  test::TestEngine engine{{.content = std::filesystem::path(HEARTH_SOURCE_DIR) / "content"}};
  ASSERT_TRUE(engine->LoadSceneNow("Gameplay"));
  std::set<std::string> models;
  for (MeshRenderer* r : engine->GetActiveScene().FindComponents<MeshRenderer>(true)) {
    if (r->model.empty()) continue;
    const Model* m = r->GetModel();
    ASSERT_NE(m, nullptr) << r->GetGameObject().GetPath() << ": " << r->model;
    models.insert(m->name);
    EXPECT_EQ(r->size, m->drawnSize) << r->GetGameObject().GetPath() << " squeezes its model";
    if (m->rig != ModelRig::Rig_Figure && m->rig != ModelRig::Rig_Dog) continue;
    if (!r->pose.empty()) {
      EXPECT_TRUE(m->HasState(r->pose)) << r->GetGameObject().GetPath();
    }
    for (GameObject* o = &r->GetGameObject(); o; o = o->GetParent()) {
      if (const Animator* a = o->GetComponent<Animator>()) {
        for (const AnimatorState& state : a->states)
          EXPECT_TRUE(m->HasState(state.name))
              << o->GetPath() << " (" << m->name << "): " << state.name;
        break;
      }
      if (const Animation* a = o->GetComponent<Animation>()) {  // clips stand for states
        for (const AnimationClip& clip : a->clips)
          EXPECT_TRUE(m->HasState(clip.name))
              << o->GetPath() << " (" << m->name << "): " << clip.name;
        break;
      }
    }
  }
  for (const char* used : {"family/father", "family/mother", "family/mother-outing", "family/son",
                           "family/daughter", "family/daughter-pajamas", "family/daughter-school",
                           "animals/dog", "vehicles/car", "sport/football", "sport/goal"})
    EXPECT_TRUE(models.count(used)) << used << " is not in the gameplay scene";
  EXPECT_EQ(engine->GetContentErrorCount(), 0);
}

}  // namespace
}  // namespace hearth
