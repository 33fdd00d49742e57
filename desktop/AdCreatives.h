// The game's own made-up cross-promotion adverts, drawn in place of the
// simulated networks' test ads: a title, a picture drawn from shapes, a line
// and a call to action, with the network's name and the test identifier
// small in a corner for testers. Which advert a slot shows follows from its
// network and name, so a slot keeps its advert from frame to frame.
#pragma once

#include <imgui.h>

#include <glm/vec4.hpp>
#include <string>
#include <string_view>

#include "desktop/UiLayout.h"

namespace hearth::desktop {

class UiFonts;

struct AdCreative {
  const char* title;
  const char* line;
  const char* action;  // the call to action on its button
  int picture;         // which drawing DrawAdPicture makes
  glm::vec4 paper, ink, button;
};

// The adverts there are, and the one for the slot `network` + `slot`.
int GetAdCreativeCount();
const AdCreative& ChooseAdCreative(std::string_view network, std::string_view slot);

// The advert's words in the player's language.
struct AdWords {
  std::string title, line, action;
};
AdWords GetAdWords(const AdCreative& ad);

// The advert's picture, fitted into `r`.
void DrawAdPicture(ImDrawList* list, const AdCreative& ad, const UiRect& r);

// A banner of `ad` filling `r`: wide banners lay out picture, words and
// button in a row; tall ones stack them. `tester` goes small in the
// bottom-right corner.
void DrawAdBanner(ImDrawList* list, const UiFonts& fonts, const AdCreative& ad, const UiRect& r,
                  const std::string& tester, float scale);

}  // namespace hearth::desktop
