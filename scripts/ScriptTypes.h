// Registration of the game's script components.
#pragma once

namespace hearth {

// Registers every script component type with the registry (safe to call again).
void RegisterScriptTypes();

}  // namespace hearth
