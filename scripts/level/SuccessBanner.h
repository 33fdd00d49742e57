// SuccessBanner: the cross-promotion banner of the complete panel. Each scene
// load shows the next banner, starting again at the first after the last.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class Image;

class SuccessBanner : public Component {
 public:
  Ref<Image> BannerImage;
  std::vector<Picture> BannerSprites;
  std::vector<std::string> Bannerurl;  // each banner's store package, in the same order

  // The next banner to show; lives for the process, never stored.
  static int BannerNo;

  static void Register(TypeBuilder<SuccessBanner>& t);
  void Start() override;
  // Opens the store page of the banner shown last.
  void BannerLink();
};

}  // namespace hearth
