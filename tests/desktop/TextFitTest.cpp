// Every text of every shipped language in the box it is shown in: laid out at
// the 1280 x 720 reference and on a phone's 844 x 390 it wraps or shrinks to
// fit, and every letter of it is in the UI's fonts.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>  // ImTextCharFromUtf8

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/strings/PoFile.h"
#include "desktop/UiLayout.h"
#include "desktop/UiRenderer.h"
#include "engine/assets/AssetFolders.h"
#include "engine/scenes/Content.h"
#include "engine/ui/Widgets.h"
#include "tests/desktop/DesktopTestSupport.h"
#include "tests/support/TestEngine.h"

namespace hearth::desktop {
namespace {

namespace fs = std::filesystem;

// English (no catalogue) and each po/LANG.po: English text -> what it shows.
std::map<std::string, std::map<std::string, std::string>> ShippedTranslations() {
  std::map<std::string, std::map<std::string, std::string>> out;
  out["en"];
  for (const auto& entry : fs::directory_iterator(HEARTH_SOURCE_DIR "/po")) {
    if (entry.path().extension() != ".po") continue;
    std::vector<PoEntry> entries;
    std::string error;
    EXPECT_TRUE(ReadPo(entry.path(), entries, error)) << entry.path() << ": " << error;
    auto& texts = out[entry.path().stem().string()];
    for (const PoEntry& e : entries)
      if (!e.fuzzy && !e.msgstr.empty() && e.context.empty()) texts[e.msgid] = e.msgstr;
  }
  return out;
}

class TextFit : public ::testing::Test {
 protected:
  void SetUp() override {
    ImGui::CreateContext();
    fonts_.Load(AssetFolders({HEARTH_SOURCE_DIR "/content", HEARTH_BUILD_ASSETS}),
                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_TRUE(ImGui::GetIO().Fonts->Build());
  }
  void TearDown() override { ImGui::DestroyContext(); }
  UiFonts fonts_;
};

TEST_F(TextFit, EveryTextOfEveryLanguageFitsItsBoxOnADesktopAndAPhone) {
  const auto languages = ShippedTranslations();
  test::TestEngineOptions options = WithoutSystems();
  options.content = HEARTH_SOURCE_DIR "/content";
  test::TestEngine engine(options);
  ContentLibrary& library = engine->GetContent();
  std::vector<std::string> seen;
  int laidOut = 0;
  for (const auto& [name, file] : library.GetBuildList().scenes) {
    if (std::find(seen.begin(), seen.end(), file) != seen.end()) continue;
    seen.push_back(file);
    ContentReport report;
    auto document = library.ReadScene(name, report);
    ASSERT_TRUE(document) << name;
    ASSERT_TRUE(engine->LoadSceneNow(name)) << name;
    for (const ContentText& t : ListPlayerTexts(*document)) {
      GameObject* shown = t.shownIn.empty() ? nullptr : engine->Find(t.shownIn);
      const Text* text = shown ? shown->GetComponent<Text>() : nullptr;
      if (!text) continue;  // shown by code somewhere else
      for (glm::vec2 window : {glm::vec2(1280, 720), glm::vec2(844, 390)}) {
        const SafeArea area = GetSafeArea(window, 0.0f);
        const UiRect box = PlaceObject(*shown, area);
        for (const auto& [language, texts] : languages) {
          auto it = texts.find(t.text);
          const std::string& said = it == texts.end() ? t.text : it->second;
          const TextLayout layout =
              LayOutText(fonts_, said, static_cast<float>(text->fontSize) * area.scale, box.Size());
          ++laidOut;
          EXPECT_TRUE(layout.fits)
              << language << " \"" << said << "\" overflows " << t.shownIn << " (" << t.file << ":"
              << t.line << "), a box of " << box.Size().x << " x " << box.Size().y << " at "
              << window.x << " x " << window.y << ": it needs " << layout.size.x << " x "
              << layout.size.y << " at the smallest size, " << layout.pixels << " px";
        }
      }
    }
  }
  EXPECT_GT(laidOut, 300);  // the talks, objectives, labels and panels were all found
}

TEST_F(TextFit, LongWordsShrinkRatherThanBreak) {
  const glm::vec2 box{150, 40};
  // One German word a little too wide for the box at 30 px: set smaller, whole.
  const TextLayout word = LayOutText(fonts_, "Einstellungen", 30, box);
  EXPECT_LT(word.pixels, 30.0f);
  EXPECT_GE(word.pixels, 30.0f * kSmallestTextShare);
  EXPECT_EQ(word.lines.size(), 1u);
  EXPECT_TRUE(word.fits);
  const TextLayout fits = LayOutText(fonts_, "Spielen", 30, box);
  EXPECT_EQ(fits.pixels, 30.0f);
  EXPECT_TRUE(fits.fits);
  // Nothing can make a page of text fit a button: told, not hidden.
  std::string page(600, 'x');
  for (size_t i = 5; i < page.size(); i += 6) page[i] = ' ';
  EXPECT_FALSE(LayOutText(fonts_, page, 30, box).fits);
}

TEST_F(TextFit, EveryLetterOfEveryLanguageIsInTheFonts) {
  for (const auto& [language, texts] : ShippedTranslations())
    for (const auto& [english, said] : texts)
      for (size_t i = 0; i < said.size();) {
        unsigned int c = 0;
        const int n = ImTextCharFromUtf8(&c, said.c_str() + i, said.c_str() + said.size());
        ASSERT_GT(n, 0);
        i += static_cast<size_t>(n);
        if (c == ' ' || c == '\n') continue;
        for (float pixels : {15.0f, 30.0f})  // the regular and the bold weight
          EXPECT_NE(fonts_.Pick(pixels)->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
              << language << ": U+" << std::hex << c << " of \"" << said << "\" is in no UI font";
      }
}

}  // namespace
}  // namespace hearth::desktop
