// LoadingCanvas: a timed cover in front of a scene's main canvas. A bar fills
// over about 8.3 seconds of game time, then the cover gives way to the canvas.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class Image;

class LoadingCanvas : public Component {
 public:
  Ref<GameObject> ThisCanvas;  // the cover, hidden when the bar is full
  Ref<GameObject> MainCanvas;  // shown when the bar is full; hidden at start
  Ref<Image> FillImage;        // the bar

  static void Register(TypeBuilder<LoadingCanvas>& t);
  void Start() override;
  void Update() override;
};

}  // namespace hearth
