#include "scripts/ScriptTypes.h"

#include "engine/core/Registry.h"
#include "scripts/frontend/CLManager.h"
#include "scripts/frontend/LoadingCanvas.h"
#include "scripts/frontend/LoadingScript.h"
#include "scripts/frontend/ModeSelector.h"

namespace hearth {

void RegisterScriptTypes() {
  Registry& r = Registry::Get();
  // The front end.
  r.Register<CLManager>("CLManager");
  r.Register<LoadingScript>("LoadingScript");
  r.Register<LoadingCanvas>("LoadingCanvas");
  r.Register<ModeSelector>("ModeSelector");
}

}  // namespace hearth
