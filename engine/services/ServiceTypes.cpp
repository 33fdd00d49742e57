#include "engine/EngineTypes.h"

namespace hearth {

// The vehicle, the minimap and the ad networks.
void RegisterServiceTypes() {}

}  // namespace hearth
