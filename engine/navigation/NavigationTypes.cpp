#include "engine/core/Registry.h"
#include "engine/navigation/Navigation.h"
#include "engine/navigation/Roads.h"

namespace hearth {

// Navigation agents, the optional navmesh settings of a scene, and the roads.
// InstallNavigationSystem is defined with the system (Navigation.cpp).
void RegisterNavigationTypes() {
  Registry& r = Registry::Get();
  r.Register<NavMeshAgent>("NavMeshAgent");
  r.Register<NavMeshSettings>("NavMeshSettings");
  r.Register<RoadPath>("RoadPath");
}

}  // namespace hearth
