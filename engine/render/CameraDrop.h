// CameraDrop: a camera that sinks slowly when its moment comes (a level
// lost): from Play on, over `seconds` of game time, it comes down `depth`
// metres below where its follower put it, easing in and out, and turns to
// keep looking at the point `aim` metres ahead of it. It sits after the
// camera's follower (RPGCamera) on the same object, so each frame it moves
// the camera from where the follower placed it; the follower's own state is
// left as it is. Stop puts it back.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class CameraDrop : public Component {
 public:
  float depth = 0.9f;
  float seconds = 3.0f;
  float aim = 4.0f;

  void Play();
  void Stop() { playing_ = false; }
  // 0 before Play, rising to 1 when the drop is done.
  float GetProgress() const;
  void LateUpdate() override;
  static void Register(TypeBuilder<CameraDrop>& t);

 private:
  bool playing_ = false;
  double start_ = 0.0;
};

}  // namespace hearth
