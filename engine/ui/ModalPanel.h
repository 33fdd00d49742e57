// ModalPanel: a panel that holds the screen while it shows (pause, outcome,
// settings, explanations, questions). Behind it a backdrop covers the whole
// window, dims the view and takes every press, so nothing beneath responds.
// A modal panel that opens while another shows comes to the top: among the
// children of one parent the open modal panels are drawn and hit-tested
// after the others, the latest opened last.
#pragma once

#include <cstdint>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class GameObject;

class ModalPanel : public Component {
 public:
  // Draw and hit-test the full-screen backdrop. Off for a panel that only
  // goes with another (a card beside a panel that has the backdrop).
  bool backdrop = true;
  glm::vec4 backdropColor{0.0f, 0.0f, 0.0f, 0.55f};

  // Order of opening: higher opened later.
  std::uint64_t GetOpenedOrder() const { return opened_; }

  void OnEnable() override;
  static void Register(TypeBuilder<ModalPanel>& t);

 private:
  std::uint64_t opened_ = 0;
};

// The children of `parent` in the order the UI draws and hit-tests them:
// scene order, except that open modal panels come after the rest, in the
// order they opened.
std::vector<GameObject*> GetChildrenInDrawOrder(const GameObject& parent);

}  // namespace hearth
