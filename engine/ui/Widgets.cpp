/*
 * Keeps the state of the UI components and the rules around it. Content fields are bound straight
 * to members, past the setters, so the OnLoaded hooks put loaded values through the same clamps
 * that scripts meet. A click comes in two steps: RespondsToClicks tells whether the button may be
 * pressed, and Click then runs sound, bindings and listeners without asking again. The joystick
 * takes its deflection through Drive, which replaces the previous one entirely.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Numbers.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace hearth {

void RectTransform::Register(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("position", &RectTransform::position)
      .Field("size", &RectTransform::size);
}

void Canvas::Register(TypeBuilder<Canvas>& t) {
  t.Field("sortingOrder", &Canvas::sortingOrder);
}

void CanvasGroup::SetAlpha(float alpha) {
  alpha_ = Between(alpha, 0.0f, 1.0f);
}

void CanvasGroup::Register(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha_).Field("interactable", &CanvasGroup::interactable_);
}

void Text::SetText(std::string text) {
  // Setting the same text again ends here, so a script may do it every frame without filling the
  // trace.
  if (text == text_) return;
  text_ = std::move(text);
  // The path needs a game object, so a detached text only stores the value; so does one set while
  // the world is loading.
  if (IsAttached())
    if (World* e = World::TryGet(); e && !e->IsLoading())
      e->GetTrace().Emit("ui_text", {{"path", GetGameObject().GetPath()}, {"text", text_}});
}

void Text::Register(TypeBuilder<Text>& t) {
  t.Field("text", &Text::text_)
      .PlayerText()
      .Field("fontSize", &Text::fontSize)
      .Field("color", &Text::color)
      .Field("alignment", &Text::alignment);
}

void Image::SetFillAmount(float amount) {
  fillAmount_ = Between(amount, 0.0f, 1.0f);
}

void Image::Register(TypeBuilder<Image>& t) {
  t.Field("picture", &Image::picture)
      .Field("color", &Image::color)
      .Field("fillAmount", &Image::fillAmount_)
      .Field("fillMethod", &Image::fillMethod);
}

// One group that is not interactable settles it, however far up. The group's enabled flag plays no
// part.
bool IsInteractableInHierarchy(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->GetParent())
    for (const CanvasGroup* g : o->GetComponents<CanvasGroup>())
      if (!g->IsInteractable()) return false;
  return true;
}

float GetAlphaInHierarchy(const GameObject& object) {
  float alpha = 1.0f;
  for (const GameObject* o = &object; o; o = o->GetParent())
    for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) alpha *= g->GetAlpha();
  return alpha;
}

// IsAttached comes first because the other checks need the game object. The button's own enabled
// flag is not asked here; EscapeButton checks it separately.
bool Button::RespondsToClicks() const {
  return IsAttached() && GetGameObject().IsActiveInHierarchy() && interactable &&
         IsInteractableInHierarchy(GetGameObject());
}

void Button::Click() {
  World& engine = World::Get();
  if (clickSound.IsSet()) PlaySoundFrom(GetGameObject(), clickSound, clickVolume);
  // Copy: a binding may load a scene or change this button's list.
  std::vector<ClickBinding> bindings = onClick;
  for (const ClickBinding& b : bindings) {
    if (b.setActive) {
      // A target that is gone is skipped without a report, unlike a missing component below. Any
      // `arg` but 0 activates.
      if (GameObject* target = b.target.Get()) target->SetActive(b.arg != 0);
      continue;
    }
    // Looked up as each binding's turn comes, since an earlier binding may have removed the
    // component.
    Component* c = b.component.Get();
    if (!c || !b.op) {
      engine.ReportContentError("click binding '" + b.call + "' of " + GetGameObject().GetPath() +
                                " has no target any more");
      continue;
    }
    const OpInfo* op = b.op;
    int arg = b.arg;
    engine.RunCallback(c, [c, op, arg] { op->call(*c, arg); });
  }
  // Copied so that a listener may add or clear listeners without disturbing this loop.
  auto listeners = listeners_;
  for (auto& l : listeners) engine.RunCallback(this, l);
}

void Button::Register(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::interactable)
      .Field("clickSound", &Button::clickSound)
      .Field("clickVolume", &Button::clickVolume);
  // onClick is read by the content loader itself (bindings resolve to operations).
}

void Scrollbar::SetValue(float value) {
  value_ = Between(value, 0.0f, 1.0f);
}

void Scrollbar::Register(TypeBuilder<Scrollbar>& t) {
  t.Field("value", &Scrollbar::value_)
      .Field("handleSize", &Scrollbar::handleSize)
      .Field("direction", &Scrollbar::direction);
}

void Joystick::Drive(std::optional<glm::vec2> deflection) {
  held_ = deflection.has_value();
  value_ = glm::vec2(0.0f);
  // A deflection that is not finite still counts as held but reads (0, 0), so no NaN reaches the
  // axes.
  if (!deflection || !std::isfinite(deflection->x) || !std::isfinite(deflection->y)) return;
  const float length = std::sqrt(deflection->x * deflection->x + deflection->y * deflection->y);
  // Only the length is limited and the direction stays: (3, 4) has length 5 and becomes (0.6,
  // 0.8), while (0.3, 0.4) passes unchanged.
  value_ = length > 1.0f ? *deflection / length : *deflection;
}

void Joystick::OnLoaded() {
  radius = AtLeast(radius, 0.0f);
  for (const std::string* axis : {&horizontalAxis, &verticalAxis}) {
    // A wrong name is reported but kept, and the other axis is still checked, so one joystick can
    // give two reports.
    if (std::find(kAxisNames.begin(), kAxisNames.end(), *axis) != kAxisNames.end()) continue;
    std::string valid;
    for (std::string_view name : kAxisNames) valid += (valid.empty() ? "" : ", ") + std::string(name);
    if (World* engine = World::TryGet())
      engine->ReportContentError(GetGameObject().GetPath() + ": Joystick has no axis '" + *axis +
                                 "' (axes: " + valid + "); it sends nothing that way");
  }
}

void Joystick::Register(TypeBuilder<Joystick>& t) {
  t.Field("radius", &Joystick::radius)
      .Field("horizontalAxis", &Joystick::horizontalAxis)
      .Field("verticalAxis", &Joystick::verticalAxis);
}

void RegisterUiTypes() {
  Registry& r = Registry::Get();
  r.Register<RectTransform>("RectTransform");
  r.Register<Canvas>("Canvas");
  r.Register<CanvasGroup>("CanvasGroup");
  r.Register<Text>("Text");
  r.Register<Image>("Image");
  r.Register<Button>("Button");
  r.Register<Scrollbar>("Scrollbar");
  r.Register<Joystick>("Joystick");
}

}  // namespace hearth
