// UI widgets: the components the panels, texts, buttons and bars of the game
// are made of. The desktop program draws them canvas by canvas over the 3D
// view, laid out from a 1280 x 720 reference; headless play keeps the same
// state, so tests read what a player would see.
//
// Index
// - [SECTION] RectTransform   where a widget sits inside its parent
// - [SECTION] Canvas          a layer of UI; its enabled flag shows or hides it
// - [SECTION] CanvasGroup     alpha (0..1) and interactable for a whole subtree
// - [SECTION] Text
// - [SECTION] Image           picture, colour, fill amount (0..1)
// - [SECTION] Button          interactable, click bindings and listeners
// - [SECTION] Scrollbar       used as a slider: value 0..1
// - [SECTION] Joystick        an on-screen stick a pointer drags, sending two axes
#pragma once

#include <functional>
#include <optional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"

namespace hearth {

// [SECTION] RectTransform
// Anchors are fractions of the parent rectangle (0,0 bottom left, 1,1 top
// right); with both anchors equal the widget has `size` in reference pixels at
// `position` from the anchor. Without a RectTransform a widget fills its parent.
class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 position{0.0f, 0.0f};  // reference pixels from the anchor point
  glm::vec2 size{100.0f, 100.0f};  // reference pixels (added to the anchored span)

  static void Register(TypeBuilder<RectTransform>& t);
};

// [SECTION] Canvas
class Canvas : public Component {
 public:
  int sortingOrder = 0;  // higher draws on top
  static void Register(TypeBuilder<Canvas>& t);
};

// [SECTION] CanvasGroup
class CanvasGroup : public Component {
 public:
  float GetAlpha() const { return alpha_; }
  // Clamped to 0..1.
  void SetAlpha(float alpha);
  bool IsInteractable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }

  void OnLoaded() override { SetAlpha(alpha_); }
  static void Register(TypeBuilder<CanvasGroup>& t);

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
};

// [SECTION] Text
class Text : public Component {
 public:
  const std::string& GetText() const { return text_; }
  // Traced as "ui_text" when it changes.
  void SetText(std::string text);

  int fontSize = 24;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  std::string alignment = "center";  // left, center, right

  static void Register(TypeBuilder<Text>& t);

 private:
  std::string text_;
};

// [SECTION] Image
class Image : public Component {
 public:
  Picture picture;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  // How a fill below 1 cuts the picture: "horizontal" (from the left),
  // "vertical" (from the bottom), "radial".
  std::string fillMethod = "horizontal";

  float GetFillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void SetFillAmount(float amount);

  void OnLoaded() override { SetFillAmount(fillAmount_); }
  static void Register(TypeBuilder<Image>& t);

 private:
  float fillAmount_ = 1.0f;
};

// One entry of a button's click list, from content:
// {target: /Path, call: Type.Operation, arg: 3}
struct ClickBinding {
  Ref<GameObject> target;
  std::string call;  // "Type.Operation" as written
  int arg = 0;
  bool hasArg = false;
  // Resolved by the loader.
  Ref<Component> component;
  const OpInfo* op = nullptr;
  bool setActive = false;  // "GameObject.SetActive" with arg 0 or 1
};

// [SECTION] Button
// A button responds only while its object is active, it is interactable, and
// every canvas group above it is interactable (see RespondsToClicks).
class Button : public Component {
 public:
  bool interactable = true;
  std::vector<ClickBinding> onClick;
  // Played (traced as "sound") on every click, before the bindings run.
  SoundClip clickSound;
  float clickVolume = 0.7f;

  // Listeners added by scripts run after the content bindings.
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  bool RespondsToClicks() const;
  // Runs the bindings and listeners (no check: see Engine::DeliverClick).
  void Click();

  static void Register(TypeBuilder<Button>& t);

 private:
  std::vector<std::function<void()>> listeners_;
};

// [SECTION] Scrollbar
class Scrollbar : public Component, public Slidable {
 public:
  float GetValue() const { return value_; }
  // Clamped to 0..1.
  void SetValue(float value) override;
  float handleSize = 0.2f;
  std::string direction = "left_to_right";  // or bottom_to_top

  void OnLoaded() override { SetValue(value_); }
  static void Register(TypeBuilder<Scrollbar>& t);

 private:
  float value_ = 0.0f;
};

// [SECTION] Joystick
// The desktop draws it as a ring in its rectangle with a knob that follows
// the pointer holding it; while held, its deflection (-1..1 each way, at
// most 1 long) is added to its two input axes, as the keys are. Let go, it
// sends nothing and reads (0, 0).
class Joystick : public Component {
 public:
  // Reference pixels from the centre to full deflection; 0 is half the
  // rectangle's smaller side.
  float radius = 0.0f;
  // The input axes it sends (names as in Input.h: "Horizontal", "Vertical",
  // "Mouse X", "Mouse Y"); right and up are positive.
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";

  // Set by the UI each frame: the held deflection, or none once let go.
  void Drive(std::optional<glm::vec2> deflection);
  glm::vec2 GetValue() const { return value_; }
  bool IsHeld() const { return held_; }

  void OnLoaded() override;
  void OnDisable() override { Drive(std::nullopt); }
  static void Register(TypeBuilder<Joystick>& t);

 private:
  glm::vec2 value_{0.0f};
  bool held_ = false;
};

// True when `object` and every canvas group above it (itself included) are interactable.
bool IsInteractableInHierarchy(const GameObject& object);
// The product of the alphas of every canvas group from `object` up.
float GetAlphaInHierarchy(const GameObject& object);

// Registers the UI component types (RegisterEngineTypes calls it).
void RegisterUiTypes();

}  // namespace hearth
