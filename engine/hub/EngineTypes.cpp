#include "engine/hub/EngineTypes.h"

#include "engine/animation/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/hub/Engine.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Render.h"
#include "engine/scenes/Content.h"
#include "engine/services/Vehicle.h"
#include "engine/ui/Widgets.h"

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
  // The project's gravity, when the scene list sets one.
  const ContentLibrary& content = engine.GetContent();
  InstallPhysicsSystem(engine, content.HasBuildList() ? content.GetBuildList().gravity
                                                      : BuildList{}.gravity);
  InstallNavigationSystem(engine);
  InstallAnimationSystem(engine);
  InstallRenderSystem(engine);  // measures how models moved, after all of the above
}

}  // namespace hearth
