#include "desktop/Desktop.h"

#include <cstdlib>
#include <iostream>

namespace hearth::desktop {

bool HasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

int RunDesktop(const DesktopOptions&) {
  std::cerr << "hearth: the desktop window is not built yet; use 'hearth run --headless'\n";
  return 1;
}

}  // namespace hearth::desktop
