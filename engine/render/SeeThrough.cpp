#include "engine/render/SeeThrough.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Model.h"
#include "engine/render/Render.h"

namespace hearth {

namespace {

struct Box {
  glm::vec3 lo{1e30f};
  glm::vec3 hi{-1e30f};
  void Add(glm::vec3 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
};

// The segment p + t d, t in 0..1, meets the box (slabs, one axis at a time).
bool SegmentMeetsBox(glm::vec3 p, glm::vec3 d, const Box& box) {
  float t0 = 0.0f, t1 = 1.0f;
  for (int a = 0; a < 3; ++a) {
    if (std::abs(d[a]) < 1e-12f) {
      if (p[a] < box.lo[a] || p[a] > box.hi[a]) return false;
      continue;
    }
    float ta = (box.lo[a] - p[a]) / d[a];
    float tb = (box.hi[a] - p[a]) / d[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

// The segment p + t d, t in 0..1, crosses the triangle a b c from either side.
bool SegmentMeetsTriangle(glm::vec3 p, glm::vec3 d, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  const glm::vec3 e1 = b - a, e2 = c - a;
  const glm::vec3 h = glm::cross(d, e2);
  const float det = glm::dot(e1, h);
  if (std::abs(det) < 1e-12f) return false;  // along the triangle's plane
  const float inv = 1.0f / det;
  const glm::vec3 s = p - a;
  const float u = glm::dot(s, h) * inv;
  if (u < 0.0f || u > 1.0f) return false;
  const glm::vec3 q = glm::cross(s, e1);
  const float v = glm::dot(d, q) * inv;
  if (v < 0.0f || u + v > 1.0f) return false;
  const float t = glm::dot(e2, q) * inv;
  return t >= 0.0f && t <= 1.0f;
}

// A model's box at rest (model space) and each part's (its joint's space).
struct ModelBounds {
  Box whole;
  std::vector<Box> parts;
};

ModelBounds MeasureModel(const Model& model) {
  ModelBounds out;
  for (const ModelPart& part : model.parts) {
    Box box;
    for (const MeshVertex& v : part.mesh.vertices) box.Add(v.position);
    out.parts.push_back(box);
    if (part.mesh.vertices.empty()) continue;
    const size_t joint = static_cast<size_t>(part.joint);
    const glm::vec3 rest = joint < model.joints.size() ? model.joints[joint].rest : glm::vec3(0.0f);
    out.whole.Add(box.lo + rest);
    out.whole.Add(box.hi + rest);
  }
  return out;
}

// Measured once a model: the library's models live as long as the program.
const ModelBounds& BoundsOf(const Model& model) {
  static std::mutex guard;
  static std::unordered_map<const Model*, ModelBounds> known;
  std::lock_guard<std::mutex> lock(guard);
  auto it = known.find(&model);
  if (it == known.end()) it = known.emplace(&model, MeasureModel(model)).first;
  return it->second;
}

bool SegmentMeetsModel(const Model& model, glm::vec3 p, glm::vec3 d) {
  const ModelBounds& bounds = BoundsOf(model);
  if (!SegmentMeetsBox(p, d, bounds.whole)) return false;
  for (size_t i = 0; i < model.parts.size(); ++i) {
    const ModelPart& part = model.parts[i];
    const size_t joint = static_cast<size_t>(part.joint);
    const glm::vec3 start =
        p - (joint < model.joints.size() ? model.joints[joint].rest : glm::vec3(0.0f));
    if (!SegmentMeetsBox(start, d, bounds.parts[i])) continue;
    const std::vector<MeshVertex>& v = part.mesh.vertices;
    const std::vector<uint32_t>& index = part.mesh.indices;
    for (size_t t = 0; t + 2 < index.size(); t += 3) {
      if (index[t] >= v.size() || index[t + 1] >= v.size() || index[t + 2] >= v.size()) continue;
      if (SegmentMeetsTriangle(start, d, v[index[t]].position, v[index[t + 1]].position,
                               v[index[t + 2]].position))
        return true;
    }
  }
  return false;
}

// The segment from `a` to `b` passes within `radius` of `centre`.
bool SegmentNearPoint(glm::vec3 a, glm::vec3 b, glm::vec3 centre, float radius) {
  const glm::vec3 d = b - a;
  const float length2 = glm::dot(d, d);
  const float t = length2 > 0.0f ? std::clamp(glm::dot(centre - a, d) / length2, 0.0f, 1.0f) : 0.0f;
  const glm::vec3 off = a + d * t - centre;
  return glm::dot(off, off) <= radius * radius;
}

// Drawn at its object's place, scaled by its size (as the desktop places it).
glm::mat4 PlacementOf(const MeshRenderer& renderer) {
  return glm::scale(renderer.GetTransform().GetLocalToWorld(), renderer.size);
}

// Its box in its own space: the model's at rest, or the unit box.
Box LocalBoxOf(const MeshRenderer& renderer, const Model* model) {
  if (model) return BoundsOf(*model).whole;
  Box box;
  box.lo = glm::vec3(-0.5f);
  box.hi = glm::vec3(0.5f);
  return box;
}

}  // namespace

bool DrawnBounds(const MeshRenderer& renderer, glm::vec3& lo, glm::vec3& hi) {
  const Box box = LocalBoxOf(renderer, renderer.GetModel());
  if (box.lo.x > box.hi.x) return false;
  const glm::mat4 placed = PlacementOf(renderer);
  // The placed box's middle and, along each world axis, its half reach.
  const glm::vec3 middle(placed * glm::vec4((box.lo + box.hi) * 0.5f, 1.0f));
  const glm::vec3 half = (box.hi - box.lo) * 0.5f;
  glm::vec3 reach(0.0f);
  for (int a = 0; a < 3; ++a) reach += glm::abs(glm::vec3(placed[a])) * half[a];
  // A millimetre and a part in a hundred thousand more, for rounding.
  const glm::vec3 spare = glm::vec3(1e-3f) + (glm::abs(middle) + reach) * 1e-5f;
  lo = middle - reach - spare;
  hi = middle + reach + spare;
  return std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z);
}

bool JointBounds(const Model& model, int joint, glm::vec3& lo, glm::vec3& hi) {
  const ModelBounds& bounds = BoundsOf(model);
  Box box;
  for (size_t i = 0; i < model.parts.size() && i < bounds.parts.size(); ++i)
    if (model.parts[i].joint == joint) {
      box.Add(bounds.parts[i].lo);
      box.Add(bounds.parts[i].hi);
    }
  if (box.lo.x > box.hi.x) return false;
  lo = box.lo;
  hi = box.hi;
  return true;
}

bool SegmentMeetsBounds(glm::vec3 from, glm::vec3 to, glm::vec3 lo, glm::vec3 hi) {
  Box box;
  box.lo = lo;
  box.hi = hi;
  return SegmentMeetsBox(from, to - from, box);
}

bool LineMeetsRenderer(const MeshRenderer& renderer, glm::vec3 from, glm::vec3 to) {
  const glm::mat4 placed = PlacementOf(renderer);
  // First a sphere round its box (the model's at rest, or the unit box), so
  // most of a scene is passed over without turning the line into its space.
  const Model* model = renderer.GetModel();
  Box box = LocalBoxOf(renderer, model);
  if (box.lo.x > box.hi.x) return false;  // a model with nothing drawn
  const glm::vec3 half = (box.hi - box.lo) * 0.5f;
  const float reach = glm::length(glm::vec3(placed[0])) * half.x +
                      glm::length(glm::vec3(placed[1])) * half.y +
                      glm::length(glm::vec3(placed[2])) * half.z;
  if (!SegmentNearPoint(from, to, glm::vec3(placed * glm::vec4(box.lo + half, 1.0f)), reach))
    return false;
  if (!(std::abs(glm::determinant(placed)) > 1e-12f)) return false;  // flattened to nothing
  const glm::mat4 toLocal = glm::inverse(placed);
  const glm::vec3 p(toLocal * glm::vec4(from, 1.0f));
  const glm::vec3 d = glm::vec3(toLocal * glm::vec4(to, 1.0f)) - p;
  if (model) return SegmentMeetsModel(*model, p, d);
  if (renderer.GetShape() == MeshShape::MeshShape_Plane) box.lo.y = box.hi.y = 0.0f;
  return SegmentMeetsBox(p, d, box);
}

}  // namespace hearth
