// The simulated ad networks made visible, and the notices of opened links.
//
// The desktop asks the engine's ad networks what is on show through
// AdOverlaySource (MakeAdOverlaySource reads the engine's AdService; tests
// give their own) and draws:
// - each shown banner as a drawn placeholder ad in its place (the top banner
//   across the top, the level-complete banner at the bottom...);
// - a shown full-screen ad as an overlay over the whole window with a close
//   button; while it shows the game is paused (no frames run) and the
//   pointers and keys go to the overlay only; closing it calls
//   CloseFullScreenAd, which the engine turns into the network's closed event;
// - every opened link (FrontEndHooks::linkOpened) as a short notice; nothing
//   is ever started, no browser, no shell.
#pragma once

#include <deque>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/UiLayout.h"

struct ImDrawList;

namespace hearth {
class Engine;
}

namespace hearth::desktop {

class UiFonts;

enum class AdPlace {
  AdPlace_Top,
  AdPlace_Bottom,
  AdPlace_TopLeft,
  AdPlace_TopRight,
  AdPlace_BottomLeft,
  AdPlace_BottomRight,
  AdPlace_Centre,
};

struct BannerOnScreen {
  std::string network;  // "A", "B", "C"
  std::string label;    // e.g. the banner's name or unit ("bannerView", "LevelManagerBannerView")
  AdPlace place = AdPlace::AdPlace_Top;
  glm::vec2 size{320.0f, 50.0f};  // reference pixels (1280 x 720 layout)
};

struct ShownFullScreenAd {
  std::string network;  // "A", "B", "C"
  std::string label;    // the placement or location ("Level Complete"...)
};

// What the engine's ad networks have on show. Queried every frame.
class AdOverlaySource {
 public:
  virtual ~AdOverlaySource() = default;
  // The banners shown now (hidden and destroyed ones are not listed).
  virtual std::vector<BannerOnScreen> GetShownBanners() const = 0;
  // The full-screen ad shown now, if any.
  virtual std::optional<ShownFullScreenAd> GetFullScreenAd() const = 0;
  // The player closed the full-screen ad.
  virtual void CloseFullScreenAd() = 0;
};

// The engine's ad networks (engine/services/AdNetworks.h) as an overlay
// source. The player closes full-screen ads here, so they no longer close by
// themselves.
std::unique_ptr<AdOverlaySource> MakeAdOverlaySource(Engine& engine);

// The rectangle of a banner at `place` in a window of `screen` size.
UiRect PlaceBanner(const BannerOnScreen& banner, glm::vec2 screen, float scale);
// The full-screen ad's close button.
UiRect GetCloseButtonRect(glm::vec2 screen, float scale);

class AdOverlay {
 public:
  explicit AdOverlay(AdOverlaySource* source) : source_(source) {}
  void SetSource(AdOverlaySource* source) { source_ = source; }

  // True while a full-screen ad covers the game (the game is paused).
  bool IsBlockingPlay() const;
  // A pointer going down while an ad is shown; true when the overlay took it.
  bool PointerDown(glm::vec2 at, glm::vec2 screen);
  // The wide "Close ad" button while a full-screen ad shows.
  std::optional<UiRect> GetCloseAdButton(glm::vec2 screen) const;
  // Escape (the back key) closes a full-screen ad as on a phone.
  bool BackPressed();
  // With nobody at the keyboard (a screenshot run, a run an input script
  // plays) a full-screen ad closes itself after it has covered this many
  // frames, as a player would close it, and play goes on. 0 (the default):
  // only the player closes it.
  void SetClosesItselfAfter(int frames) { closesItselfAfter_ = frames; }
  // Called once a frame: counts the frames a full-screen ad has covered and
  // closes it when it closes itself; true when it did.
  bool CountFrame();

  // How far down from the top of the window the banners shown at the top reach (0: none).
  float GetTopInset(glm::vec2 screen) const;

  // A link the game opened; shown for a few seconds.
  void AddNotice(std::string text, double now);
  // Drops the notices shown for long enough (Draw does it too).
  void ExpireNotices(double now);
  const std::deque<std::pair<std::string, double>>& GetNotices() const { return notices_; }

  void Draw(ImDrawList* list, const UiFonts& fonts, glm::vec2 screen, double now);

 private:
  AdOverlaySource* source_;
  int closesItselfAfter_ = 0;
  int framesCovered_ = 0;
  std::deque<std::pair<std::string, double>> notices_;  // text, time shown
};

}  // namespace hearth::desktop
