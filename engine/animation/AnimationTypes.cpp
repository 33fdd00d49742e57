#include "engine/EngineTypes.h"

namespace hearth {

void RegisterAnimationTypes() {}
void InstallAnimationSystem(Engine&) {}

}  // namespace hearth
