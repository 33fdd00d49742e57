// The UI's hit test: which widget a press at a point of the window lands on.
// As the platform's UI event system does it, the topmost raycast target under
// the pointer takes the press, and nothing beneath it responds. A raycast
// target is what the player sees drawn there (an image, text, a joystick, a
// scrollbar, a modal panel's backdrop); a graphic faded out completely lets
// the pointer through. The order is the drawing order: canvases by
// sortingOrder (ties: scene order), each a walk of its tree in the order of
// GetChildrenInDrawOrder (ModalPanel.h), children over their parent.
//
// The desktop and the page hit-test their pointers against what they drew
// (desktop/UiPointers.h) by these rules; a click by path (an input script, the
// autoplay) lands at the centre of the button's rectangle in a window of the
// reference size and goes through the same test (FindCoveringTarget).
#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/UiLayout.h"

namespace hearth {

class Button;
class GameObject;
class Image;
class Scene;
class Text;

// [SECTION] What catches a pointer (shared with the desktop's drawing)
// `alpha` is the product of the canvas groups' alphas down to the widget.
bool ImageCatchesPointer(const Image& image, const Button* ownButton, float alpha);
bool TextCatchesPointer(const Text& text, float alpha);
bool WidgetCatchesPointer(float alpha);

// The canvases to draw, bottom first: enabled canvases on active objects that
// have no canvas above them, by sortingOrder (ties: scene order).
std::vector<GameObject*> GetCanvasRootsInDrawOrder(const std::vector<const Scene*>& scenes);

// [SECTION] The hit test
struct UiTarget {
  UiRect rect;
  Handle object;  // the object whose graphic it is
  Handle button;  // the Button it belongs to (its own or a parent's), or empty
};

// Every raycast target of `scenes`, bottom first, for a window of `window`
// pixels with `topInset` pixels covered at its top.
std::vector<UiTarget> CollectUiTargets(const std::vector<const Scene*>& scenes, glm::vec2 window,
                                       float topInset = 0.0f);
// The topmost target containing `at`, or nullptr.
const UiTarget* FindTopmostTarget(const std::vector<UiTarget>& targets, glm::vec2 at);

// What takes a tap aimed at `button` instead of it: the topmost target at the
// centre of its rectangle, when that is not a piece of the button; nullptr
// when the tap reaches it, or when nothing of it is drawn (a button outside
// every canvas, as test fixtures have, is not the hit test's to refuse).
const UiTarget* FindCoveringTarget(const std::vector<UiTarget>& targets, const Button& button);

}  // namespace hearth
