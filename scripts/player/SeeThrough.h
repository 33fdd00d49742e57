// SeeThrough: beside the cameras, after them. Every frame, once the cameras
// have moved, it follows the line from the camera that is drawn (the main
// camera or a cut-scene's) to the head of the member the main camera's
// RPGCamera follows, and the walls, door leaves,
// furniture and buildings that line crosses (engine/render/SeeThrough.h) fade
// to `alpha` over `fadeSeconds`; once out of the line they fade back in.
// People, the dog and what the member carries never fade. The fading runs on
// real frame time, so it goes on while a panel stops the game clock, and it is
// decided here, headless or drawing: the desktop and the page only draw the
// alpha each renderer keeps (MeshRenderer::GetSeeThrough).
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/Render.h"

namespace hearth {

class SeeThrough : public Component {
 public:
  Ref<GameObject> MainCamera;  // the object of the RPGCamera (empty: this object)
  float alpha = 0.25f;       // the share of its alpha a surface in the way keeps
  float fadeSeconds = 0.2f;  // from whole to faded (and back), real seconds

  static void Register(TypeBuilder<SeeThrough>& t);
  void LateUpdate() override;
  void OnDisable() override;

  // This frame's line of sight: from the drawn camera to the near side of
  // the head of the member the main camera follows (what lies within the
  // head's reach is the member's own). False when there is none (no camera
  // drawn, no member, the member switched off).
  bool GetSightLine(glm::vec3& eye, glm::vec3& head) const;
  // The middle of the head of the figure `member` (or a child) draws, as it
  // is posed now; without a figure, `height` metres over its place.
  static glm::vec3 HeadOf(const GameObject& member, float height);
  // Whether the see-through may fade `renderer`: anything drawn but a
  // person, the dog, or the member and what it carries.
  static bool MayFade(const MeshRenderer& renderer, const GameObject& member);
  // The member the main camera follows, or nullptr.
  GameObject* GetMember() const;
  // How far short of the head's middle the line stops, metres.
  static constexpr float kHeadReach = 0.15f;

 private:
  std::vector<Ref<MeshRenderer>> fading_;  // faded or on their way, in or out
};

}  // namespace hearth
