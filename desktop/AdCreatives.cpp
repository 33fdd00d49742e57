/*
 * Picks one of three built-in adverts for a slot and paints it with ImGui draw-list shapes and
 * text. The choice is a hash of the network and slot names, so nothing is stored between frames.
 * An advert's drawing number selects both its picture and its translated words, while its colours
 * come straight from the table. The banner painter divides its rectangle into picture, words and
 * button, then calls the picture and word functions to fill them.
 */
#include "desktop/AdCreatives.h"

#include <algorithm>
#include <cmath>

#include "desktop/DrawHelpers.h"
#include "desktop/UiRenderer.h"
#include "engine/core/NameHash.h"
#include "engine/text/Catalogue.h"

namespace hearth::desktop {

namespace {

// These values pick a case in both GetAdWords and DrawAdPicture. kPaw has no case of its own and
// is handled by the default, so a new value without cases in both switches would show the pet
// shop's words and paw.
enum Drawing { kGarden, kBus, kPaw };

// The family's other (made-up) games.
const AdCreative kCreatives[] = {
    {"Garden Friends", "Grow flowers with the whole family", "Play free", kGarden,
     {0.93f, 0.98f, 0.86f, 1}, {0.16f, 0.36f, 0.14f, 1}, {0.95f, 0.45f, 0.55f, 1}},
    {"School Bus Rush", "Every stop, every friend, on time!", "Ride now", kBus,
     {0.99f, 0.95f, 0.72f, 1}, {0.25f, 0.2f, 0.05f, 1}, {0.2f, 0.5f, 0.9f, 1}},
    {"Pet Shop Pals", "Feed, brush and cuddle a hundred pets", "Adopt today", kPaw,
     {0.98f, 0.9f, 0.84f, 1}, {0.4f, 0.22f, 0.12f, 1}, {0.36f, 0.7f, 0.45f, 1}},
};

unsigned int C(float r, float g, float b, float a = 1.0f) {
  return PackColor({r, g, b, a});
}

}  // namespace

int GetAdCreativeCount() {
  return static_cast<int>(std::size(kCreatives));
}

// Each hash is passed on to the next, so both names affect the result, and the "/" between them
// keeps pairs such as "ab", "c" and "a", "bc" apart. The remainder keeps the index within the
// table. Adding or removing an advert changes the divisor, so existing slots may switch to another
// advert.
const AdCreative& ChooseAdCreative(std::string_view network, std::string_view slot) {
  return kCreatives[NameHash(slot, NameHash("/", NameHash(network))) % std::size(kCreatives)];
}

// The literals repeat the text in kCreatives, and the banner shows these rather than the table's
// strings. A change of wording must be made in both places.
AdWords GetAdWords(const AdCreative& ad) {
  switch (ad.picture) {
    case kGarden:
      // TRANSLATORS: a made-up game's advert: its name, its line, its button.
      return {Tr("Garden Friends"), Tr("Grow flowers with the whole family"), Tr("Play free")};
    case kBus:
      // TRANSLATORS: a made-up game's advert: its name, its line, its button.
      return {Tr("School Bus Rush"), Tr("Every stop, every friend, on time!"), Tr("Ride now")};
    default:
      // TRANSLATORS: a made-up game's advert: its name, its line, its button.
      return {Tr("Pet Shop Pals"), Tr("Feed, brush and cuddle a hundred pets"), Tr("Adopt today")};
  }
}

void DrawAdPicture(ImDrawList* list, const AdCreative& ad, const UiRect& box) {
  // A square in the middle of the box, on a round-cornered sky.
  const float side = std::min(box.Size().x, box.Size().y);
  // The square is centred on the longer side: a box of 200 by 100 gives a side of 100 and leaves
  // 50 free at the left and right.
  const glm::vec2 o = box.Centre() - side * 0.5f;
  // P turns fractions of the square into pixels, with (0, 0) at the top left and y growing
  // downwards. Radii and line widths don't pass through it, so they are multiplied by side to
  // scale along with the points.
  auto P = [&](float x, float y) { return ImVec2(o.x + x * side, o.y + y * side); };
  // The corner colours run clockwise from the top left, so the sky pales towards the ground.
  list->AddRectFilledMultiColor(P(0, 0), P(1, 1), C(0.55f, 0.8f, 0.98f), C(0.55f, 0.8f, 0.98f),
                                C(0.8f, 0.92f, 1.0f), C(0.8f, 0.92f, 1.0f));
  list->AddCircleFilled(P(0.8f, 0.2f), side * 0.1f, C(1.0f, 0.86f, 0.3f), 20);
  list->AddRectFilled(P(0, 0.78f), P(1, 1), C(0.45f, 0.72f, 0.35f));
  switch (ad.picture) {
    case kGarden:
      for (int f = 0; f < 3; ++f) {
        // The flowers stand at x 0.25, 0.5 and 0.75 with tops at 0.42, 0.5 and 0.42, so the middle
        // one is shorter. The stems end at 0.85, inside the grass that starts at 0.78.
        const float x = 0.25f + 0.25f * static_cast<float>(f), top = 0.42f + 0.08f * (f % 2);
        list->AddLine(P(x, top), P(x, 0.85f), C(0.2f, 0.55f, 0.2f), side * 0.03f);
        list->AddCircleFilled(P(x + 0.06f, 0.68f), side * 0.04f, C(0.3f, 0.65f, 0.3f), 10);
        const unsigned int petal = f == 1 ? C(1.0f, 0.6f, 0.2f) : C(0.95f, 0.45f, 0.6f);
        // Five petals sit 72 degrees apart around the top of the stem. The yellow centre must come
        // after them, as it covers the place where they meet.
        for (int k = 0; k < 5; ++k) {
          const float a = 6.2831853f * static_cast<float>(k) / 5.0f;
          list->AddCircleFilled(P(x + 0.07f * std::cos(a), top + 0.07f * std::sin(a)),
                                side * 0.055f, petal, 12);
        }
        list->AddCircleFilled(P(x, top), side * 0.045f, C(1.0f, 0.88f, 0.25f), 12);
      }
      break;
    case kBus:
      list->AddRectFilled(P(0.1f, 0.4f), P(0.9f, 0.8f), C(0.98f, 0.78f, 0.1f), side * 0.06f);
      // Windows are 0.14 wide with gaps of 0.04. The last one ends at 0.84, inside the body's edge
      // at 0.9.
      for (int w = 0; w < 4; ++w) {
        const float x = 0.16f + 0.18f * static_cast<float>(w);
        list->AddRectFilled(P(x, 0.46f), P(x + 0.14f, 0.6f), C(0.7f, 0.88f, 1.0f), side * 0.02f);
      }
      list->AddRectFilled(P(0.1f, 0.66f), P(0.9f, 0.7f), C(0.2f, 0.2f, 0.2f));
      for (float x : {0.27f, 0.73f}) {
        list->AddCircleFilled(P(x, 0.8f), side * 0.085f, C(0.15f, 0.15f, 0.17f), 16);
        list->AddCircleFilled(P(x, 0.8f), side * 0.035f, C(0.75f, 0.75f, 0.78f), 12);
      }
      break;
    default: {  // a paw print and a heart
      const unsigned int brown = C(0.5f, 0.3f, 0.18f);
      list->AddCircleFilled(P(0.45f, 0.62f), side * 0.17f, brown, 20);
      const float toes[4][2] = {{0.24f, 0.42f}, {0.37f, 0.3f}, {0.53f, 0.3f}, {0.66f, 0.42f}};
      for (const auto& t : toes) list->AddCircleFilled(P(t[0], t[1]), side * 0.075f, brown, 14);
      const unsigned int red = C(0.9f, 0.25f, 0.35f);
      // Two overlapping circles make the lobes of the heart, and the triangle below them makes its
      // point.
      list->AddCircleFilled(P(0.76f, 0.6f), side * 0.05f, red, 12);
      list->AddCircleFilled(P(0.84f, 0.6f), side * 0.05f, red, 12);
      list->AddTriangleFilled(P(0.715f, 0.62f), P(0.885f, 0.62f), P(0.8f, 0.73f), red);
      break;
    }
  }
}

void DrawAdBanner(ImDrawList* list, const UiFonts& fonts, const AdCreative& ad, const UiRect& r,
                  const std::string& tester, float scale) {
  list->AddRectFilled(V(r.min), V(r.max), PackColor(ad.paper));
  list->AddRect(V(r.min), V(r.max), PackColor(ad.ink, 0.6f), 0, 0, 2.0f * scale);
  const glm::vec2 size = r.Size();
  // The shorter side sets the padding, so a long thin banner doesn't lose its height to margins.
  const float pad = std::min(size.x, size.y) * 0.08f;
  // A 320 by 50 banner is wide, as 320 exceeds 100. One of 300 by 250 is stacked, as 300 doesn't
  // exceed 500.
  const bool wide = size.x > size.y * 2.0f;
  UiRect picture, words, button;
  if (wide) {
    // The width is taken from the banner's height, which makes the picture area square: 320 by 50
    // has a pad of 4 and a picture of 42 by 42.
    picture = {r.min + pad, {r.min.x + size.y - pad, r.max.y - pad}};
    const float buttonWidth = std::min(170.0f * scale, size.x * 0.25f);
    button = {{r.max.x - pad - buttonWidth, r.min.y + size.y * 0.25f},
              {r.max.x - pad, r.max.y - size.y * 0.25f}};
    words = {{picture.max.x + pad, r.min.y + pad}, {button.min.x - pad, r.max.y - pad}};
  } else {
    picture = {r.min + pad, {r.max.x - pad, r.min.y + size.y * 0.5f}};
    words = {{r.min.x + pad, picture.max.y + pad * 0.5f}, {r.max.x - pad, r.min.y + size.y * 0.75f}};
    // The larger gap below the button leaves room for the small print: at 300 by 250 and scale 1
    // the button ends at 218 and the print's box starts at 235.
    button = {{r.Centre().x - size.x * 0.3f, words.max.y + pad * 0.3f},
              {r.Centre().x + size.x * 0.3f, r.max.y - pad * 1.6f}};
  }
  DrawAdPicture(list, ad, picture);
  const AdWords text = GetAdWords(ad);
  const float titlePixels = std::min(26.0f * scale, words.Size().y * 0.42f);
  UiRect title = words, line = words;
  title.max.y = words.min.y + words.Size().y * 0.55f;
  line.min.y = title.max.y;
  const char* align = wide ? "left" : "center";
  DrawTextBlock(list, fonts, title, text.title, titlePixels, ad.ink, align);
  DrawTextBlock(list, fonts, line, text.line, titlePixels * 0.62f, ad.ink, align);
  list->AddRectFilled(V(button.min), V(button.max), PackColor(ad.button), button.Size().y * 0.5f);
  DrawTextBlock(list, fonts, button, text.action, std::min(20.0f * scale, button.Size().y * 0.5f),
                {1, 1, 1, 1}, "center");
  // The small print for testers, and the "Ad" mark.
  const float small = std::max(9.0f, 10.0f * scale);
  const UiRect corner{{r.max.x - 320.0f * scale, r.max.y - small * 1.5f},
                      {r.max.x - 4.0f * scale, r.max.y - 1.0f * scale}};
  DrawTextBlock(list, fonts, corner, tester, small, {ad.ink.r, ad.ink.g, ad.ink.b, 0.6f}, "right");
  // The tag comes last because it can overlap the picture's corner, and would otherwise be painted
  // over.
  const UiRect tag{r.min + 2.0f * scale, r.min + glm::vec2(26.0f, 15.0f) * scale};
  list->AddRectFilled(V(tag.min), V(tag.max), C(0.2f, 0.5f, 0.9f), 3.0f * scale);
  // TRANSLATORS: the tag on an ad banner; 2 or 3 letters fit.
  DrawTextBlock(list, fonts, tag, Tr("Ad"), 10.0f * scale, {1, 1, 1, 1}, "center");
}

}  // namespace hearth::desktop
