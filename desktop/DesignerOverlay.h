// The designer's overlay (F4) and the reload errors' box. The overlay shows
// the object under the pointer (its path, its components and their fields
// read through the registry) and the level's objectives as play reaches
// them: the ones shown now (the current objective), the ones reached, and the
// ones the level's zone places that play has not shown yet; the minimap shows
// every one of them as a ring (green: now, grey: reached, blue: not yet). The errors' box lists what stopped the last
// content reload, file:line:col, while the game goes on with the old content.
#pragma once

#include <imgui.h>

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace hearth {
class Engine;
class GameObject;
}  // namespace hearth

namespace hearth::desktop {

class UiFonts;

class DesignerOverlay {
 public:
  // Hidden, the minimap shows the markers alone again.
  void Toggle();
  bool IsShown() const { return shown_; }
  // After each frame while shown: which objectives are on now, which were and are gone.
  void Observe(Engine& engine);
  // Down the window's left side, below `top` pixels kept free (a banner);
  // `pointer` in drawable pixels.
  void Draw(Engine& engine, ImDrawList* list, const UiFonts& fonts, glm::vec2 screen,
            glm::vec2 pointer, float top);

  // The object the pointer is over: the first collider on the view camera's
  // ray through `pointer` (drawable pixels of a `screen`-sized view), or nullptr.
  static GameObject* ObjectUnder(glm::vec2 pointer, glm::vec2 screen);
  // The overlay's text about `object`: its path, then each component with its fields.
  static std::vector<std::string> Describe(Engine& engine, GameObject& object);

 private:
  struct Objective {
    Handle object;
    std::string path;
    std::string kind;  // the component type that makes it one
    bool reached = false;
  };
  bool shown_ = false;
  const void* scene_ = nullptr;  // the scene the list is of
  std::vector<Objective> seen_;  // in the order play showed them
  int placed_ = 0;               // objectives of the level (in its zone, or shown now)
  int level_ = 0;
  std::string zone_;                // the level's zone, from the level root's start
  std::vector<std::string> notYet_;  // placed and never shown yet
};

// The errors of a content reload that failed, in a box across the window's foot.
void DrawReloadErrors(ImDrawList* list, const UiFonts& fonts, glm::vec2 screen,
                      const std::vector<std::string>& errors);

}  // namespace hearth::desktop
