#include "scripts/frontend/SettingsPanel.h"

#include <algorithm>

#include "engine/audio/PlayerVolumes.h"
#include "engine/hub/Engine.h"
#include "engine/input/KeyBindings.h"
#include "engine/services/Handheld.h"
#include "engine/settings/PlayerSettings.h"
#include "engine/text/Catalogue.h"
#include "engine/text/Language.h"
#include "engine/ui/Widgets.h"

namespace hearth {

namespace {

constexpr int kVolumeStep = 10;

std::string ControlLabel(Control control) {
  switch (control) {
    // TRANSLATORS: a keyboard control in the settings panel's key list; about 14 letters fit.
    case Control::Control_Forward: return Tr("Walk forward");
    // TRANSLATORS: a keyboard control in the settings panel's key list; about 14 letters fit.
    case Control::Control_Back: return Tr("Walk back");
    // TRANSLATORS: a keyboard control in the settings panel's key list; about 14 letters fit.
    case Control::Control_Left: return Tr("Turn left");
    // TRANSLATORS: a keyboard control in the settings panel's key list; about 14 letters fit.
    case Control::Control_Right: return Tr("Turn right");
    // TRANSLATORS: a keyboard control in the settings panel's key list; the same word as the Run button.
    case Control::Control_Run: return TrC("control", "Run");
    // TRANSLATORS: a keyboard control in the settings panel's key list; about 14 letters fit.
    case Control::Control_Jump: return Tr("Jump");
    // TRANSLATORS: a keyboard control (opens doors, takes things); about 14 letters fit.
    case Control::Control_Use: return Tr("Use");
    default: return {};
  }
}

void Show(const Ref<Text>& text, const std::string& value) {
  if (Text* t = text.Get(); t && t->GetText() != value) t->SetText(value);
}

std::string Percent(int value) {
  // TRANSLATORS: a volume or text size in the settings panel; {percent} is a number.
  return value == 0 ? Tr("Off") : FormatText(Tr("{percent} %"), {{"percent", std::to_string(value)}});
}

}  // namespace

void SettingsPanel::Register(TypeBuilder<SettingsPanel>& t) {
  t.Field("Canvas", &SettingsPanel::Canvas)
      .Field("MainPage", &SettingsPanel::MainPage)
      .Field("KeysPage", &SettingsPanel::KeysPage)
      .Field("MusicValue", &SettingsPanel::MusicValue)
      .Field("SoundValue", &SettingsPanel::SoundValue)
      .Field("LanguageValue", &SettingsPanel::LanguageValue)
      .Field("TextSizeValue", &SettingsPanel::TextSizeValue)
      .Field("PaletteValue", &SettingsPanel::PaletteValue)
      .Field("VibrationRow", &SettingsPanel::VibrationRow)
      .Field("VibrationValue", &SettingsPanel::VibrationValue)
      .Field("Note", &SettingsPanel::Note)
      .Field("KeyNames", &SettingsPanel::KeyNames)
      .Field("KeyValues", &SettingsPanel::KeyValues)
      .Field("reloadScene", &SettingsPanel::reloadScene)
      .Op("Open", &SettingsPanel::Open)
      .Op("Close", &SettingsPanel::Close)
      .Op("MusicDown", &SettingsPanel::MusicDown)
      .Op("MusicUp", &SettingsPanel::MusicUp)
      .Op("SoundDown", &SettingsPanel::SoundDown)
      .Op("SoundUp", &SettingsPanel::SoundUp)
      .Op("LanguageBack", &SettingsPanel::LanguageBack)
      .Op("LanguageNext", &SettingsPanel::LanguageNext)
      .Op("TextSizeNext", &SettingsPanel::TextSizeNext)
      .Op("PaletteNext", &SettingsPanel::PaletteNext)
      .Op("VibrationNext", &SettingsPanel::VibrationNext)
      .Op("ShowKeys", &SettingsPanel::ShowKeys)
      .Op("HideKeys", &SettingsPanel::HideKeys)
      .Op("ListenKey", &SettingsPanel::ListenKey)
      .Op("UsualKeys", &SettingsPanel::UsualKeys);
}

void SettingsPanel::Update() {
  if (listening_ < 0) return;
  const std::string& key = Input::GetKeyboardKeyDown();
  if (key.empty()) return;
  // Escape leaves the control on its key; a key no control may have is passed by.
  if (key != "Escape" && !BindKey(Engine::Get().GetSettings(), static_cast<Control>(listening_), key))
    return;
  listening_ = -1;
  Refresh();
}

void SettingsPanel::Open() {
  if (GameObject* canvas = Canvas.Get()) canvas->SetActive(true);
  ShowPage(false);
}

void SettingsPanel::Close() {
  listening_ = -1;
  if (GameObject* canvas = Canvas.Get()) canvas->SetActive(false);
}

void SettingsPanel::StepVolume(std::string_view key, int by) {
  SettingsStore& store = Engine::Get().GetSettings();
  store.SetInt(key, std::clamp(GetVolumePercent(store, key) + by, 0, 100));
  Refresh();
}

void SettingsPanel::MusicDown() { StepVolume(kMusicVolumeKey, -kVolumeStep); }
void SettingsPanel::MusicUp() { StepVolume(kMusicVolumeKey, kVolumeStep); }
void SettingsPanel::SoundDown() { StepVolume(kSoundVolumeKey, -kVolumeStep); }
void SettingsPanel::SoundUp() { StepVolume(kSoundVolumeKey, kVolumeStep); }

void SettingsPanel::StepLanguage(int by) {
  const auto& all = ShippedLanguages();
  const int count = static_cast<int>(all.size());
  int at = std::max(0, LanguageIndex(CurrentLanguage()));
  std::string error;
  // A language whose catalogue cannot be read is stepped over.
  for (int tries = 0; tries < count; ++tries) {
    at = ((at + by) % count + count) % count;
    if (SetLanguage(all[static_cast<size_t>(at)].code, error)) break;
    Engine::Get().LogWarning("the " + all[static_cast<size_t>(at)].code +
                             " texts could not be read: " + error);
  }
  StoreLanguage(Engine::Get().GetSettings(), CurrentLanguage());
  if (!reloadScene.empty()) {
    SceneManager::LoadScene(reloadScene);
    return;
  }
  // TRANSLATORS: under the language in the settings panel during play; one line of about 45 letters.
  Show(Note, Tr("The new language shows from the next screen on."));
  Refresh();
}

void SettingsPanel::LanguageBack() { StepLanguage(-1); }
void SettingsPanel::LanguageNext() { StepLanguage(1); }

void SettingsPanel::TextSizeNext() {
  SettingsStore& store = Engine::Get().GetSettings();
  const int now = GetTextSizePercent(store);
  store.SetInt(kTextSizeKey, now == 100 ? 125 : now == 125 ? 150 : 100);
  Refresh();
}

void SettingsPanel::PaletteNext() {
  SettingsStore& store = Engine::Get().GetSettings();
  store.SetInt(kPaletteKey, UsesSafePalette(store) ? 0 : 1);
  Refresh();
}

void SettingsPanel::VibrationNext() {
  Handheld::SetVibrationOn(!Handheld::IsVibrationOn());
  Refresh();
}

void SettingsPanel::ShowPage(bool keys) {
  listening_ = -1;
  if (GameObject* page = MainPage.Get()) page->SetActive(!keys);
  if (GameObject* page = KeysPage.Get()) page->SetActive(keys);
  Refresh();
}

void SettingsPanel::ShowKeys() { ShowPage(true); }
void SettingsPanel::HideKeys() { ShowPage(false); }

void SettingsPanel::ListenKey(int control) {
  if (control < 0 || control >= static_cast<int>(Controls().size())) {
    Engine::Get().LogWarning("SettingsPanel.ListenKey: no control " + std::to_string(control) +
                             " (0 to " + std::to_string(Controls().size() - 1) + ")");
    return;
  }
  listening_ = control;
  Refresh();
}

void SettingsPanel::UsualKeys() {
  listening_ = -1;
  ResetKeys(Engine::Get().GetSettings());
  Refresh();
}

void SettingsPanel::Refresh() {
  const SettingsStore& store = Engine::Get().GetSettings();
  Show(MusicValue, Percent(GetVolumePercent(store, kMusicVolumeKey)));
  Show(SoundValue, Percent(GetVolumePercent(store, kSoundVolumeKey)));
  const int language = LanguageIndex(CurrentLanguage());
  Show(LanguageValue, language >= 0 ? ShippedLanguages()[static_cast<size_t>(language)].name
                                    : CurrentLanguage());
  Show(TextSizeValue, FormatText(Tr("{percent} %"), {{"percent", std::to_string(GetTextSizePercent(store))}}));
  // TRANSLATORS: the settings panel's marker colours: the usual ones, about 20 letters fit.
  Show(PaletteValue, UsesSafePalette(store) ? Tr("Colour-blind safe") : Tr("Standard"));
  if (GameObject* row = VibrationRow.Get(); row && row->IsActiveSelf() != Handheld::CanVibrate())
    row->SetActive(Handheld::CanVibrate());
  // TRANSLATORS: the settings panel's vibration switch, turned on; about 20 letters fit.
  const std::string on = TrC("switch", "On");
  // TRANSLATORS: the settings panel's vibration switch, turned off; about 20 letters fit.
  const std::string off = TrC("switch", "Off");
  Show(VibrationValue, Handheld::IsVibrationOn() ? on : off);
  for (size_t i = 0; i < Controls().size(); ++i) {
    const auto control = static_cast<Control>(i);
    if (i < KeyNames.size()) Show(KeyNames[i], ControlLabel(control));
    if (i >= KeyValues.size()) continue;
    // TRANSLATORS: on a control's key button while it waits for the new key; about 12 letters fit.
    const std::string waiting = Tr("Press a key");
    Show(KeyValues[i], listening_ == static_cast<int>(i) ? waiting : std::string(BoundKey(store, control)));
  }
}

}  // namespace hearth
