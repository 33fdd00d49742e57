// The catalogues' part of `hearth check` (see LanguageReport.h).
#include "app/strings/LanguageReport.h"

#include <map>
#include <sstream>
#include <vector>

#include "engine/text/Catalogue.h"
#include "engine/text/Language.h"

namespace hearth {

namespace {

// Texts listed for each kind of problem before "and N more".
constexpr int kListed = 8;

// The first use stands for the text; an entry without uses shows "?".
std::string Where(const PoEntry& e) {
  return (e.refs.empty() ? std::string("?") : e.refs.front()) + ": \"" + e.msgid + "\"";
}

}  // namespace

// The English texts are gathered once and each shipped language is compared with that same list.
// Missing and fuzzy texts are only reported; the result counts unreadable catalogues and
// placeholder mismatches.
int ReportLanguages(const StringsOptions& options, const std::filesystem::path& poFolder,
                    std::ostream& out) {
  std::vector<PoEntry> texts;
  std::ostringstream ignored;
  if (!CollectPlayerStrings(options, texts, ignored)) return 0;  // the content check says why
  int errors = 0;
  for (const LanguageInfo& language : ShippedLanguages()) {
    if (language.code == "en") continue;
    const std::filesystem::path file = poFolder / (language.code + ".po");
    std::vector<PoEntry> translated;
    std::string error;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
      out << "language " << language.code << ": no catalogue (" << file.string() << "): all "
          << texts.size() << " texts show in English\n";
      // A language without a catalogue adds nothing to the error count, unlike a file that exists
      // but fails to parse.
      continue;
    }
    if (!ReadPo(file, translated, error)) {
      out << file.string() << ": " << error << "\n";
      ++errors;
      continue;
    }
    std::map<std::pair<std::string, std::string>, const PoEntry*> byText;
    // The map points into `translated`, so that vector must not change while the map is in use. If
    // a catalogue repeats a context and msgid, the later entry wins.
    for (const PoEntry& e : translated) byText[{e.context, e.msgid}] = &e;
    LanguageCounts counts;
    std::vector<std::string> missing, fuzzy, placeholders;
    for (const PoEntry& text : texts) {
      ++counts.texts;
      auto it = byText.find({text.context, text.msgid});
      const PoEntry* t = it == byText.end() ? nullptr : it->second;
      // The order of the tests puts a text in at most one group: a fuzzy entry with an empty
      // msgstr counts as missing, and a fuzzy one never has its placeholders compared.
      if (!t || t->msgstr.empty()) {
        ++counts.missing;
        missing.push_back(Where(text));
      } else if (t->fuzzy) {
        ++counts.fuzzy;
        fuzzy.push_back(Where(text));
      } else if (PlaceholdersOf(t->msgstr) != PlaceholdersOf(text.msgid)) {
        ++counts.placeholders;
        placeholders.push_back(Where(text) + " -> \"" + t->msgstr + "\"");
      }
    }
    out << "language " << language.code << " (" << language.name << "): " << counts.texts
        << " texts, " << counts.missing << " missing, " << counts.fuzzy << " fuzzy, "
        << counts.placeholders << " with placeholders unlike the English\n";
    auto list = [&out, &file](const char* what, const std::vector<std::string>& items) {
      for (size_t i = 0; i < items.size() && i < static_cast<size_t>(kListed); ++i)
        out << "  " << what << " in " << file.filename().string() << ": " << items[i] << "\n";
      // With 11 items, the loop above prints 8 and this line adds "... and 3 more".
      if (items.size() > static_cast<size_t>(kListed))
        out << "  ... and " << items.size() - kListed << " more " << what << "\n";
    };
    list("error: placeholders differ", placeholders);
    list("missing", missing);
    list("fuzzy", fuzzy);
    // Uses the full count, not the number of lines listed.
    errors += counts.placeholders;
  }
  return errors;
}

}  // namespace hearth
