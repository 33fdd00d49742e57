#include "engine/EngineTypes.h"

#include "engine/render/Render.h"

namespace hearth {

void RegisterEngineTypes() {
  RegisterUiTypes();
  RegisterAudioTypes();
  RegisterPhysicsTypes();
  RegisterAnimationTypes();
  RegisterNavigationTypes();
  RegisterRenderTypes();
  RegisterServiceTypes();
}

void InstallEngineSystems(Engine& engine) {
  // Order matters for frame step 6: agents move, then animation advances and
  // root motion moves its character.
  InstallPhysicsSystem(engine);
  InstallNavigationSystem(engine);
  InstallAnimationSystem(engine);
  InstallRenderSystem(engine);  // measures how models moved, after all of the above
}

}  // namespace hearth
