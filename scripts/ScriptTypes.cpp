#include "scripts/ScriptTypes.h"

#include "engine/core/Registry.h"

namespace hearth {

void RegisterScriptTypes() {
  // Script classes are added here, one line each, as they are written.
}

}  // namespace hearth
