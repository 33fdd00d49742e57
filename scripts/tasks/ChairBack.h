// ChairBack: a chair that slides back (or sideways) for `delay` seconds once
// it is enabled; SitHere enables it as its sitter sits down.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class ChairBack : public Component {
 public:
  float speed = 0.0f;  // metres per second
  float delay = 0.0f;  // seconds the slide lasts
  bool back = false;   // along its own backward axis (true) or its own left axis (false)

  static void Register(TypeBuilder<ChairBack>& t);
  void Start() override;
  void Update() override;

  void ChairStop();

 private:
  bool stop = false;  // the slide has ended
};

}  // namespace hearth
