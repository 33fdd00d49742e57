// Ttutorial: one page of the tutorial, three objects shown one after
// another: the picture, the arrow at the control it explains, the text.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace hearth {

struct Ttutorial {
  Ref<GameObject> Image;
  Ref<GameObject> Arrow;
  Ref<GameObject> Text;

  static void RegisterRecord(RecordBuilder<Ttutorial>& r);
  static const char* RecordName() { return "Ttutorial"; }
};

}  // namespace hearth
