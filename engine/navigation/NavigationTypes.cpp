#include "engine/EngineTypes.h"
#include "engine/core/Registry.h"
#include "engine/navigation/Navigation.h"

namespace hearth {

// Navigation agents and the optional navmesh settings of a scene.
// InstallNavigationSystem is defined with the system (Navigation.cpp).
void RegisterNavigationTypes() {
  Registry& r = Registry::Get();
  r.Register<NavMeshAgent>("NavMeshAgent");
  r.Register<NavMeshSettings>("NavMeshSettings");
}

}  // namespace hearth
