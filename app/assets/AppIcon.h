// The game's own icon, drawn from code: a lit house on an evening sky, as a
// phone's home screen and the browser's install prompt show it. The asset
// step writes it at each size the page's web app manifest names
// (build/assets/icons/), and the page's build copies them beside the page.
#pragma once

#include <string>
#include <vector>

#include "app/assets/PictureArt.h"

namespace hearth::art {

struct AppIconSize {
  std::string file;  // under icons/
  int pixels = 0;
  // Full bleed with the house inside the middle 80 % (a launcher may cut the
  // icon to any shape); otherwise a rounded tile with transparent corners.
  bool maskable = false;
};

// The sizes the page names: 192 and 512 px, a maskable 512 px and the
// 180 px icon iOS puts on its home screen.
const std::vector<AppIconSize>& AppIconSizes();

Image DrawAppIcon(int pixels, bool maskable);

}  // namespace hearth::art
