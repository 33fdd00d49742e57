/*
 * Shows simulated ads over the game: banners at their places, short notices, and a full-screen ad
 * that holds back play until it is closed. The ads come from source_, which may be null, while the
 * notices are kept here with the time they were added. Drawing and pointer handling compute their
 * rectangles through the same helper functions, so a button is pressed where it is seen as long as
 * both get the same screen size. Pointer, back and the frame countdown all close an ad through the
 * source.
 */
#include "desktop/AdOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

#include "desktop/AdCreatives.h"
#include "desktop/DrawHelpers.h"
#include "desktop/UiRenderer.h"
#include "engine/text/Catalogue.h"

namespace hearth::desktop {

namespace {

constexpr double kNoticeSeconds = 4.0;
// When a fifth notice arrives, the oldest is dropped even if its time isn't up.
constexpr size_t kMaxNotices = 4;

// The card takes 78% of each screen side and is centred: a 1000 by 600 screen gives a card of 780
// by 468 at (110, 66). It follows the screen's shape, while what stands on it is sized partly by
// the canvas scale.
UiRect GetCardRect(glm::vec2 screen) {
  const glm::vec2 size = screen * glm::vec2(0.78f, 0.78f);
  UiRect card;
  card.min = (screen - size) * 0.5f;
  card.max = card.min + size;
  return card;
}

// The wide "Close ad" button under the ad's text.
UiRect GetWideCloseRect(const UiRect& card, float scale) {
  const glm::vec2 wide{220.0f * scale, 52.0f * scale};
  return {{card.Centre().x - wide.x * 0.5f, card.max.y - wide.y - 28.0f * scale},
          {card.Centre().x + wide.x * 0.5f, card.max.y - 28.0f * scale}};
}

}  // namespace

// The position starts at the top centre, so AdPlace_Top changes nothing and the other cases move
// only what differs. Clipping the size to the screen first keeps the position from going negative.
// For example, a 320 by 50 banner at scale 2 on a 1280 by 720 screen is 640 by 100, and at the
// bottom it starts at (320, 620).
UiRect PlaceBanner(const BannerOnScreen& banner, glm::vec2 screen, float scale) {
  const glm::vec2 size = glm::min(banner.size * scale, screen);
  glm::vec2 at{(screen.x - size.x) * 0.5f, 0.0f};
  switch (banner.place) {
    case AdPlace::AdPlace_Top:
      break;
    case AdPlace::AdPlace_Bottom:
      at.y = screen.y - size.y;
      break;
    case AdPlace::AdPlace_TopLeft:
      at.x = 0;
      break;
    case AdPlace::AdPlace_TopRight:
      at.x = screen.x - size.x;
      break;
    case AdPlace::AdPlace_BottomLeft:
      at = {0, screen.y - size.y};
      break;
    case AdPlace::AdPlace_BottomRight:
      at = screen - size;
      break;
    case AdPlace::AdPlace_Centre:
      at = (screen - size) * 0.5f;
      break;
  }
  return {at, at + size};
}

// Draw paints a circle inside this square, but PointerDown tests the whole square, so a press just
// outside the circle near a corner also closes the ad.
UiRect GetCloseButtonRect(glm::vec2 screen, float scale) {
  const UiRect card = GetCardRect(screen);
  const float side = 44.0f * scale;
  const glm::vec2 margin{10.0f * scale};
  return {{card.max.x - side - margin.x, card.min.y + margin.y},
          {card.max.x - margin.x, card.min.y + margin.y + side}};
}

// The other methods rely on this to check source_ for null before they use it to close an ad.
bool AdOverlay::IsBlockingPlay() const {
  return source_ && source_->GetFullScreenAd().has_value();
}

// Must run once a frame, since it counts calls rather than time. It returns true only in the call
// that closes the ad: with closesItselfAfter_ at 3, the first two covered frames give false and
// the third closes it. Zero or less leaves closing to the player.
bool AdOverlay::CountFrame() {
  if (!IsBlockingPlay()) {
    framesCovered_ = 0;
    return false;
  }
  ++framesCovered_;
  if (closesItselfAfter_ <= 0 || framesCovered_ < closesItselfAfter_) return false;
  // Starting again from zero gives an ad that follows directly its full number of frames.
  framesCovered_ = 0;
  return BackPressed();
}

// True means the press is used up and must not reach the game, whether or not it hit a close
// button.
bool AdOverlay::PointerDown(glm::vec2 at, glm::vec2 screen) {
  if (!IsBlockingPlay()) return false;
  const float scale = GetCanvasScale(screen.x, screen.y);
  const UiRect card = GetCardRect(screen);
  // The round close button, or the wide one under the text.
  const UiRect closeWide = GetWideCloseRect(card, scale);
  if (GetCloseButtonRect(screen, scale).Contains(at) || closeWide.Contains(at))
    source_->CloseFullScreenAd();
  return true;  // everything under a full-screen ad waits
}

std::optional<UiRect> AdOverlay::GetCloseAdButton(glm::vec2 screen) const {
  if (!IsBlockingPlay()) return std::nullopt;
  return GetWideCloseRect(GetCardRect(screen), GetCanvasScale(screen.x, screen.y));
}

// False means there was no ad to close, so the caller can give the back press another meaning.
bool AdOverlay::BackPressed() {
  if (!IsBlockingPlay()) return false;
  source_->CloseFullScreenAd();
  return true;
}

// Finds how far down the banners at the top edge reach, taking the deepest one instead of adding
// them up. Half a pixel of tolerance allows for rounding. Banners that start lower don't count,
// and with no source or no such banner the inset is 0.
float AdOverlay::GetTopInset(glm::vec2 screen) const {
  if (!source_) return 0.0f;
  const float scale = GetCanvasScale(screen.x, screen.y);
  float inset = 0.0f;
  for (const BannerOnScreen& banner : source_->GetShownBanners()) {
    const UiRect r = PlaceBanner(banner, screen, scale);
    if (r.min.y <= 0.5f) inset = std::max(inset, r.max.y);
  }
  return inset;
}

// Callers must pass times that don't run backwards, on the same clock as Draw, because
// ExpireNotices takes the front of the queue to be the oldest.
void AdOverlay::AddNotice(std::string text, double now) {
  notices_.emplace_back(std::move(text), now);
  while (notices_.size() > kMaxNotices) notices_.pop_front();
}

void AdOverlay::ExpireNotices(double now) {
  while (!notices_.empty() && now - notices_.front().second > kNoticeSeconds) notices_.pop_front();
}

// Paints from back to front: banners, notices, then the full-screen ad, so each layer covers the
// ones before it. It also removes expired notices, so it changes state as well as drawing.
void AdOverlay::Draw(ImDrawList* list, const UiFonts& fonts, glm::vec2 screen, double now) {
  const float scale = GetCanvasScale(screen.x, screen.y);
  if (source_) {
    for (const BannerOnScreen& banner : source_->GetShownBanners()) {
      const UiRect r = PlaceBanner(banner, screen, scale);
      // The game's own advert in the slot, the test identifier small in a corner.
      DrawAdBanner(list, fonts, ChooseAdCreative(banner.network, banner.label), r,
                   // TRANSLATORS: a simulated ad's small print; {network} is a letter A to C.
                   FormatText(Tr("Network {network}"), {{"network", banner.network}}) + " · " +
                       banner.label,
                   scale);
    }
  }

  // Notices under the top banner's place, oldest first; a full-screen ad covers them.
  ExpireNotices(now);
  float y = 110.0f * scale;
  for (const auto& [text, shownAt] : notices_) {
    const double age = now - shownAt;
    // Notices are solid until 3.5 seconds and fade over the last half second: at an age of 3.75
    // the alpha is 0.5.
    const float alpha = static_cast<float>(std::clamp((kNoticeSeconds - age) / 0.5, 0.0, 1.0));
    // On a narrow screen the 20 pixels taken off leave a margin of 10 on either side.
    const glm::vec2 size{std::min(screen.x - 20.0f, 760.0f * scale), 44.0f * scale};
    const UiRect r{{(screen.x - size.x) * 0.5f, y}, {(screen.x + size.x) * 0.5f, y + size.y}};
    list->AddRectFilled(V(r.min), V(r.max), PackColor({0.1f, 0.1f, 0.12f, 0.88f}, alpha),
                        10.0f * scale);
    DrawTextBlock(list, fonts, r, text, 18.0f * scale, {1, 1, 1, 1.0f * alpha}, "center");
    y += size.y + 8.0f * scale;
  }

  if (source_) {
    if (auto ad = source_->GetFullScreenAd()) {
      list->AddRectFilled(ImVec2(0, 0), V(screen), PackColor({0, 0, 0, 0.78f}));
      const UiRect card = GetCardRect(screen);
      const unsigned int top = PackColor({0.30f, 0.56f, 0.88f, 1});
      const unsigned int bottom = PackColor({0.18f, 0.38f, 0.68f, 1});
      list->AddRectFilledMultiColor(V(card.min), V(card.max), top, top, bottom, bottom);
      list->AddRect(V(card.min), V(card.max), PackColor({1, 1, 1, 0.9f}), 0, 0, 3.0f * scale);
      // The advert: its picture on the left, its words and call to action
      // on the right; the network and the placement small at the bottom.
      const AdCreative& creative = ChooseAdCreative(ad->network, ad->label);
      const AdWords words = GetAdWords(creative);
      const glm::vec2 size = card.Size();
      const float pad = 40.0f * scale;
      // The bottom is kept 70 scaled units higher than the padding alone would need, clear of the
      // small print. DrawAdPicture centres its square in this area, and the white mat reaches 6
      // units beyond it.
      const UiRect picture{card.min + pad,
                           {card.min.x + size.x * 0.45f, card.max.y - pad - 70.0f * scale}};
      list->AddRectFilled(V(picture.min - 6.0f * scale), V(picture.max + 6.0f * scale),
                          PackColor({1, 1, 1, 0.95f}), 12.0f * scale);
      DrawAdPicture(list, creative, picture);
      UiRect place{{picture.max.x + pad, card.min.y + pad},
                   {card.max.x - pad, card.min.y + size.y * 0.3f}};
      DrawTextBlock(list, fonts, place, words.title, 54.0f * scale, {1, 1, 1, 1}, "center");
      // The same rectangle moves down to hold the line of text, and the button is then placed from
      // its new bottom edge. On a card from y 66 to 534 at scale 1, the title ends at 206.4, the
      // line at 276.4, and the button runs from 296.4 to 360.4, above the wide close button at
      // 454.
      place.min.y = place.max.y;
      place.max.y += 70.0f * scale;
      DrawTextBlock(list, fonts, place, words.line, 26.0f * scale, {0.92f, 0.96f, 1, 1}, "center");
      const UiRect action{{place.Centre().x - 130.0f * scale, place.max.y + 20.0f * scale},
                          {place.Centre().x + 130.0f * scale, place.max.y + 84.0f * scale}};
      // This button is only painted: PointerDown doesn't test for it, so a press here is used up
      // without closing the ad.
      list->AddRectFilled(V(action.min), V(action.max), PackColor(creative.button),
                          32.0f * scale);
      DrawTextBlock(list, fonts, action, words.action, 28.0f * scale, {1, 1, 1, 1}, "center");
      const UiRect small{{card.min.x + 12.0f * scale, card.max.y - 26.0f * scale},
                         {card.min.x + 420.0f * scale, card.max.y - 6.0f * scale}};
      DrawTextBlock(list, fonts, small,
                    // TRANSLATORS: {network} is a letter A to C.
                    FormatText(Tr("Network {network}"), {{"network", ad->network}}) +
                        (ad->label.empty() ? "" : " · " + ad->label),
                    12.0f * scale, {0.9f, 0.95f, 1, 0.75f}, "left");
      const UiRect close = GetCloseButtonRect(screen, scale);
      list->AddCircleFilled(V(close.Centre()), close.Size().x * 0.5f, PackColor({1, 1, 1, 0.95f}));
      // Subtracting k from both coordinates gives one diagonal of the cross, while the other needs
      // opposite signs for x and y. Each stroke spans 40% of the button's width.
      const float k = close.Size().x * 0.2f;
      const glm::vec2 c = close.Centre();
      const unsigned int ink = PackColor({0.15f, 0.2f, 0.3f, 1});
      list->AddLine(V(c - k), V(c + k), ink, 3.0f * scale);
      list->AddLine(V(c + glm::vec2(-k, k)), V(c + glm::vec2(k, -k)), ink, 3.0f * scale);
      const UiRect closeWide = GetWideCloseRect(card, scale);
      list->AddRectFilled(V(closeWide.min), V(closeWide.max), PackColor({1, 1, 1, 0.95f}),
                          8.0f * scale);
      // TRANSLATORS: the button that closes a full-screen ad; about 12 letters fit.
      DrawTextBlock(list, fonts, closeWide, Tr("Close ad"), 24.0f * scale, {0.15f, 0.2f, 0.3f, 1},
                    "center");
    }
  }
}

}  // namespace hearth::desktop
