#include "desktop/MinimapView.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "desktop/DrawHelpers.h"
#include "desktop/Pictures.h"
#include "desktop/UiRenderer.h"
#include "engine/core/World.h"
#include "engine/hub/Engine.h"
#include "engine/render/Model.h"
#include "engine/render/Pulse.h"
#include "engine/render/Render.h"
#include "engine/services/Minimap.h"
#include "engine/settings/PlayerSettings.h"

namespace hearth::desktop {

namespace {

// Ceilings and roofs start this far above the tracked object's feet.
constexpr float kHeadroom = 2.2f;
// Markers stay this far inside the edge, as a share of the half side.
constexpr float kMarkerEdge = 0.9f;
// Game seconds a beat of the markers' pulse: the objective rings' own.
constexpr float kMarkerPulse = 1.2f;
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

// Where the plan's world points land: a square `reach` metres from `centre`
// to its edges, `right` and `up` the world's directions of its x and y (a
// metre each), drawn into `rect`; ceilings from kHeadroom over `feet`.
struct PlanFrame {
  glm::vec3 centre{0.0f};
  glm::vec3 right{1, 0, 0}, up{0, 0, 1};
  float reach = 1.0f;
  UiRect rect;
  float feet = 0.0f;
  const GameObject* target = nullptr;  // not on its own plan

  // -1..1 from the centre to the edges, y up.
  glm::vec2 ToMap(const glm::vec3& world) const {
    const glm::vec3 offset = world - centre;
    return glm::vec2(glm::dot(offset, right), glm::dot(offset, up)) / reach;
  }
};

// The frame the map shows now, turned with its target when it turns.
PlanFrame LiveFrame(const Minimap& map, const UiRect& rect) {
  PlanFrame f;
  f.target = map.GetTarget();
  f.centre = f.target ? f.target->GetTransform().GetPosition() : glm::vec3(0.0f);
  f.feet = f.centre.y;
  f.reach = std::max(map.range, 0.01f);
  f.rect = rect;
  // The map's axes, read back from where it puts a metre east and north.
  const glm::vec2 at = map.ToMap(f.centre);
  const glm::vec2 east = (map.ToMap(f.centre + glm::vec3(1, 0, 0)) - at) * f.reach;
  const glm::vec2 north = (map.ToMap(f.centre + glm::vec3(0, 0, 1)) - at) * f.reach;
  f.right = {east.x, 0.0f, north.x};
  f.up = {east.y, 0.0f, north.y};
  return f;
}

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
                  const PlanFrame& map, float ceiling, float alpha, Plan& out) {
  const UiRect& rect = map.rect;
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

// Whether `object` is `target` or goes with it (a child: the car's body, a
// tray carried).
bool GoesWith(const GameObject* object, const GameObject* target) {
  for (; object; object = object->GetParent())
    if (object == target) return true;
  return false;
}

// Calls `each` with every renderer the plan may show, and its model (null:
// a primitive): enabled, neither the map's target (the arrow shows it) nor
// what goes with it, neither a ball nor a person, nor what pulses (an
// objective's ring: its marker shows it, and a plan drawn again at every
// beat would cost a frame's worth). The scenes' renderers are the lists the
// engine keeps between changes of the tree, not a walk of the scenes.
template <typename Each>
void ForEachPlanned(Engine& engine, const GameObject* target, Each each) {
  for (Scene* scene : {&engine.GetActiveScene(), &engine.GetPersistentScene()}) {
    for (MeshRenderer* r : engine.FindAllComponents<MeshRenderer>(*scene)) {
      if (!r->IsEnabled()) continue;
      if (target && GoesWith(&r->GetGameObject(), target)) continue;
      if (r->GetGameObject().GetComponent<Pulse>()) continue;
      const Model* m = r->GetModel();
      if (m ? m->plan.empty()
            : r->GetShape() == MeshShape::MeshShape_Sphere ||
                  r->GetShape() == MeshShape::MeshShape_Capsule)
        continue;
      each(*r, m);
    }
  }
}

// The view's floor plan: what lies within the map's reach and below the headroom.
void CollectFootprints(Engine& engine, const PlanFrame& map, float alpha, Plan& plan) {
  std::vector<Footprint>& out = plan.footprints;
  const UiRect& rect = map.rect;
  const float feet = map.feet;
  const float range = map.reach;
  ForEachPlanned(engine, map.target, [&](MeshRenderer& r, const Model* m) {
    const glm::mat4 model = glm::scale(r.GetTransform().GetLocalToWorld(), r.size);
    if (m) {
      CollectModel(r, *m, model, map, feet + kHeadroom, alpha, plan);
      return;
    }
    const MeshShape shape = r.GetShape();
    const glm::vec3 centre(model[3]);
    const glm::vec3 across(model[0]), up(model[1]), along(model[2]);
    // Half the shape's height; a plane is flat whatever its size.
    const float upward = shape == MeshShape::MeshShape_Plane ? 0.0f : std::abs(up.y);
    const float height = (upward + std::abs(across.y) + std::abs(along.y)) * 0.5f;
    if (centre.y - height > feet + kHeadroom) return;
    const glm::vec2 middle = map.ToMap(centre);
    const float reach = 0.5f * (glm::length(glm::vec2(across.x, across.z)) +
                                glm::length(glm::vec2(along.x, along.z)));
    if (std::max(std::abs(middle.x), std::abs(middle.y)) - reach / range > 1.0f) return;
    const Material* material = r.GetShownMaterial();
    const glm::vec4 color = material ? material->color : glm::vec4(1.0f);
    if (color.a < 0.3f) return;  // glass hides nothing on a plan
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
  });
  std::stable_sort(out.begin(), out.end(),
                   [](const Footprint& x, const Footprint& y) { return x.top < y.top; });
}

void DrawFootprints(ImDrawList* list, const Plan& plan) {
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
}

// Folds `size` bytes at `data` into `hash` (FNV-1a).
void Mix(size_t& hash, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211u;
}

// The blending for the plan's picture, whose colours are already multiplied
// by their cover (drawn over a clear picture, that is what blending leaves).
void BlendPremultiplied(const ImDrawList*, const ImDrawCmd*) {
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// The largest plan picture drawn; a map that would need more draws its plan each frame.
constexpr int kLargestPlan = 2048;

void DrawMarkerShape(ImDrawList* list, glm::vec2 at, float r, std::string_view shape,
                     unsigned int colour) {
  auto p = [at](float x, float y) { return ImVec2(at.x + x, at.y + y); };
  if (shape == "square") {
    const float h = r * 0.9f;
    list->AddRectFilled(p(-h, -h), p(h, h), colour);
  } else if (shape == "diamond") {
    const float h = r * 1.25f;
    list->AddQuadFilled(p(0, -h), p(h, 0), p(0, h), p(-h, 0), colour);
  } else if (shape == "plus") {
    const float h = r * 1.1f, w = r * 0.45f;
    list->AddRectFilled(p(-h, -w), p(h, w), colour);
    list->AddRectFilled(p(-w, -h), p(w, h), colour);
  } else if (shape == "pill") {
    const float w = r * 1.3f, h = r * 0.7f;
    list->AddRectFilled(p(-w, -h), p(w, h), colour, h);
  } else if (shape == "star") {
    ImVec2 points[10];
    for (int i = 0; i < 10; ++i) {
      const float a = -1.5707963f + static_cast<float>(i) * 0.6283185f;
      const float d = (i % 2 ? 0.5f : 1.3f) * r;
      points[i] = p(std::cos(a) * d, std::sin(a) * d);
    }
    // Filled as a fan from the middle (the star is not convex).
    for (int i = 0; i < 10; ++i) list->AddTriangleFilled(ImVec2(at.x, at.y), points[i], points[(i + 1) % 10], colour);
  } else {
    list->AddCircleFilled(V(at), r, colour, 20);
  }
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

size_t MinimapPlanCache::Signature(Engine& engine, const GameObject* target) {
  size_t hash = static_cast<size_t>(14695981039346656037ull);
  const uint32_t now = ++signatures_;
  size_t planned = 0;
  ForEachPlanned(engine, target, [&](MeshRenderer& r, const Model* m) {
    const void* who[2] = {&r, m};
    Mix(hash, who, sizeof who);
    // Its placement, worked out again only when its stamp or size changed
    // (or it was not planned last time); the placement itself is what is
    // folded in, so one set back where it stood changes nothing.
    Placed& p = placed_[&r];
    const Transform& t = r.GetTransform();
    const uint64_t stamp = t.GetChangeStamp();
    if (stamp != p.stamp || r.size != p.size || p.seen + 1 != now) {
      p.stamp = stamp;
      p.size = r.size;
      p.matrix = glm::scale(t.GetLocalToWorld(), r.size);
    }
    p.seen = now;
    ++planned;
    Mix(hash, &p.matrix, sizeof p.matrix);
    if (m) {
      for (const Material& material : r.materials) Mix(hash, &material.color, sizeof(glm::vec4));
    } else {
      const Material* shown = r.GetShownMaterial();
      const glm::vec4 color = shown ? shown->color : glm::vec4(1.0f);
      const MeshShape shape = r.GetShape();
      Mix(hash, &color, sizeof color);
      Mix(hash, &shape, sizeof shape);
    }
  });
  // Those no longer planned (gone, switched off, or the map's target now) are forgotten.
  if (placed_.size() > planned)
    std::erase_if(placed_, [now](const auto& entry) { return entry.second.seen != now; });
  return hash;
}

MinimapPlanCache::~MinimapPlanCache() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
}

bool MinimapPlanCache::Prepare(int size) {
  if (texture_ && size == size_) return true;
  if (!texture_) {
    glGenTextures(1, &texture_);
    glGenFramebuffers(1, &fbo_);
  }
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  GLint framebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  size_ = size;
  return complete;
}

bool MinimapPlanCache::DrawPlan(ImDrawList* list, Engine& engine, const Minimap& map,
                                const UiRect& rect, float alpha) {
  if (failed_) return false;
  const PlanFrame live = LiveFrame(map, rect);
  const float side = rect.Size().x;
  // How far from the target the map's corners reach: its diagonal when it turns.
  const float seen = live.reach * (live.target && map.rotateWithTarget ? 1.415f : 1.0f);
  const size_t signature = Signature(engine, live.target);
  const glm::vec3 here = live.centre;
  const bool fits =
      valid_ && side == side_ && std::abs(live.feet - feet_) < 0.05f && signature == signature_ &&
      std::max(std::abs(here.x - centre_.x), std::abs(here.z - centre_.z)) + seen <= reach_;
  if (!fits) {
    // A quarter of the map's range to spare all round before it is drawn
    // again; a texel to a pixel of the map, an even number of them, so a
    // map that does not turn shows the picture's pixels as they are.
    const float perMetre = side / (2.0f * live.reach);
    const int size = 2 * static_cast<int>(std::ceil((seen + 0.25f * live.reach) * perMetre));
    if (size < 2 || size > kLargestPlan) return false;
    const float reach = static_cast<float>(size) * 0.5f / perMetre;
    if (!Prepare(size)) {
      failed_ = true;
      return false;
    }
    centre_ = here;
    reach_ = reach;
    feet_ = live.feet;
    side_ = side;
    signature_ = signature;
    valid_ = true;
    ++redraws_;
    // North up, in the picture's own pixels.
    PlanFrame frame;
    frame.centre = centre_;
    frame.reach = reach_;
    frame.rect = {glm::vec2(0.0f), glm::vec2(static_cast<float>(size))};
    frame.feet = feet_;
    frame.target = live.target;
    Plan plan;
    CollectFootprints(engine, frame, 1.0f, plan);
    ImDrawList drawn(ImGui::GetDrawListSharedData());
    drawn._ResetForNewFrame();
    drawn.Flags = list->Flags;
    drawn.PushClipRect(V(frame.rect.min), V(frame.rect.max));
    drawn.PushTextureID(ImGui::GetIO().Fonts->TexID);
    DrawFootprints(&drawn, plan);
    ImDrawList* lists[] = {&drawn};
    ImDrawData data;
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
    data.TotalVtxCount = drawn.VtxBuffer.Size;
    data.TotalIdxCount = drawn.IdxBuffer.Size;
    data.DisplayPos = ImVec2(0, 0);
    data.DisplaySize = V(frame.rect.max);
    data.FramebufferScale = ImVec2(1, 1);
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(&data);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    if (scissor) glEnable(GL_SCISSOR_TEST);
  }
  // The picture's corners where the map shows them now. Its top row (the
  // north edge) is the texture's last.
  const glm::vec3 corners[4] = {
      centre_ + glm::vec3(-reach_, 0, reach_), centre_ + glm::vec3(reach_, 0, reach_),
      centre_ + glm::vec3(reach_, 0, -reach_), centre_ + glm::vec3(-reach_, 0, -reach_)};
  ImVec2 at[4];
  for (int i = 0; i < 4; ++i) at[i] = V(MapToRect(rect, live.ToMap(corners[i])));
  const auto id = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture_));
  list->AddCallback(BlendPremultiplied, nullptr);
  list->AddImageQuad(id, at[0], at[1], at[2], at[3], ImVec2(0, 1), ImVec2(1, 1), ImVec2(1, 0),
                     ImVec2(0, 0), PackColor(glm::vec4(alpha), 1.0f));
  list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
  return true;
}

namespace {
std::vector<MapPin> gPins;
}

void SetMinimapPins(std::vector<MapPin> pins) {
  gPins = std::move(pins);
}

void DrawMinimap(ImDrawList* list, const UiFonts& fonts, Pictures& pictures, Engine& engine,
                 const Minimap& map, const UiRect& area, float scale, float alpha,
                 MinimapPlanCache* cache) {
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
  if (!cache || !cache->DrawPlan(list, engine, map, rect, alpha)) {
    Plan plan;
    CollectFootprints(engine, LiveFrame(map, rect), alpha, plan);
    DrawFootprints(list, plan);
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

  const World* world = World::TryGet();
  const double now = world ? world->GetClock().time : 0.0;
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
      // A shape as well as a colour; the colour-blind-safe palette when the player chose it.
      const glm::vec4 colour = UsesSafePalette(engine.GetSettings())
                                   ? SafeMarkerColour(marker->shape)
                                   : marker->color;
      DrawMarkerShape(list, spot, r + 2.0f * scale, marker->shape,
                      PackColor({0.1f, 0.1f, 0.12f, 1}, alpha));
      DrawMarkerShape(list, spot, r, marker->shape, PackColor(colour, alpha));
    }
    // The marker pulses with the rings: a halo that spreads and fades.
    const float wave = PulseWave(now, kMarkerPulse);
    list->AddCircle(V(spot), r * (1.2f + 0.8f * wave) + 2.0f * scale,
                    PackColor(marker->color, alpha * (1.0f - wave)), 24, 2.5f * scale);
  }

  for (const MapPin& pin : gPins) {
    bool pinned = false;
    const glm::vec2 spot = MapToRect(rect, PinToEdge(map.ToMap(pin.world), kMarkerEdge, pinned));
    list->AddCircle(V(spot), (pinned ? 4.0f : 6.0f) * scale, PackColor(pin.color, alpha), 16,
                    2.0f * scale);
  }

  if (target) {
    const glm::vec2 dir = mapDirection(target->GetTransform().Forward());
    DrawArrow(list, rect.Centre(), {dir.x, -dir.y}, 12.0f * scale, alpha);
  }
  list->AddRect(V(rect.min), V(rect.max), PackColor({1, 1, 1, 0.75f}, alpha), round, 0,
                2.0f * scale);
}

}  // namespace hearth::desktop
