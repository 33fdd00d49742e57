// The strings step: every player text of a fixture game found with its
// file:line and a translator's comment, from content, code and the page.
#include "app/strings/PlayerStrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/strings/LanguageReport.h"
#include "app/strings/PoFile.h"

namespace hearth {
namespace {

// Text and context must both match, so "Brake" with the context "pedal" is not found by its text
// alone. The pointer leads into `entries` and holds only while that vector is unchanged; nullptr
// means no such entry.
const PoEntry* Find(const std::vector<PoEntry>& entries, const std::string& text,
                    const std::string& context = {}) {
  auto it = std::find_if(entries.begin(), entries.end(), [&](const PoEntry& e) {
    return e.msgid == text && e.context == context;
  });
  return it == entries.end() ? nullptr : &*it;
}

// Looks for `words` as a part of any one comment, so the cases below need to quote only a piece of
// it.
bool Mentions(const PoEntry& e, const std::string& words) {
  return std::any_of(e.comments.begin(), e.comments.end(),
                     [&](const std::string& c) { return c.find(words) != std::string::npos; });
}

TEST(Strings, FindsAFixtureGamesTextsWithTheirReferencesAndComments) {
  StringsOptions options{.content = HEARTH_FIXTURES "/strings/content",
                         .source = HEARTH_FIXTURES "/strings/source"};
  std::vector<PoEntry> entries;
  std::ostringstream err;
  ASSERT_TRUE(CollectPlayerStrings(options, entries, err)) << err.str();
  struct Case {
    const char* text;
    const char* context;
    const char* ref;
    const char* comment;
  };
  // Content files are named from the content folder; the folder two names share is read once.
  const std::string scene = "../content/scenes/Menu.yaml:";
  // A `ref` that is a bare number is a line of the menu scene; one with a colon is complete
  // already. An empty `comment` leaves the entry's comments unchecked.
  const Case cases[] = {
      {"Play", "", "10", "Box 300x80 px at font 30"},
      {"Exit", "", "14", "(/Canvas/Exit, Text.text)"},
      {"Credits", "", "18", "Text on screen"},
      {"Walk: W A S D or the joystick", "", "26", "A tutorial page's line"},
      {"Paused", "", "scripts/Sample.cpp:5", "the pause panel's title, one short word."},
      {"Brake", "pedal", "scripts/Sample.cpp:6", ""},
      {"Not a \"quote\" issue", "", "scripts/Sample.cpp:7", ""},
      {"Loading Hearth…", "", "web/index.html:1", ""},
      {"Hearth stopped: {what}", "", "web/index.html:3", ""},
  };
  for (const Case& c : cases) {
    const PoEntry* e = Find(entries, c.text, c.context);
    ASSERT_NE(e, nullptr) << c.text;
    // "10" becomes "../content/scenes/Menu.yaml:10", while "web/index.html:1" is kept as it is.
    const std::string ref = std::string(c.ref).find(':') == std::string::npos ? scene + c.ref : c.ref;
    // The whole list is compared, not searched: a text collected twice from the same place would
    // carry a second reference and fail here.
    EXPECT_EQ(e->refs, std::vector<std::string>{ref}) << c.text;
    if (*c.comment) {
      EXPECT_TRUE(Mentions(*e, c.comment)) << c.text << ": " << e->comments.front();
    }
  }
  EXPECT_EQ(Find(entries, "12"), nullptr) << "numbers need no translation";
  // With each case found above, an equal count means nothing else was collected, so a new text in
  // the fixture needs a new case here.
  EXPECT_EQ(entries.size(), std::size(cases));
}

TEST(Strings, TheTemplateReadsBackAsItWasWritten) {
  // The entries differ in what could be lost on the way: several references, a context, and a line
  // break, quotes and a backslash that have to be escaped and restored.
  std::vector<PoEntry> written = {
      {.msgid = "Play", .comments = {"A button's label."}, .refs = {"a.yaml:3", "b.yaml:9"}},
      {.context = "pedal", .msgid = "Brake", .refs = {"Dashboard.cpp:4"}},
      {.msgid = "Two\nlines with \"quotes\" and a \\ sign", .refs = {"c.yaml:1"}},
  };
  std::vector<PoEntry> read;
  std::string error;
  ASSERT_TRUE(ParsePo(WritePot(written), read, error)) << error;
  // Fatal, because the loop below pairs the two lists by index.
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].msgid, written[i].msgid);
    EXPECT_EQ(read[i].context, written[i].context);
    EXPECT_EQ(read[i].refs, written[i].refs);
    EXPECT_EQ(read[i].comments, written[i].comments);
    // A template carries no translations, so each one reads back as empty.
    EXPECT_TRUE(read[i].msgstr.empty());
  }
}

TEST(Strings, ATranslationsFuzzyFlagAndBadTextAreRead) {
  std::vector<PoEntry> read;
  std::string error;
  // Four entries go in: the header with its empty msgid, a fuzzy "Play", an untranslated "Exit"
  // and an obsolete one marked "#~". Only the middle two should come out, in that order.
  ASSERT_TRUE(ParsePo("msgid \"\"\nmsgstr \"Language: de\\n\"\n\n#, fuzzy\nmsgid \"Play\"\n"
                      "msgstr \"Spielen\"\n\nmsgid \"Exit\"\nmsgstr \"\"\n\n#~ msgid \"Old\"\n"
                      "#~ msgstr \"Alt\"\n",
                      read, error))
      << error;
  ASSERT_EQ(read.size(), 2u) << "the header and the obsolete entry are left out";
  EXPECT_TRUE(read[0].fuzzy);
  EXPECT_EQ(read[0].msgstr, "Spielen");
  EXPECT_FALSE(read[1].fuzzy);
  // The first line lacks its closing quote; parsing must fail and name that line, not the sound
  // one after it.
  EXPECT_FALSE(ParsePo("msgid \"Play\nmsgstr \"x\"\n", read, error));
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

TEST(LanguageReport, CountsMissingFuzzyAndUnlikePlaceholdersLanguageByLanguage) {
  StringsOptions options{.content = HEARTH_FIXTURES "/strings/content",
                         .source = HEARTH_FIXTURES "/strings/source"};
  std::ostringstream out;
  // The fixture's de.po: Play, the tutorial line and the pedal translated,
  // Credits fuzzy, a placeholder renamed, the rest missing; no other language has a file.
  EXPECT_EQ(ReportLanguages(options, HEARTH_FIXTURES "/strings", out), 1) << out.str();
  const std::string report = out.str();
  EXPECT_NE(report.find("language de (Deutsch): 9 texts, 4 missing, 1 fuzzy, 1 with placeholders"),
            std::string::npos)
      << report;
  // Placeholders are compared by name: {what} turned into {was} is an error although both texts
  // have exactly one.
  EXPECT_NE(report.find("error: placeholders differ in de.po: web/index.html:3: \"Hearth stopped: "
                        "{what}\" -> \"Hearth ist stehen geblieben: {was}\""),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("missing in de.po: ../content/scenes/Menu.yaml:14: \"Exit\""), std::string::npos)
      << report;
  EXPECT_NE(report.find("fuzzy in de.po: ../content/scenes/Menu.yaml:18: \"Credits\""), std::string::npos)
      << report;
  EXPECT_NE(report.find("language pl: no catalogue"), std::string::npos) << report;
}

TEST(LanguageReport, EveryShippedLanguageIsCompleteOnTheShippedContent) {
  StringsOptions options{.content = HEARTH_SOURCE_DIR "/content", .source = HEARTH_SOURCE_DIR};
  std::ostringstream out;
  EXPECT_EQ(ReportLanguages(options, HEARTH_SOURCE_DIR "/po", out), 0) << out.str();
  // The opening bracket matters: a language with a catalogue is reported as "language de
  // (Deutsch)", one without as "language pl: no catalogue", so the bare code would match both.
  for (const char* language : {"de", "fr", "es", "it", "pt_BR", "pl", "tr"})
    EXPECT_NE(out.str().find(std::string("language ") + language + " ("), std::string::npos)
        << language << " has no catalogue:\n" << out.str();
  // The "in" keeps this from matching the summary line, where the word is followed by a comma, as
  // in "4 missing, 1 fuzzy".
  EXPECT_EQ(out.str().find("missing in"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("fuzzy in"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace hearth
