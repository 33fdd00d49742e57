// The settings panel in the main menu: each change kept in the store under a
// key of its own at once, the language shown at once in the menu, a control
// given the next key pressed, the vibration switch where the device can buzz
// (in every shipped language).
#include "scripts/frontend/SettingsPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/strings/PoFile.h"
#include "engine/audio/PlayerVolumes.h"
#include "engine/input/KeyBindings.h"
#include "engine/services/Handheld.h"
#include "engine/settings/PlayerSettings.h"
#include "engine/text/Catalogue.h"
#include "engine/text/Language.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

// Drives the panel as a player would, by clicks on widget paths, and reads back both the labels
// shown and the values stored. Each test gets a new engine with the main menu loaded and one frame
// run.
class SettingsPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
    engine.Frame();
  }
  // The language is set through a free function and not through the engine, so it would outlast
  // this test's engine. Going back to English keeps the labels that other tests compare, such as
  // "Off", as they expect.
  void TearDown() override {
    std::string error;
    SetLanguage("en", error);
  }
  SettingsPanel& Panel() { return engine.Comp<SettingsPanel>("/Settings"); }
  std::string Shown(const std::string& path) { return engine.Comp<Text>(path).GetText(); }
  // A queued click is handled during a frame, so one is run here and callers can check the result
  // straight away.
  void Click(const std::string& path) {
    engine->GetInput().QueueClick(path);
    engine.Frame();
  }
  test::TestEngine engine{{.content = HEARTH_SOURCE_DIR "/content", .systems = false}};
};

// Ends in a slash, so a row's name can be added directly. Callers wrap it in std::string first,
// because two plain C strings cannot be joined with +.
constexpr const char* kMain = "/Settings/SettingsCanvas/Panel/MainPage/";

TEST_F(SettingsPanelTest, VolumesTextSizeAndColoursAreKeptUnderKeysOfTheirOwn) {
  Click("/MainCanvas/SettingsButton");
  ASSERT_TRUE(engine.Obj("/Settings/SettingsCanvas").IsActiveSelf());
  EXPECT_EQ(Shown(std::string(kMain) + "Music/Value"), "100 %");
  for (int i = 0; i < 11; ++i) Click(std::string(kMain) + "Music/Down");  // one more than needed
  EXPECT_EQ(Shown(std::string(kMain) + "Music/Value"), "Off");
  // The fallback of -1 tells a stored 0 from a key that was never written; with a fallback of 0
  // this check would pass even if nothing had been saved.
  EXPECT_EQ(engine->GetSettings().GetInt(kMusicVolumeKey, -1), 0);
  // Down and Up bring the volume back to 100, and the second Up tries to go beyond it. The Down
  // also makes sure the key gets written.
  Click(std::string(kMain) + "Sound/Down");
  Click(std::string(kMain) + "Sound/Up");
  Click(std::string(kMain) + "Sound/Up");
  EXPECT_EQ(engine->GetSettings().GetInt(kSoundVolumeKey, -1), 100) << "never above 100 %";
  // The button has no way back, only round: two steps lead from 100 to 150, and the third returns
  // to 100.
  Click(std::string(kMain) + "TextSize/Step");
  Click(std::string(kMain) + "TextSize/Step");
  EXPECT_EQ(GetTextSizePercent(engine->GetSettings()), 150);
  EXPECT_EQ(Shown(std::string(kMain) + "TextSize/Step/Label"), "150 %");
  Click(std::string(kMain) + "TextSize/Step");
  EXPECT_EQ(GetTextSizePercent(engine->GetSettings()), 100) << "round again";
  Click(std::string(kMain) + "Palette/Step");
  EXPECT_TRUE(UsesSafePalette(engine->GetSettings()));
  EXPECT_EQ(Shown(std::string(kMain) + "Palette/Step/Label"), "Colour-blind safe");
  // None of the game's own keys moved.
  for (const char* key : {"Level", "SavedLevel", "C_Num", "Unlocked", "Unlocked1"})
    EXPECT_FALSE(engine->GetSettings().HasKey(key)) << key;
  Click(std::string(kMain) + "Close");
  EXPECT_FALSE(engine.Obj("/Settings/SettingsCanvas").IsActiveSelf());
}

TEST_F(SettingsPanelTest, AControlTakesTheNextKeyPressedAndEscapeKeepsTheOld) {
  Click("/MainCanvas/SettingsButton");
  Click(std::string(kMain) + "Keys");
  const std::string keys = "/Settings/SettingsCanvas/Panel/KeysPage/";
  EXPECT_EQ(Shown(keys + "Forward/Key/Label"), "W");
  Click(keys + "Forward/Key");
  EXPECT_EQ(Shown(keys + "Forward/Key/Label"), "Press a key");
  // Given as a keyboard key by name, since the panel is waiting for whichever key comes next. The
  // label and the stored binding are checked separately, as either could change without the other.
  engine->GetInput().NoteKeyboardKeyDown("I");
  engine.Frame();
  engine.Frame();
  EXPECT_EQ(Shown(keys + "Forward/Key/Label"), "I");
  EXPECT_EQ(BoundKey(engine->GetSettings(), Control::Control_Forward), "I");
  Click(keys + "Jump/Key");
  // While a control is listening, Escape calls the listening off: Jump keeps Space, and -1 means
  // that no control is waiting any more.
  engine->GetInput().NoteKeyboardKeyDown("Escape");
  engine.Frame();
  engine.Frame();
  EXPECT_EQ(Shown(keys + "Jump/Key/Label"), "Space");
  EXPECT_EQ(Panel().GetListening(), -1);
  Click(keys + "Usual");
  EXPECT_EQ(Shown(keys + "Forward/Key/Label"), "W");
}

TEST_F(SettingsPanelTest, ANewLanguageIsKeptAndTheMenuShowsItAtOnce) {
  SetCatalogueFolder(HEARTH_TEST_CATALOGUES);  // German only: the others are stepped over
  Click("/MainCanvas/SettingsButton");
  Click(std::string(kMain) + "Language/Up");
  engine.Frame();  // the menu loads again
  EXPECT_EQ(CurrentLanguage(), "de");
  // Asks again from the settings alone, with "en" as the last argument, so "de" can only come from
  // the stored choice.
  EXPECT_EQ(StartLanguage(engine->GetSettings(), "", "en"), "de") << "kept for the next start";
  EXPECT_EQ(Shown("/MainCanvas/Buttons/Play/Label"), "Spielen");
}

TEST_F(SettingsPanelTest, TheVibrationSwitchShowsWhereTheDeviceCanBuzzAndTurnsTheBuzzOff) {
  const std::string row = std::string(kMain) + "Vibration";
  Click("/MainCanvas/SettingsButton");
  EXPECT_FALSE(engine.Obj(row).IsActiveSelf()) << "no switch for a buzz the device does not have";
  Click(std::string(kMain) + "Close");

  std::vector<int> buzzes;
  // Setting this hook is what makes the device count as able to buzz. It is set while the panel is
  // closed, and the panel is then opened again to show the row. Each buzz is recorded by its
  // length.
  engine->GetHooks().vibrate = [&buzzes](int milliseconds) { buzzes.push_back(milliseconds); };
  Click("/MainCanvas/SettingsButton");
  ASSERT_TRUE(engine.Obj(row).IsActiveInHierarchy());
  EXPECT_EQ(Shown(row + "/Step/Label"), "On") << "on while the setting is absent";
  Click(row + "/Step");
  EXPECT_EQ(Shown(row + "/Step/Label"), "Off");
  EXPECT_EQ(engine->GetSettings().GetInt(Handheld::kSetting, -1), 0);
  // Called directly, past the panel, to show that the stored 0 silences the buzz itself and not
  // just the label. The same call after switching back on gives exactly one buzz.
  Handheld::Vibrate();
  EXPECT_TRUE(buzzes.empty());
  Click(row + "/Step");
  EXPECT_EQ(Shown(row + "/Step/Label"), "On");
  EXPECT_EQ(engine->GetSettings().GetInt(Handheld::kSetting, -1), 1);
  Handheld::Vibrate();
  EXPECT_EQ(buzzes, std::vector<int>{Handheld::kBuzzMilliseconds});
}

// Each po/LANG.po as the build compiled it: the switch's name and both its
// words are that catalogue's own.
TEST_F(SettingsPanelTest, TheVibrationSwitchSpeaksEveryShippedLanguage) {
  // The catalogue folder is shared beyond this engine, so the present one is remembered here and
  // put back at the end.
  const std::filesystem::path folder = GetCatalogueFolder();
  SetCatalogueFolder(HEARTH_BUILD_ASSETS "/locale");
  // An empty hook is enough: the row only needs a device that can buzz, and no buzz is counted
  // here.
  engine->GetHooks().vibrate = [](int) {};
  const std::string row = std::string(kMain) + "Vibration";
  int languages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(HEARTH_SOURCE_DIR "/po")) {
    if (entry.path().extension() != ".po") continue;
    const std::string code = entry.path().stem().string();
    SCOPED_TRACE(code);
    std::vector<PoEntry> entries;
    std::string error;
    ASSERT_TRUE(ReadPo(entry.path(), entries, error)) << error;
    // Finds a translation by context and English text together, since "On" and "Off" are kept
    // under the "switch" context while "Vibration" has none. Fuzzy entries are passed over, and a
    // word not found comes back empty, which the check below turns into a failure naming the
    // language.
    auto said = [&entries](std::string_view context, std::string_view english) {
      for (const PoEntry& e : entries)
        if (e.context == context && e.msgid == english && !e.fuzzy) return e.msgstr;
      return std::string();
    };
    const std::string name = said("", "Vibration"), on = said("switch", "On"), off = said("switch", "Off");
    ASSERT_FALSE(name.empty() || on.empty() || off.empty()) << "the catalogue lacks the switch's words";
    EXPECT_NE(on, off);
    // The language is set before the scene is loaded, so the menu and its panel are built with the
    // new words.
    ASSERT_TRUE(SetLanguage(code, error)) << error;
    ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
    engine.Frame();
    // The previous language's pass ended with the switch off in the same settings, so it is turned
    // on again for the "On" label to be seen first.
    engine->GetSettings().SetInt(Handheld::kSetting, 1);
    Click("/MainCanvas/SettingsButton");
    EXPECT_EQ(Shown(row + "/Label"), name);
    EXPECT_EQ(Shown(row + "/Step/Label"), on);
    Click(row + "/Step");
    EXPECT_EQ(Shown(row + "/Step/Label"), off);
    ++languages;
  }
  // Guards against a pass over an empty or wrong folder, where the loop would check nothing.
  EXPECT_GE(languages, 7);
  SetCatalogueFolder(folder);
}

}  // namespace
}  // namespace hearth
