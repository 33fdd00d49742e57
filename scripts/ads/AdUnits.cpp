/*
 * Defines the identifier strings that AdvertisementManager passes to the ad networks and the store
 * link. Static initialisers in other source files must not read them, because the order of
 * initialisation between files is unspecified.
 */
#include "scripts/ads/AdUnits.h"

namespace hearth {

const std::string AdUnits::BUNDLE_ID = "com.hearth.familylife";
const std::string AdUnits::NETWORK_C_GAME_ID = "test-game-0000000";
const std::string AdUnits::NETWORK_A_APP_ID = "test-app~0000000000";
const std::string AdUnits::NETWORK_A_BANNER = "test-banner/0000000001";
const std::string AdUnits::LEVELMANAGER_BANNER = "test-banner/0000000002";
const std::string AdUnits::NETWORK_A_INTERSITIAL = "test-interstitial/0000000003";
const std::string AdUnits::PROMO_A = "com.hearth.promo.gardenday";
const std::string AdUnits::PROMO_B = "com.hearth.promo.schoolbus";
const std::string AdUnits::PROMO_C = "com.hearth.promo.petshop";

}  // namespace hearth
