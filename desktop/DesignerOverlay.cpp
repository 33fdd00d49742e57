/*
 * Follows a level's objectives from frame to frame and draws them as text, together with what lies
 * under the pointer. Observe walks the active scene, rebuilds the zone, the count, the waiting
 * list and the minimap pins, and adds newly shown objectives to seen_, which lasts until the scene
 * changes. Draw only prints those results, so it shows the state of the last Observe, while the
 * object under the pointer is looked up afresh by a ray on each call. DrawReloadErrors keeps no
 * state and shares just the Panel box with the overlay.
 */
#include "desktop/DesignerOverlay.h"

#include <algorithm>
#include <cmath>

#include "desktop/MinimapView.h"
#include "desktop/UiLayout.h"
#include "desktop/UiRenderer.h"
#include "engine/core/Registry.h"
#include "engine/core/TraceWatch.h"
#include "engine/hub/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scenes/LevelChain.h"

namespace hearth::desktop {

namespace {

// Longest value shown on one line; the rest is cut with an ellipsis.
constexpr size_t kMaxValueChars = 90;

// Line breaks become spaces because a Panel line has a fixed height. A text of 90 characters stays
// whole; one of 91 keeps its first 87 and gets three dots, 90 again.
std::string Cut(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  if (text.size() > kMaxValueChars) text = text.substr(0, kMaxValueChars - 3) + "...";
  return text;
}

// The component type that makes `object` an objective of a level's chain, or empty.
std::string ObjectiveKind(const GameObject& object) {
  // The first component whose type is marked as an objective names the kind, so an object counts
  // once however many such components it has. Components without type information are passed over.
  for (const auto& c : object.GetComponentList())
    if (const TypeInfo* type = c->GetType(); type && type->chain.objective) return type->name;
  return {};
}

// Asks a level root's start which zone holds the level; the rest of the chain is not followed.
class ZoneOfLevel final : public LevelChain {
 public:
  // level_ belongs to the base class, so it is set in the body and not in the initializer list.
  explicit ZoneOfLevel(int level) { level_ = level; }
  const GameObject* zone = nullptr;
  void Zone(const GameObject* z, std::string_view) override {
    // The first zone reported wins; later calls leave it alone.
    if (!zone) zone = z;
  }
  void StartAt(const GameObject*) override {}
  void Reach(const GameObject*, std::string_view, ChainMode) override {}
  void Drives() override {}
  void NoWalk() override {}
  void GetsIn() override {}
  void Wins(std::string_view) override {}
  void CountsToWin(std::string_view, int) override {}
  void StartsTalk(std::string_view) override {}
  void TalkField(std::string) override {}
  void Talk(std::string, int, bool, std::vector<const GameObject*>, std::string) override {}
  void Fault(std::string_view, std::string) override {}
};

// The zone of the level the settings store names ("Level"), from the scene's level root.
const GameObject* FindLevelZone(Engine& engine, int& level) {
  // `level` is written even when no zone is found, and then the result is nullptr.
  const GameObject* zone = nullptr;
  level = engine.GetSettings().GetInt("Level");
  engine.GetActiveScene().ForEachObject([&](GameObject& o) {
    // The walk has no early stop, so once a zone is found the remaining objects are skipped here.
    if (zone) return;
    for (const auto& c : o.GetComponentList()) {
      const TypeInfo* type = c->GetType();
      if (!type || type->chain.levels <= 0 || !type->chain.start) continue;
      // Levels count from 0: with 3 levels, 0 to 2 are accepted. Outside that range this object is
      // given up, but the walk goes on to the others.
      if (level < 0 || level >= type->chain.levels) return;
      ZoneOfLevel chain(level);
      type->chain.start(*c, chain);
      zone = chain.zone;
      return;
    }
  });
  return zone;
}

// Without a zone every object counts as inside. The zone itself counts as under itself, as the
// climb starts at the object.
bool IsUnder(const GameObject& o, const GameObject* zone) {
  if (!zone) return true;
  for (const GameObject* at = &o; at; at = at->GetParent())
    if (at == zone) return true;
  return false;
}

// Lines are gathered first and drawn together, since the box's height depends on their number. The
// callers fill the members by position, so their order matters.
struct Panel {
  ImDrawList* list;
  ImFont* font;
  float size;
  glm::vec2 at;
  float width;
  std::vector<std::pair<std::string, ImU32>> lines;
  void Line(std::string text, ImU32 color = IM_COL32(235, 235, 235, 255)) {
    lines.emplace_back(std::move(text), color);
  }
  // Draws the lines in a dark box; returns its height.
  float Draw(int maxLines) {
    // At least one line is allowed, even if the caller's room came out as zero or negative. With
    // 20 lines and a limit of 16, fifteen are drawn and the sixteenth reads "...".
    const size_t n = std::min(lines.size(), static_cast<size_t>(std::max(maxLines, 1)));
    const float lineHeight = size * 1.25f;
    const float height = lineHeight * static_cast<float>(n) + size;
    list->AddRectFilled(ImVec2(at.x, at.y), ImVec2(at.x + width, at.y + height),
                        IM_COL32(10, 12, 20, 200), 6.0f);
    // Text wider than the box is cut at its edge and does not run over the game.
    list->PushClipRect(ImVec2(at.x, at.y), ImVec2(at.x + width, at.y + height), true);
    for (size_t i = 0; i < n; ++i) {
      const std::string& text = i + 1 == n && n < lines.size() ? std::string("...") : lines[i].first;
      list->AddText(font, size, ImVec2(at.x + size * 0.6f, at.y + size * 0.5f + lineHeight * i),
                    lines[i].second, text.c_str());
    }
    list->PopClipRect();
    return height;
  }
};

}  // namespace

GameObject* DesignerOverlay::ObjectUnder(glm::vec2 pointer, glm::vec2 screen) {
  Camera* camera = FindViewCamera();
  if (!camera || screen.x < 1 || screen.y < 1) return nullptr;
  const Transform& view = camera->GetGameObject().GetTransform();
  // The same view volume the 3D view draws: vertical field of view, the window's aspect.
  const float tanHalf =
      std::tan(glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)) * 0.5f);
  // Maps the pointer to -1..1 on both axes, with y turned over because window y grows downwards.
  // In a 1280 x 720 view the pointer (960, 180) gives x 0.5 and y 0.5, halfway to the right and
  // top edges.
  const float x = (pointer.x / screen.x) * 2.0f - 1.0f;
  const float y = 1.0f - (pointer.y / screen.y) * 2.0f;
  const glm::vec3 direction = view.Forward() + view.Right() * (x * tanHalf * screen.x / screen.y) +
                              view.Up() * (y * tanHalf);
  RaycastHit hit;
  if (!Physics::Raycast(view.GetPosition(), glm::normalize(direction), hit,
                        std::max(camera->farPlane, 1.0f)))
    return nullptr;
  return hit.object.Get();
}

std::vector<std::string> DesignerOverlay::Describe(Engine& engine, GameObject& object) {
  std::vector<std::string> lines;
  const std::string& tag = object.GetTag();
  const bool tagged = !tag.empty() && tag != "Untagged";
  lines.push_back(object.GetPath() + (tagged ? "  (tag " + tag + ")" : ""));
  const glm::vec3 position = object.GetTransform().GetPosition();
  // Reads three floats from the address of x, which relies on glm keeping x, y and z side by side.
  lines.push_back("  position " + TraceWatches::FormatVec(&position.x, 3, 2));
  for (const auto& c : object.GetComponentList()) {
    const TypeInfo* type = c->GetType();
    lines.push_back(std::string(c->GetTypeName()) + (c->IsEnabled() ? "" : "  (off)"));
    // Without type information there are no fields to read, so such a component gets its name line
    // only.
    if (!type) continue;
    for (const FieldInfo& f : type->fields)
      lines.push_back("  " + f.name + ": " +
                      Cut(FormatFieldValue(engine, *f.type, type->FieldAddress(*c, f))));
  }
  return lines;
}

void DesignerOverlay::Observe(Engine& engine) {
  Scene& scene = engine.GetActiveScene();
  // A new scene (a reload too) starts the list afresh.
  if (&scene != scene_) {
    // The pointer serves only to compare scenes and is never followed.
    scene_ = &scene;
    seen_.clear();
  }
  const GameObject* zone = FindLevelZone(engine, level_);
  zone_ = zone ? zone->GetPath() : std::string();
  placed_ = 0;
  notYet_.clear();
  std::vector<MapPin> pins;
  scene.ForEachObject(
      [&](GameObject& o) {
        const std::string kind = ObjectiveKind(o);
        if (kind.empty()) return;
        // Objectives shown outside the level's zone still count (a chain may reach them).
        if (!IsUnder(o, zone) && !o.IsActiveInHierarchy()) return;
        ++placed_;
        const bool on = o.IsActiveInHierarchy();
        bool seen = false;
        // Matches by handle and not by path, so two objects with the same path stay separate
        // entries.
        for (const Objective& s : seen_) seen = seen || s.object == o.GetHandle();
        pins.push_back({o.GetTransform().GetPosition(),
                        on     ? glm::vec4(0.45f, 1.0f, 0.55f, 1.0f)
                        : seen ? glm::vec4(0.6f, 0.6f, 0.6f, 1.0f)
                               : glm::vec4(0.55f, 0.65f, 1.0f, 1.0f)});
        if (!on) {
          // An objective that is off but was seen before is left out here; seen_ already lists it.
          if (!seen) notYet_.push_back(o.GetPath() + "  (" + kind + ")");
          return;
        }
        for (const Objective& s : seen_)
          if (s.object == o.GetHandle()) return;
        seen_.push_back({o.GetHandle(), o.GetPath(), kind, false});
      });
  // Runs after the walk, so entries added this frame are judged too. An object that no longer
  // resolves counts as reached, and one that is shown again goes back to current.
  for (Objective& s : seen_) {
    GameObject* o = engine.ResolveObject(s.object);
    s.reached = !o || !o->IsActiveInHierarchy();
  }
  SetMinimapPins(std::move(pins));
}

void DesignerOverlay::Toggle() {
  shown_ = !shown_;
  // Only the pins are cleared; seen_ stays, so showing the overlay again in the same scene goes on
  // with the earlier list.
  if (!shown_) SetMinimapPins({});
}

void DesignerOverlay::Draw(Engine& engine, ImDrawList* list, const UiFonts& fonts,
                           glm::vec2 screen, glm::vec2 pointer, float top) {
  if (!shown_) return;
  const float scale = GetCanvasScale(screen.x, screen.y);
  const float size = 15.0f * scale;
  ImFont* font = fonts.Pick(size);
  const float width = std::min(screen.x * 0.42f, 620.0f * scale);

  Panel chain{list, font, size, {8, top + 8}, width, {}};
  chain.Line(engine.GetActiveScene().GetName() +
                 (zone_.empty() ? std::string()
                                : ", level " + std::to_string(level_) + " (" + zone_ + ")") +
                 ": " + std::to_string(placed_) + " objective(s)",
             IM_COL32(255, 220, 120, 255));
  int current = 0;
  for (const Objective& s : seen_) {
    if (!s.reached) ++current;
    chain.Line((s.reached ? "  reached  " : "> now      ") + s.path + "  (" + s.kind + ")",
               s.reached ? IM_COL32(150, 150, 150, 255) : IM_COL32(120, 255, 140, 255));
  }
  if (current == 0) chain.Line("  no objective is shown now", IM_COL32(255, 130, 110, 255));
  for (const std::string& path : notYet_)
    chain.Line("  not yet  " + path, IM_COL32(150, 165, 255, 255));
  // The height actually drawn places the second panel, which moves down as the objectives' list
  // grows, up to 16 lines.
  const float used = chain.Draw(16);

  Panel under{list, font, size, {8, top + 8 + used + 8}, width, {}};
  if (GameObject* o = ObjectUnder(pointer, screen)) {
    for (std::string& line : Describe(engine, *o)) under.Line(std::move(line));
    list->AddCircle(ImVec2(pointer.x, pointer.y), 10.0f * scale, IM_COL32(255, 220, 120, 255), 0,
                    2.0f);
  } else {
    under.Line("nothing under the pointer (objects with a collider are found)",
               IM_COL32(170, 170, 200, 255));
  }
  const float lineHeight = size * 1.25f;
  // Takes the box's padding and a 16 pixel margin off the room left, then counts whole lines. With
  // size 15, a window 720 high and the panel at 400, 289 / 18.75 gives 15 lines.
  under.Draw(static_cast<int>((screen.y - under.at.y - 16 - size) / lineHeight));
}

void DrawReloadErrors(ImDrawList* list, const UiFonts& fonts, glm::vec2 screen,
                      const std::vector<std::string>& errors) {
  if (errors.empty()) return;
  const float scale = GetCanvasScale(screen.x, screen.y);
  const float size = 15.0f * scale;
  Panel box{list, fonts.Pick(size), size, {8, 0}, screen.x - 16, {}};
  box.Line("The content has " + std::to_string(errors.size()) +
               " error(s); the game goes on with the content it had. Mend and save to reload.",
           IM_COL32(255, 200, 90, 255));
  for (const std::string& e : errors) box.Line(e, IM_COL32(255, 140, 120, 255));
  // The limit must equal the one passed to Draw below, because the box's top is worked out from
  // its height before drawing. Twelve errors make 13 lines with the heading, shown as the heading,
  // seven errors and "...".
  const size_t shown = std::min<size_t>(box.lines.size(), 9);
  // Repeats Panel::Draw's height formula so that the box ends 8 pixels above the window's foot.
  // Three lines at size 15 are 71.25 high, so in a window 720 high the top is at 640.75.
  box.at.y = screen.y - 8 - (size * 1.25f * static_cast<float>(shown) + size);
  box.Draw(9);
}

}  // namespace hearth::desktop
