#include "engine/core/Registry.h"
#include "engine/services/AdNetworks.h"
#include "engine/services/Minimap.h"
#include "engine/services/Vehicle.h"

namespace hearth {

// The vehicle and the minimap (the ad networks have no components).
void RegisterServiceTypes() {
  Registry& r = Registry::Get();
  r.Register<VehicleController>("VehicleController");
  r.Register<Minimap>("Minimap");
  r.Register<MinimapMarker>("MinimapMarker");
  r.Register<AdNetworkCaps>("AdNetworkCaps");
}

}  // namespace hearth
