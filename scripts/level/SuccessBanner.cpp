/*
 * Shows one banner per Start and then steps a counter shared by the whole process, so BannerNo
 * rests one past the banner on show and BannerLink reads the entry before it.
 */
#include "scripts/level/SuccessBanner.h"

#include "engine/hub/Engine.h"
#include "engine/services/Application.h"
#include "engine/ui/Widgets.h"
#include "scripts/level/ContentGuards.h"

namespace hearth {

int SuccessBanner::BannerNo = 0;

void SuccessBanner::Register(TypeBuilder<SuccessBanner>& t) {
  t.Field("BannerImage", &SuccessBanner::BannerImage)
      .Field("BannerSprites", &SuccessBanner::BannerSprites)
      .Field("Bannerurl", &SuccessBanner::Bannerurl)
      .Op("BannerLink", &SuccessBanner::BannerLink);
}

void SuccessBanner::Start() {
  // With three sprites, a count of 3 wraps to 0, entry 0 is shown and the count becomes 1, so
  // BannerLink then reads entry 0.
  if (BannerNo >= static_cast<int>(BannerSprites.size())) BannerNo = 0;
  Picture* sprite = EntryAt(BannerSprites, BannerNo, "SuccessBanner.BannerSprites");
  if (!sprite) return;
  if (Image* image = Assigned(BannerImage, "SuccessBanner.BannerImage")) image->picture = *sprite;
  ++BannerNo;
}

void SuccessBanner::BannerLink() {
  // Before any banner was shown there is no "last" one: reported, nothing opened.
  std::string* package = EntryAt(Bannerurl, BannerNo - 1, "SuccessBanner.Bannerurl");
  if (package) Application::OpenURL("market://details?id=" + *package);
}

}  // namespace hearth
