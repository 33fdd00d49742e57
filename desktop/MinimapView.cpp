#include "desktop/MinimapView.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "desktop/DrawHelpers.h"
#include "desktop/Pictures.h"
#include "desktop/UiRenderer.h"
#include "engine/core/Engine.h"
#include "engine/render/Model.h"
#include "engine/render/Render.h"
#include "engine/services/Minimap.h"

namespace hearth::desktop {

namespace {

// Ceilings and roofs start this far above the tracked object's feet.
constexpr float kHeadroom = 2.2f;
// Markers stay this far inside the edge, as a share of the half side.
constexpr float kMarkerEdge = 0.9f;
// Pixels: a model's shape smaller than this each way, or thinner than a
// hairline, is left off the map; one thinner than `kThin` is drawn with a smoothed rim (so a wall
// or a line shows as a faint line), others without (cheaper, and as good).
constexpr float kSmallest = 1.5f;
constexpr float kThin = 3.0f;
constexpr float kHairline = 0.3f;

enum class FootprintShape { Quad, Round, Outline };

struct Footprint {
  float top;  // metres: higher ones are drawn over lower ones
  FootprintShape shape;
  glm::vec2 corners[4];  // window pixels; a round one: centre and a point on the rim
  unsigned int color;
  uint32_t first = 0, count = 0;  // an outline's points in the plan's list
  bool smooth = true;             // drawn with a smoothed rim
};

struct Plan {
  std::vector<Footprint> footprints;
  std::vector<ImVec2> points;  // window pixels of the outlines
};

// A little darker than lit, so the markers and the arrow stand out.
unsigned int PlanColor(const glm::vec4& color, float alpha) {
  return PackColor(glm::vec4(glm::vec3(color) * 0.8f + 0.05f, 1.0f), alpha);
}

// The bounding box of points.
void Bounds(const glm::vec2* points, size_t count, glm::vec2& low, glm::vec2& high) {
  low = glm::vec2(1e9f);
  high = glm::vec2(-1e9f);
  for (size_t i = 0; i < count; ++i) {
    low = glm::min(low, points[i]);
    high = glm::max(high, points[i]);
  }
}

// A model's plan: the outlines of its shapes where the renderer puts them,
// each shape left out whose bottom is above `ceiling`, or that is smaller
// than a pixel each way.
void CollectModel(const MeshRenderer& r, const Model& m, const glm::mat4& placed,
                  const Minimap& map, const UiRect& rect, float ceiling, float alpha, Plan& out) {
  if (m.plan.empty()) return;
  // Balls are too small to plan around.
  const glm::vec2 extent = m.planMax - m.planMin;
  if (std::max(extent.x * glm::length(glm::vec3(placed[0])),
               extent.y * glm::length(glm::vec3(placed[2]))) < 0.4f)
    return;
  // The model's rectangle on the map: nothing to do when it lies outside.
  const glm::vec2 rectCorners[4] = {
      m.planMin, {m.planMax.x, m.planMin.y}, m.planMax, {m.planMin.x, m.planMax.y}};
  glm::vec2 bounds[4];
  for (int i = 0; i < 4; ++i)
    bounds[i] = map.ToMap(glm::vec3(placed * glm::vec4(rectCorners[i].x, 0, rectCorners[i].y, 1)));
  glm::vec2 low, high;
  Bounds(bounds, 4, low, high);
  if (low.x > 1.0f || low.y > 1.0f || high.x < -1.0f || high.y < -1.0f) return;
  // Model space to the window's pixels on the ground, and a height to the world's.
  const glm::vec2 origin = MapToRect(rect, map.ToMap(glm::vec3(placed[3])));
  const glm::vec2 alongX =
      MapToRect(rect, map.ToMap(glm::vec3(placed * glm::vec4(1, 0, 0, 1)))) - origin;
  const glm::vec2 alongZ =
      MapToRect(rect, map.ToMap(glm::vec3(placed * glm::vec4(0, 0, 1, 1)))) - origin;
  const float upward = placed[1].y;
  std::vector<glm::vec2> points;
  for (const PlanOutline& o : m.plan) {
    if (o.first + o.count > m.planPoints.size()) continue;
    // The world's height of the outline's ground under its first point.
    const glm::vec2 at = m.planPoints[o.first];
    const float ground = placed[0].y * at.x + placed[2].y * at.y + placed[3].y;
    if (ground + upward * o.bottom > ceiling) continue;
    points.clear();
    for (uint32_t i = 0; i < o.count; ++i) {
      const glm::vec2 p = m.planPoints[o.first + i];
      points.push_back(origin + alongX * p.x + alongZ * p.y);
    }
    Bounds(points.data(), points.size(), low, high);
    const glm::vec2 size = high - low;
    if ((size.x < kSmallest && size.y < kSmallest) || low.x > rect.max.x || low.y > rect.max.y ||
        high.x < rect.min.x || high.y < rect.min.y)
      continue;
    const Material& material = r.GetPartMaterial(o.material);
    if (material.color.a < 0.3f) continue;  // glass hides nothing on a plan
    // Wound the way the smoothed fill wants it, its soft rim outside.
    float area = 0.0f, longest = 0.0f;  // twice the area; the longest side
    for (size_t i = 0; i < points.size(); ++i) {
      const glm::vec2 a = points[i], b = points[(i + 1) % points.size()];
      area += a.x * b.y - b.x * a.y;
      longest = std::max(longest, glm::length(b - a));
    }
    if (area > 0.0f) std::reverse(points.begin(), points.end());
    Footprint f{
        ground + upward * o.top, FootprintShape::Outline, {}, PlanColor(material.color, alpha)};
    f.first = static_cast<uint32_t>(out.points.size());
    f.count = o.count;
    // Its width across its longest side (a rectangle's shorter side): a
    // hairline (a joint between slabs) does not show.
    const float width = std::abs(area) * 0.5f / std::max(longest, 1e-3f);
    if (width < kHairline) continue;
    f.smooth = width < kThin;
    for (const glm::vec2& p : points) out.points.push_back(V(p));
    out.footprints.push_back(f);
  }
}

// The view's floor plan: what lies within the map's reach and below the headroom.
void CollectFootprints(Engine& engine, const Minimap& map, const UiRect& rect, float alpha,
                       Plan& plan) {
  std::vector<Footprint>& out = plan.footprints;
  const GameObject* target = map.GetTarget();
  const float feet = target ? target->GetTransform().GetPosition().y : 0.0f;
  const float range = std::max(map.range, 0.01f);
  for (Scene* scene : {&engine.GetActiveScene(), &engine.GetPersistentScene()}) {
    for (MeshRenderer* r : scene->FindComponents<MeshRenderer>()) {
      if (!r->IsEnabled()) continue;
      if (target && &r->GetGameObject() == target) continue;
      if (const Model* m = r->GetModel()) {
        CollectModel(*r, *m, glm::scale(r->GetTransform().GetLocalToWorld(), r->size), map, rect,
                     feet + kHeadroom, alpha, plan);
        continue;
      }
      const MeshShape shape = r->GetShape();
      // Balls and people are too small to plan around.
      if (shape == MeshShape::MeshShape_Sphere || shape == MeshShape::MeshShape_Capsule) continue;
      const glm::mat4 model = glm::scale(r->GetTransform().GetLocalToWorld(), r->size);
      const glm::vec3 centre(model[3]);
      const glm::vec3 across(model[0]), up(model[1]), along(model[2]);
      // Half the shape's height; a plane is flat whatever its size.
      const float upward = shape == MeshShape::MeshShape_Plane ? 0.0f : std::abs(up.y);
      const float height = (upward + std::abs(across.y) + std::abs(along.y)) * 0.5f;
      if (centre.y - height > feet + kHeadroom) continue;
      const glm::vec2 middle = map.ToMap(centre);
      const float reach = 0.5f * (glm::length(glm::vec2(across.x, across.z)) +
                                  glm::length(glm::vec2(along.x, along.z)));
      if (std::max(std::abs(middle.x), std::abs(middle.y)) - reach / range > 1.0f) continue;
      const Material* material = r->GetShownMaterial();
      const glm::vec4 color = material ? material->color : glm::vec4(1.0f);
      if (color.a < 0.3f) continue;  // glass hides nothing on a plan
      Footprint f;
      f.top = centre.y + height;
      const bool round = shape == MeshShape::MeshShape_Cylinder;
      f.shape = round ? FootprintShape::Round : FootprintShape::Quad;
      const glm::vec3 a = across * 0.5f, b = along * 0.5f;
      const glm::vec3 points[4] = {centre - a - b, centre + a - b, centre + a + b, centre - a + b};
      for (int i = 0; i < 4; ++i) f.corners[i] = MapToRect(rect, map.ToMap(points[i]));
      if (round) {
        f.corners[0] = MapToRect(rect, middle);
        f.corners[1] = MapToRect(rect, map.ToMap(centre + a));
      }
      f.color = PlanColor(color, alpha);
      out.push_back(f);
    }
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Footprint& x, const Footprint& y) { return x.top < y.top; });
}

void DrawArrow(ImDrawList* list, glm::vec2 centre, glm::vec2 dir, float size, float alpha) {
  const glm::vec2 side{-dir.y, dir.x};
  const glm::vec2 tip = centre + dir * size;
  const glm::vec2 left = centre - dir * (size * 0.7f) + side * (size * 0.75f);
  const glm::vec2 right = centre - dir * (size * 0.7f) - side * (size * 0.75f);
  const glm::vec2 notch = centre - dir * (size * 0.3f);
  const unsigned int fill = PackColor({1, 1, 1, 1}, alpha);
  list->AddTriangleFilled(V(tip), V(left), V(notch), fill);
  list->AddTriangleFilled(V(tip), V(notch), V(right), fill);
  const ImVec2 outline[4] = {V(tip), V(left), V(notch), V(right)};
  list->AddPolyline(outline, 4, PackColor({0.1f, 0.1f, 0.15f, 1}, alpha), ImDrawFlags_Closed,
                    std::max(1.0f, size * 0.12f));
}

}  // namespace

UiRect PlaceMinimap(glm::vec2 screen, float scale, float topInset) {
  const float side = kMinimapSize * scale, margin = kMinimapMargin * scale;
  const glm::vec2 min{screen.x - margin - side, std::max(margin, topInset + margin * 0.5f)};
  return {min, min + side};
}

glm::vec2 PinToEdge(glm::vec2 map, float edge, bool& pinned) {
  const float farthest = std::max(std::abs(map.x), std::abs(map.y));
  pinned = farthest > edge;
  return pinned ? map * (edge / farthest) : map;
}

glm::vec2 MapToRect(const UiRect& rect, glm::vec2 map) {
  return rect.Centre() + glm::vec2(map.x, -map.y) * (rect.Size() * 0.5f);
}

void DrawMinimap(ImDrawList* list, const UiFonts& fonts, Pictures& pictures, Engine& engine,
                 const Minimap& map, const UiRect& area, float scale, float alpha) {
  // The map is square: the largest square in the middle of its area.
  const float side = std::min(area.Size().x, area.Size().y);
  if (alpha <= 0.01f || side < 1.0f) return;
  const UiRect rect{area.Centre() - side * 0.5f, area.Centre() + side * 0.5f};
  const float round = 10.0f * scale;
  list->AddRectFilled(V(rect.min + 3.0f * scale), V(rect.max + 3.0f * scale),
                      PackColor({0, 0, 0, 0.3f}, alpha), round);
  list->AddRectFilled(V(rect.min), V(rect.max), PackColor({0.17f, 0.21f, 0.19f, 0.92f}, alpha),
                      round);
  list->PushClipRect(V(rect.min), V(rect.max), true);
  Plan plan;
  CollectFootprints(engine, map, rect, alpha, plan);
  const ImDrawListFlags flags = list->Flags;
  for (const Footprint& f : plan.footprints) {
    switch (f.shape) {
      case FootprintShape::Round:
        list->AddCircleFilled(V(f.corners[0]), glm::length(f.corners[1] - f.corners[0]), f.color,
                              20);
        break;
      case FootprintShape::Quad:
        list->AddQuadFilled(V(f.corners[0]), V(f.corners[1]), V(f.corners[2]), V(f.corners[3]),
                            f.color);
        break;
      case FootprintShape::Outline:
        if (f.smooth)
          list->Flags |= ImDrawListFlags_AntiAliasedFill;
        else
          list->Flags &= ~ImDrawListFlags_AntiAliasedFill;
        list->AddConvexPolyFilled(&plan.points[f.first], static_cast<int>(f.count), f.color);
        list->Flags = flags;
        break;
    }
  }
  list->PopClipRect();

  const GameObject* target = map.GetTarget();
  const glm::vec3 here = target ? target->GetTransform().GetPosition() : glm::vec3(0.0f);
  // A world direction as a unit direction on the map (y up).
  auto mapDirection = [&](glm::vec3 worldDir) {
    const glm::vec2 d = map.ToMap(here + worldDir) - map.ToMap(here);
    const float length = glm::length(d);
    return length > 1e-6f ? d / length : glm::vec2(0, 1);
  };
  // North, when the map turns with the tracked object: on the rim, towards +z.
  if (target && map.rotateWithTarget) {
    bool pinned = false;
    const glm::vec2 at = MapToRect(rect, PinToEdge(mapDirection({0, 0, 1}) * 2.0f, 0.86f, pinned));
    const float r = 11.0f * scale;
    list->AddCircleFilled(V(at), r, PackColor({0.1f, 0.1f, 0.12f, 0.85f}, alpha), 20);
    DrawTextBlock(list, fonts, {at - r, at + r}, "N", 14.0f * scale, {1, 1, 1, alpha}, "center");
  }

  for (const MinimapMarker* marker : map.GetVisibleMarkers()) {
    bool pinned = false;
    const glm::vec2 spot = MapToRect(
        rect, PinToEdge(map.ToMap(marker->GetTransform().GetPosition()), kMarkerEdge, pinned));
    const float r = (pinned ? 6.0f : 9.0f) * scale;
    const Texture* icon = marker->icon.name.empty() ? nullptr : &pictures.Get(marker->icon);
    if (icon && !icon->placeholder) {
      const auto id = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(icon->id));
      const glm::vec2 half(r * 1.4f);
      list->AddImage(id, V(spot - half), V(spot + half), ImVec2(0, 0), ImVec2(1, 1),
                     PackColor(marker->color, alpha));
    } else {
      list->AddCircleFilled(V(spot), r + 2.0f * scale, PackColor({0.1f, 0.1f, 0.12f, 1}, alpha),
                            20);
      list->AddCircleFilled(V(spot), r, PackColor(marker->color, alpha), 20);
    }
  }

  if (target) {
    const glm::vec2 dir = mapDirection(target->GetTransform().Forward());
    DrawArrow(list, rect.Centre(), {dir.x, -dir.y}, 12.0f * scale, alpha);
  }
  list->AddRect(V(rect.min), V(rect.max), PackColor({1, 1, 1, 0.75f}, alpha), round, 0,
                2.0f * scale);
}

}  // namespace hearth::desktop
