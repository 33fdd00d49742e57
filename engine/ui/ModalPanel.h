// ModalPanel: a panel that holds the screen while it shows (pause, outcome,
// settings, explanations, questions). Behind it a backdrop covers the whole
// window, dims the view and takes every press, so nothing beneath responds.
// A modal panel that opens while another shows comes to the top: among the
// children of one parent the open modal panels are drawn and hit-tested
// after the others, the latest opened last.
// As it opens, the panel rises `slide` reference pixels into its place and
// fades in over `entrance` real seconds (it comes in under a stopped game
// time too). Only its picture moves: it takes presses at its place from the
// frame it opens, as a panel without the entrance would.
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
  float slide = 36.0f;     // reference pixels below its place it starts from
  float entrance = 0.25f;  // real seconds its rise and fade take; 0: none

  // How the panel is drawn at real time `now`: its opacity and how far
  // (reference pixels) it still is below its place.
  struct Entrance {
    float alpha = 1.0f;
    float below = 0.0f;
  };
  Entrance GetEntrance(double now) const;

  // Order of opening: higher opened later.
  std::uint64_t GetOpenedOrder() const { return opened_; }

  void OnEnable() override;
  static void Register(TypeBuilder<ModalPanel>& t);

 private:
  std::uint64_t opened_ = 0;
  double openedAt_ = -1e9;  // real time
};

// The children of `parent` in the order the UI draws and hit-tests them:
// scene order, except that open modal panels come after the rest, in the
// order they opened.
std::vector<GameObject*> GetChildrenInDrawOrder(const GameObject& parent);

}  // namespace hearth
