#include "engine/EngineTypes.h"

namespace hearth {

void RegisterNavigationTypes() {}
void InstallNavigationSystem(Engine&) {}

}  // namespace hearth
