// The player's language: compiled catalogues, the per-text fallback to
// English, placeholders, and which language the game starts in.
#include "engine/text/Catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "engine/settings/SettingsStore.h"
#include "engine/text/Language.h"
#include "engine/ui/Widgets.h"
#include "scripts/dialogue/T_Text.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

// The fixture catalogue (tests/fixtures/strings/de.po) compiled by msgfmt.
class Catalogues : public ::testing::Test {
 protected:
  void SetUp() override { SetCatalogueFolder(HEARTH_TEST_CATALOGUES); }
  // The current language belongs to the process and not to a test, so it is put back to English;
  // otherwise German would leak into whichever test runs next.
  void TearDown() override {
    std::string error;
    SetLanguage("en", error);
  }
};

TEST_F(Catalogues, ATextMissingOrFuzzyInTheCatalogueShowsInEnglishTheRestTranslated) {
  std::string error;
  ASSERT_TRUE(SetLanguage("de", error)) << error;
  // The language is set before the scene is loaded, because the texts checked below are translated
  // as the scene loads.
  test::TestEngine engine({.content = HEARTH_FIXTURES "/strings/content", .systems = false});
  ASSERT_TRUE(engine->LoadSceneNow("Menu"));
  EXPECT_EQ(engine.Comp<Text>("/Canvas/Play").GetText(), "Spielen");
  EXPECT_EQ(engine.Comp<Text>("/Canvas/Exit").GetText(), "Exit") << "missing: English";
  EXPECT_EQ(engine.Comp<Text>("/Canvas/Credits").GetText(), "Credits") << "fuzzy: English";
  EXPECT_EQ(engine.Comp<Text>("/Canvas/Number").GetText(), "12");
  EXPECT_EQ(engine.Comp<T_Text>("/Canvas/Line").Statement, "Gehen: W A S D oder der Joystick")
      << "a script's text field is translated before the script types it";
  // One English text with two meanings: the context picks.
  EXPECT_EQ(TrC("pedal", "Brake"), "Bremse");
  EXPECT_EQ(Tr("Brake"), "Bremsen");
  // No entry has this context, and the plain entry for Play (Spielen) is not used in its place:
  // the English text comes back.
  EXPECT_EQ(TrC("other", "Play"), "Play");

  ASSERT_TRUE(SetLanguage("en", error));
  // The scene is loaded again so that its texts are made anew in English.
  ASSERT_TRUE(engine->LoadSceneNow("Menu"));
  EXPECT_EQ(engine.Comp<Text>("/Canvas/Play").GetText(), "Play");
}

TEST_F(Catalogues, BrokenOrMissingCataloguesAreRefusedAndTheLanguageStays) {
  std::string error;
  EXPECT_FALSE(SetLanguage("pl", error));  // the fixture folder has no pl.mo
  EXPECT_NE(error.find("pl.mo"), std::string::npos) << error;
  EXPECT_EQ(CurrentLanguage(), "en");
  // Packs each word lowest byte first, whatever the byte order of the host: 28 becomes the bytes
  // 1c 00 00 00.
  auto le = [](std::initializer_list<uint32_t> words) {
    std::string bytes;
    for (uint32_t w : words)
      for (int i = 0; i < 4; ++i) bytes += static_cast<char>((w >> (8 * i)) & 0xff);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The last case has a full .mo header of seven words, 28 bytes, announcing one text with its
  // tables at 28 and 36. Each table entry is a length and an offset, here 5 and 1000, while the
  // data ends at byte 44, so offsets must be checked against the size before anything is read. The
  // case before it stops after 12 bytes, ahead of the table offsets.
  const Case cases[] = {
      {"empty", ""},
      {"not a catalogue", "msgid \"Play\"\nmsgstr \"Spielen\"\n"},
      {"header cut short", le({0x950412de, 0, 1})},
      {"an entry past the end", le({0x950412de, 0, 1, 28, 36, 0, 0, 5, 1000, 5, 1000})},
  };
  for (const Case& c : cases) {
    Catalogue catalogue;
    std::string why;
    EXPECT_FALSE(catalogue.Parse(c.bytes, why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_EQ(catalogue.Size(), 0u) << c.what;
  }
}

TEST(Placeholders, AreFilledByNameAndListedForTheCheck) {
  EXPECT_EQ(FormatText("Network {network} banner · {label}", {{"label", "menu"}, {"network", "A"}}),
            "Network A banner · menu");
  EXPECT_EQ(FormatText("{unknown} stays, {", {}), "{unknown} stays, {");
  // The list is sorted and keeps repeats, so two texts that use the same placeholders in another
  // order give equal lists, while one that drops a repeat does not.
  EXPECT_EQ(PlaceholdersOf("{b} and {a} and {b}"), (std::vector<std::string>{"{a}", "{b}", "{b}"}));
  EXPECT_TRUE(PlaceholdersOf("no braces").empty());
}

TEST(Languages, TheSystemsLanguageIsReadAsGettextReadsIt) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* expected;
  };
  // LC_ALL goes before LC_MESSAGES, and that before LANG. LANGUAGE is a list tried from the left:
  // nl and sv are passed over, then fr_CA gives fr. The region is dropped unless the shipped code
  // has one, as pt_BR does.
  const Case cases[] = {
      {{}, "en"},
      {{{"LANG", "de_DE.UTF-8"}}, "de"},
      {{{"LANG", "pt_BR.UTF-8"}}, "pt_BR"},
      {{{"LANG", "pt_PT.UTF-8"}}, "pt_BR"},  // the one Portuguese shipped
      {{{"LANG", "tr_TR"}, {"LC_MESSAGES", "pl_PL.UTF-8"}}, "pl"},
      {{{"LANG", "fr_FR"}, {"LC_MESSAGES", "pl_PL"}, {"LC_ALL", "it_IT.UTF-8"}}, "it"},
      {{{"LANG", "es_ES"}, {"LANGUAGE", "nl:sv:fr_CA:de"}}, "fr"},  // the list's first shipped
      {{{"LANG", "C"}, {"LANGUAGE", "de"}}, "en"},  // a plain C locale leaves LANGUAGE aside
      {{{"LANG", "ja_JP.UTF-8"}}, "en"},
      {{{"LANG", "es-MX"}}, "es"},  // a browser's form
  };
  for (const Case& c : cases) {
    // The variables come from the case and not from the real environment, so the result does not
    // depend on the machine. An unset variable reads as an empty string.
    std::string got = SystemLanguage([&](const char* name) {
      auto it = c.env.find(name);
      return it == c.env.end() ? std::string() : it->second;
    });
    EXPECT_EQ(got, c.expected) << (c.env.empty() ? "no variables" : c.env.begin()->second);
  }
}

TEST(Languages, TheSystemsOnFirstStartThePlayersChoiceAfterAndTheCommandLineOverBoth) {
  SettingsStore store;
  EXPECT_EQ(StartLanguage(store, "", "de"), "de") << "first start: the system's";
  ASSERT_TRUE(StoreLanguage(store, "pl"));
  EXPECT_EQ(StartLanguage(store, "", "de"), "pl") << "then the player's choice";
  EXPECT_EQ(StartLanguage(store, "tr", "de"), "tr") << "--lang wins";
  EXPECT_EQ(StartLanguage(store, "xx", "de"), "pl") << "an unknown code is passed by";
  EXPECT_FALSE(StoreLanguage(store, "xx"));
  // The choice is stored as an integer, and 99 matches no language, so the lookup goes on to the
  // system's.
  store.SetInt(kLanguageKey, 99);
  EXPECT_EQ(StartLanguage(store, "", "fr"), "fr") << "a damaged choice: the system's again";
}

TEST_F(Catalogues, AStartLanguageWithoutACatalogueIsToldAndTheGameSpeaksEnglish) {
  SettingsStore store;
  std::string told;
  // The code pl is a known language, but the fixture folder has no pl.mo. The result is the
  // language really in use, not the one asked for.
  EXPECT_EQ(UseStartLanguage(store, "", "pl", HEARTH_TEST_CATALOGUES,
                             [&](const std::string& w) { told = w; }),
            "en");
  EXPECT_NE(told.find("pl"), std::string::npos) << told;
  EXPECT_EQ(UseStartLanguage(store, "", "de", HEARTH_TEST_CATALOGUES, [](const std::string&) {}),
            "de");
  // UseStartLanguage also makes the language current, besides returning its code.
  EXPECT_EQ(Tr("Play"), "Spielen");
}

}  // namespace
}  // namespace hearth
