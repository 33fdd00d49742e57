// AdUnits: the identifiers the ad networks and the store link need. They are
// settings of the build, kept in this one place; these are test identifiers
// that no real network or store knows. Instances of the class do nothing.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class AdUnits : public Component {
 public:
  static const std::string BUNDLE_ID;  // the game's own package in the platform store
  static const std::string NETWORK_C_GAME_ID;
  static const std::string NETWORK_A_APP_ID;
  static const std::string NETWORK_A_BANNER;     // the menu banner
  static const std::string LEVELMANAGER_BANNER;  // the level-complete banner
  static const std::string NETWORK_A_INTERSITIAL;
  // Other apps' store packages, opened by the complete panel's cross-promotion buttons.
  static const std::string PROMO_A;
  static const std::string PROMO_B;
  static const std::string PROMO_C;

  static void Register(TypeBuilder<AdUnits>& t) {}
};

}  // namespace hearth
