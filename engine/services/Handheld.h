// The phone in the player's hands: a short buzz (Handheld::Vibrate) at the
// moments that matter, a won or a failed level. The front end makes it where
// the device can (the page through navigator.vibrate); elsewhere nothing
// happens. The player turns it off with the setting "Vibration" = 0 (it is
// on while the setting is absent); CanVibrate says whether the device has a
// buzz at all (the settings panel shows its switch only then). The hub carries it out
// (engine/hub/EngineHandheld.cpp).
#pragma once

#include <string_view>

namespace hearth {

class Handheld {
 public:
  static constexpr std::string_view kSetting = "Vibration";
  static constexpr int kBuzzMilliseconds = 120;
  static void Vibrate();
  static bool CanVibrate();
  static bool IsVibrationOn();
  static void SetVibrationOn(bool on);
};

}  // namespace hearth
