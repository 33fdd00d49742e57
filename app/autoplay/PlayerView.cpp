/*
 * Keeps lists of the active scene's widgets and filters them on each question down to what is on
 * screen at that moment. Refresh must run before the questions, as without it the lists are empty.
 * It rebuilds them only when the scene or the number of objects changes, while visibility, labels
 * and positions are read afresh on each call.
 */
#include "app/autoplay/PlayerView.h"

#include <cmath>

#include "engine/hub/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UiRaycast.h"

namespace hearth::autoplay {

namespace {

// Below this a faded panel is no longer seen.
constexpr float kSeenAlpha = 0.05f;

bool IsButtonLabel(const GameObject& object) {
  for (const GameObject* o = object.GetParent(); o; o = o->GetParent())
    if (o->GetComponent<Button>()) return true;
  return false;
}

}  // namespace

// The margin widens the circle used without a box but shrinks the box: at 0.3 the circle reaches
// 0.9 m, while a box of half width 1.0 accepts up to 0.7.
bool ShownMarker::Contains(glm::vec3 point, float margin) const {
  if (!boxCenter || !boxHalfSize) {
    glm::vec3 d = point - position;
    return std::hypot(d.x, d.z) <= 0.6f + margin;
  }
  glm::vec3 local = object->GetTransform().InverseTransformPoint(point) - *boxCenter;
  glm::vec3 half = *boxHalfSize - glm::vec3(margin, 0.0f, margin);
  // The floor of 0.05 keeps a narrow box reachable: half width 0.2 less margin 0.3 would be -0.1,
  // which no point satisfies. Height is lenient by 1.0 beyond the box.
  return std::abs(local.x) <= std::max(half.x, 0.05f) &&
         std::abs(local.z) <= std::max(half.z, 0.05f) && std::abs(local.y) <= half.y + 1.0f;
}

bool IsOnScreen(const GameObject& object) {
  if (!object.IsActiveInHierarchy()) return false;
  float alpha = 1.0f;
  for (const GameObject* o = &object; o; o = o->GetParent()) {
    for (const Canvas* c : o->GetComponents<Canvas>())
      if (!c->IsEnabled()) return false;
    // Alphas multiply up the hierarchy, so two nested groups at 0.2 give 0.04 and hide the object,
    // though each alone would show it.
    for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) alpha *= g->GetAlpha();
  }
  return alpha > kSeenAlpha;
}

std::string LabelOf(const GameObject& button) {
  if (const Text* own = button.GetComponent<Text>()) return own->GetText();
  if (const Text* child = button.GetComponentInChildren<Text>()) return child->GetText();
  return {};
}

void PlayerView::Refresh(Engine& engine) {
  const Scene& scene = engine.GetActiveScene();
  // The name is compared too, since a new scene may lie at the address of an old one. The object
  // count catches objects spawned or removed while the scene stays.
  if (&scene == scene_ && scene.GetName() == sceneName_ && engine.GetObjectCount() == objectCount_)
    return;
  scene_ = &scene;
  // The persistent scene is kept only for the cover test in Buttons; its own widgets are not
  // listed.
  persistent_ = &engine.GetPersistentScene();
  sceneName_ = scene.GetName();
  objectCount_ = engine.GetObjectCount();
  buttons_.clear();
  texts_.clear();
  minimaps_.clear();
  joysticks_.clear();
  scene.ForEachObject([&](GameObject& o) {
    for (Button* b : o.GetComponents<Button>()) buttons_.emplace_back(b);
    for (Text* t : o.GetComponents<Text>())
      if (!IsButtonLabel(o)) texts_.emplace_back(t);
    for (Minimap* m : o.GetComponents<Minimap>()) minimaps_.emplace_back(m);
    for (Joystick* j : o.GetComponents<Joystick>()) joysticks_.emplace_back(j);
  });
}

std::vector<ShownButton> PlayerView::Buttons() const {
  std::vector<ShownButton> out;
  // Collected once for the whole call and from both scenes, because a widget of the persistent
  // scene can also lie over a button.
  if (!scene_) return out;
  // A button under a panel's backdrop (or any widget drawn over it) is not one a player can press.
  const std::vector<UiTarget> targets =
      CollectUiTargets({scene_, persistent_}, {kReferenceWidth, kReferenceHeight});
  for (const Ref<Button>& ref : buttons_) {
    Button* b = ref.Get();
    if (!b || !b->IsEnabled() || !b->RespondsToClicks() || !IsOnScreen(b->GetGameObject()))
      continue;
    if (FindCoveringTarget(targets, *b)) continue;
    out.push_back({b, b->GetGameObject().GetPath(), LabelOf(b->GetGameObject())});
  }
  return out;
}

std::vector<const Text*> PlayerView::Texts() const {
  std::vector<const Text*> out;
  for (const Ref<Text>& ref : texts_)
    if (const Text* t = ref.Get(); t && t->IsEnabled() && IsOnScreen(t->GetGameObject()))
      out.push_back(t);
  return out;
}

std::vector<ShownMarker> PlayerView::Markers() const {
  std::vector<ShownMarker> out;
  for (const Ref<Minimap>& ref : minimaps_) {
    const Minimap* map = ref.Get();
    if (!map || !map->IsActiveAndEnabled()) continue;
    for (MinimapMarker* marker : map->GetVisibleMarkers()) {
      GameObject& o = marker->GetGameObject();
      ShownMarker m;
      m.object = &o;
      m.path = o.GetPath();
      m.position = o.GetTransform().GetPosition();
      for (const BoxCollider* box : o.GetComponents<BoxCollider>()) {
        // The first enabled trigger box counts. Solid colliders are passed over, and a marker
        // without such a box keeps both optionals empty, which sends Contains to its circle.
        if (!box->isTrigger || !box->IsEnabled()) continue;
        m.boxCenter = box->center;
        m.boxHalfSize = box->size * 0.5f;
        break;
      }
      out.push_back(std::move(m));
    }
    break;  // one minimap is what the player looks at
  }
  return out;
}

std::vector<Joystick*> PlayerView::Joysticks() const {
  std::vector<Joystick*> out;
  for (const Ref<Joystick>& ref : joysticks_)
    if (Joystick* j = ref.Get(); j && j->IsEnabled() && IsOnScreen(j->GetGameObject()))
      out.push_back(j);
  return out;
}

GameObject* PlayerView::Controlled() const {
  // Takes the first active minimap, as Markers does, so the followed object and the markers come
  // from the same map.
  for (const Ref<Minimap>& ref : minimaps_)
    if (const Minimap* map = ref.Get(); map && map->IsActiveAndEnabled()) return map->GetTarget();
  return nullptr;
}

}  // namespace hearth::autoplay
