// Registration of the engine's own component types and systems.
#pragma once

namespace hearth {

class Engine;

// Registers every engine component type (UI, sound, physics, animation,
// navigation, vehicle, minimap, cameras and renderers) with the registry. Safe
// to call more than once.
void RegisterEngineTypes();

// Adds the physics, navigation and animation systems to `engine`.
void InstallEngineSystems(Engine& engine);

// Per subsystem (each defined in its own folder).
void RegisterUiTypes();
void RegisterAudioTypes();
void RegisterPhysicsTypes();
void RegisterAnimationTypes();
void RegisterNavigationTypes();
void RegisterRenderTypes();
void RegisterServiceTypes();
void InstallPhysicsSystem(Engine& engine);
void InstallNavigationSystem(Engine& engine);
void InstallAnimationSystem(Engine& engine);

}  // namespace hearth
