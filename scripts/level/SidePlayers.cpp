/*
 * Registers eight figure references under their field names; the class has no behaviour of its
 * own, so the scripts that read these references do all the switching.
 */
#include "scripts/level/SidePlayers.h"

namespace hearth {

void SidePlayers::Register(TypeBuilder<SidePlayers>& t) {
  t.Field("BedMother", &SidePlayers::BedMother)
      .Field("BedFather", &SidePlayers::BedFather)
      .Field("BedSon", &SidePlayers::BedSon)
      .Field("BedDaughter", &SidePlayers::BedDaughter)
      .Field("CarMother", &SidePlayers::CarMother)
      .Field("CarFather", &SidePlayers::CarFather)
      .Field("CarSon", &SidePlayers::CarSon)
      .Field("CarDaughter", &SidePlayers::CarDaughter);
}

}  // namespace hearth
