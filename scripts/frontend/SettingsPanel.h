// SettingsPanel: the player's settings, from the main menu and the pause
// panel: music and sound volume (0 to 100 % in steps of 10, muted at 0),
// language, text size (100 / 125 / 150 %), the marker palette, the buzz on a
// won or failed level (where the device has one: its row shows only then), and the keys
// of the keyboard's controls (a control's button listens for the next key;
// Escape leaves it as it was). Every change is kept at once in the settings
// store under keys of its own.
//
// A new language shows at once where the panel's scene can be loaded again
// (`reloadScene`: the main menu); in play it shows from the next screen on,
// and the panel says so.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace hearth {

class Text;

class SettingsPanel : public Component {
 public:
  Ref<GameObject> Canvas;  // shown while the panel is open
  Ref<GameObject> MainPage;
  Ref<GameObject> KeysPage;
  Ref<Text> MusicValue;
  Ref<Text> SoundValue;
  Ref<Text> LanguageValue;
  Ref<Text> TextSizeValue;
  Ref<Text> PaletteValue;
  Ref<GameObject> VibrationRow;  // shown where the device can buzz
  Ref<Text> VibrationValue;
  Ref<Text> Note;                   // said under the language after a change in play
  std::vector<Ref<Text>> KeyNames;  // one a control, in KeyBindings' order
  std::vector<Ref<Text>> KeyValues;
  std::string reloadScene;  // loaded again after a language change (empty: none)

  static void Register(TypeBuilder<SettingsPanel>& t);
  void Update() override;

  void Open();
  void Close();
  void MusicDown();
  void MusicUp();
  void SoundDown();
  void SoundUp();
  void LanguageBack();
  void LanguageNext();
  void TextSizeNext();
  void PaletteNext();
  void VibrationNext();
  void ShowKeys();
  void HideKeys();
  void ListenKey(int control);
  void UsualKeys();

  int GetListening() const { return listening_; }

 private:
  void Refresh();
  void ShowPage(bool keys);
  void StepVolume(std::string_view key, int by);
  void StepLanguage(int by);
  int listening_ = -1;  // the control waiting for its key
};

}  // namespace hearth
