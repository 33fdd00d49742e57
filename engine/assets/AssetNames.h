// The pictures and sounds a loaded scene names: every Picture, SoundClip and
// material picture in the registered fields of its components, arrays and
// nested records included. The asset check uses it to make sure everything
// the content names is shipped.
#pragma once

#include <set>
#include <string>

namespace hearth {

class Scene;

struct AssetNames {
  std::set<std::string> pictures;
  std::set<std::string> sounds;
};

void CollectAssetNames(const Scene& scene, AssetNames& names);

}  // namespace hearth
