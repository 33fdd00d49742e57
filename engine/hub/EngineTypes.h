// Registration of the engine's own component types and systems, floor by
// floor (each floor declares its own Register...Types and Install...System).
//
// May use: every floor of engine/.
#pragma once

namespace hearth {

class Engine;

// Registers every engine component type (UI, sound, physics, animation,
// navigation, vehicle, minimap, cameras and renderers) with the registry. Safe
// to call more than once.
void RegisterEngineTypes();

// Adds the physics, navigation and animation systems to `engine`.
void InstallEngineSystems(Engine& engine);

// Each floor declares its own Register...Types and Install...System.

}  // namespace hearth
