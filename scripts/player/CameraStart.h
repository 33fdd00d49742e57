// CameraStart: where the main camera first looks in a level, given by the
// level's content. Listed on the main camera before RPGCamera, it turns the
// camera, as it is made, to the rotation of the level's marker, so RPGCamera
// takes its heading and pitch from there; from then on only RPGCamera turns
// it. A level without a marker keeps the camera's own rotation.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class CameraStart : public Component {
 public:
  std::vector<Ref<GameObject>> Starts;  // per level, optional: the marker whose rotation it takes

  static void Register(TypeBuilder<CameraStart>& t);
  void Awake() override;
};

}  // namespace hearth
