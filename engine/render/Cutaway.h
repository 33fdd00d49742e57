// Cutaway: hides the drawing of its object and its children (their
// MeshRenderers) while an object of tag `tag` (or of one of `tags`) is inside
// the box `size` about `center` (in its object's space), so the cameras see
// into a building the player has walked into: the house's roof, which the
// opening film's camera sees through too. Colliders are not touched. Checked
// in LateUpdate, after the frame's moves; a Cutaway switched off leaves the
// drawing as it last set it.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class Cutaway : public Component {
 public:
  glm::vec3 size{1.0f, 1.0f, 1.0f};
  glm::vec3 center{0.0f};
  std::string tag = "Player";
  std::vector<std::string> tags;  // more tags that cut it the same way

  static void Register(TypeBuilder<Cutaway>& t);
  void LateUpdate() override;
  bool IsCut() const { return cut_; }

 private:
  void Show(bool shown);
  bool cut_ = false;
};

}  // namespace hearth
