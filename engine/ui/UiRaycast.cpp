/*
 * Flattens the UI trees of the given scenes into one list of rectangles, bottom first, and answers
 * hit tests by searching that list from its end. CollectUiTargets goes through the canvas roots in
 * order, and WalkObject descends each one, handing down the rectangle, the alpha product and the
 * nearest enabled button. Position in the list is the only record of depth, so whatever adds to it
 * must keep to the drawing order. The list describes the UI as it stood during the walk and has to
 * be collected again after a change.
 */
#include "engine/ui/UiRaycast.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/Widgets.h"

namespace hearth {

namespace {
// Below this a graphic counts as faded out (fade overlays stay active at 0).
constexpr float kSeenAlpha = 0.01f;

struct TargetWalk {
  float scale;
  UiRect screen;
  std::vector<UiTarget> targets;
};

void WalkObject(TargetWalk& walk, const GameObject& object, const UiRect& parent, float alpha,
                Handle button, bool fillParent) {
  if (!object.IsActiveInHierarchy()) return;
  // A disabled nested canvas hides its whole subtree, not just its own graphics.
  if (const Canvas* nested = object.GetComponent<Canvas>(); nested && !nested->IsEnabled()) return;
  const UiRect rect =
      fillParent ? parent : PlaceRect(parent, object.GetComponent<RectTransform>(), walk.scale);
  // The parameter is a copy, so a group's fade reaches the children but not the siblings. A group
  // at 0.5 inside another at 0.5 leaves 0.25.
  for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) alpha *= group->GetAlpha();
  const Button* own = object.GetComponent<Button>();
  // Graphics below belong to this button from here on; a disabled one claims nothing, and they
  // stay with the button further up, if there is one.
  if (own && own->IsEnabled()) button = own->GetHandle();

  auto add = [&](const UiRect& area) {
    walk.targets.push_back({area, object.GetHandle(), button});
  };
  // Added before the panel's own graphics, so it lies beneath them, and with an empty button, so a
  // press on it counts for no button even when the panel stands inside one.
  if (const ModalPanel* modal = object.GetComponent<ModalPanel>();
      modal && modal->IsEnabled() && modal->backdrop && WidgetCatchesPointer(alpha))
    walk.targets.push_back({walk.screen, object.GetHandle(), {}});
  if (const Image* image = object.GetComponent<Image>(); image && image->IsEnabled())
    if (ImageCatchesPointer(*image, own && own->IsEnabled() ? own : nullptr, alpha)) add(rect);
  if (const Joystick* stick = object.GetComponent<Joystick>(); stick && stick->IsEnabled())
    if (WidgetCatchesPointer(alpha)) add(rect);
  if (const Scrollbar* bar = object.GetComponent<Scrollbar>(); bar && bar->IsEnabled())
    if (WidgetCatchesPointer(alpha)) add(rect);
  if (const Text* text = object.GetComponent<Text>(); text && text->IsEnabled())
    if (TextCatchesPointer(*text, alpha)) add(rect);
  for (const GameObject* child : GetChildrenInDrawOrder(object))
    WalkObject(walk, *child, rect, alpha, button, false);
}

}  // namespace

bool WidgetCatchesPointer(float alpha) {
  return alpha > kSeenAlpha;
}

// The group alpha decides first: a button's graphic with colour alpha 0 catches at group alpha 1,
// but not at 0.
bool ImageCatchesPointer(const Image& image, const Button* ownButton, float alpha) {
  // A button's own graphic catches the pointer even when drawn clear.
  return WidgetCatchesPointer(alpha) && (image.color.a * alpha > kSeenAlpha || ownButton);
}

bool TextCatchesPointer(const Text& text, float alpha) {
  return WidgetCatchesPointer(alpha) && !text.GetText().empty() && text.color.a > kSeenAlpha;
}

std::vector<GameObject*> GetCanvasRootsInDrawOrder(const std::vector<const Scene*>& scenes) {
  struct Root {
    GameObject* object;
    int order;
  };
  std::vector<Root> roots;
  for (const Scene* scene : scenes)
    scene->ForEachObject([&](GameObject& o) {
      const Canvas* canvas = o.GetComponent<Canvas>();
      if (!canvas || !canvas->IsEnabled() || !o.IsActiveInHierarchy()) return;
      for (const GameObject* p = o.GetParent(); p; p = p->GetParent())
        if (p->GetComponent<Canvas>()) return;  // drawn with the canvas above it
      roots.push_back({&o, canvas->sortingOrder});
    });
  // Equal orders keep the order of `scenes`, so a scene passed later lies on top.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Root& a, const Root& b) { return a.order < b.order; });
  std::vector<GameObject*> out;
  out.reserve(roots.size());
  for (const Root& r : roots) out.push_back(r.object);
  return out;
}

std::vector<UiTarget> CollectUiTargets(const std::vector<const Scene*>& scenes, glm::vec2 window,
                                       float topInset) {
  const SafeArea area = GetSafeArea(window, topInset);
  // A backdrop covers the whole window, the banner's strip included.
  TargetWalk walk{area.scale, UiRect{{0.0f, 0.0f}, window}, {}};
  for (const GameObject* root : GetCanvasRootsInDrawOrder(scenes))
    WalkObject(walk, *root, area.rect, 1.0f, {}, true);
  // A member of a local is not moved on return by itself; without the move the list would be
  // copied.
  return std::move(walk.targets);
}

// The result points into `targets` and holds only while that vector is unchanged.
const UiTarget* FindTopmostTarget(const std::vector<UiTarget>& targets, glm::vec2 at) {
  for (auto it = targets.rbegin(); it != targets.rend(); ++it)
    if (it->rect.Contains(at)) return &*it;
  return nullptr;
}

const UiTarget* FindCoveringTarget(const std::vector<UiTarget>& targets, const Button& button) {
  const Handle own = button.GetHandle();
  const Handle self = button.GetGameObject().GetHandle();
  // The button's rectangle: its own object's graphic, else its first drawn piece.
  const UiTarget* area = nullptr;
  for (const UiTarget& t : targets) {
    if (t.button != own) continue;
    // The first piece found serves until the button's own object turns up. A button with only a
    // child label is therefore aimed at through the label's rectangle.
    if (!area || t.object == self) area = &t;
    if (t.object == self) break;
  }
  if (!area) return nullptr;
  const UiTarget* top = FindTopmostTarget(targets, area->rect.Centre());
  return top && top->button != own ? top : nullptr;
}

}  // namespace hearth
