#include "scripts/ads/AdUnits.h"

namespace hearth {

const std::string AdUnits::BUNDLE_ID = "com.hearth.familylife";
const std::string AdUnits::NETWORK_C_GAME_ID = "test-game-0000000";
const std::string AdUnits::NETWORK_A_APP_ID = "test-app~0000000000";
const std::string AdUnits::NETWORK_A_BANNER = "test-banner/0000000001";
const std::string AdUnits::LEVELMANAGER_BANNER = "test-banner/0000000002";
const std::string AdUnits::NETWORK_A_INTERSITIAL = "test-interstitial/0000000003";

}  // namespace hearth
