// LoadingScript: the loading screen. Loads the gameplay scene in the
// background while a bar fills, then removes the screen's content.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class LoadingScript : public Component {
 public:
  Ref<GameObject> loadingObj;     // destroyed when the load is done
  Ref<GameObject> loadingFiller;  // carries the bar's Image
  std::string sceneToLoad;        // the gameplay scene
  // The least real time the screen shows, so its bar is seen even when the
  // load is quick; the bar fills over it.
  float minimumSeconds = 0.0f;

  static void Register(TypeBuilder<LoadingScript>& t);
  void Start() override;

 private:
  Sequence LoadScene();
};

}  // namespace hearth
