// The engine's ad networks as seen by the overlay. The engine side of the
// networks is not there yet: until it is, nothing is ever on show.
#include "desktop/AdOverlay.h"

namespace hearth::desktop {

std::unique_ptr<AdOverlaySource> MakeAdOverlaySource(Engine& engine) {
  return nullptr;
}

}  // namespace hearth::desktop
