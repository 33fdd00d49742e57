/*
 * Registers the three object references of a tutorial page under their field names.
 */
#include "scripts/dialogue/Ttutorial.h"

namespace hearth {

void Ttutorial::RegisterRecord(RecordBuilder<Ttutorial>& r) {
  r.Field("Image", &Ttutorial::Image)
      .Field("Arrow", &Ttutorial::Arrow)
      .Field("Text", &Ttutorial::Text);
}

}  // namespace hearth
