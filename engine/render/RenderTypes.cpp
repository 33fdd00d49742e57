#include "engine/EngineTypes.h"

namespace hearth {

// Cameras and mesh renderers: the drawable data of the desktop program.
void RegisterRenderTypes() {}

}  // namespace hearth
