// Shared bits of the desktop tests.
#pragma once

#include "tests/support/TestEngine.h"

namespace hearth::desktop {

// A test engine without physics, navigation and animation: the UI and sound need none.
inline test::TestEngineOptions WithoutSystems() {
  test::TestEngineOptions options;
  options.systems = false;
  return options;
}

}  // namespace hearth::desktop
