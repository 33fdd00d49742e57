// The shipped languages and how the game picks one (see Language.h).
#include "engine/text/Language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/settings/SettingsStore.h"
#include "engine/text/Catalogue.h"

namespace hearth {

// Decides which shipped language the game starts in and puts its catalogue into use.
// UseStartLanguage asks StartLanguage for a code, trying the caller's request, then the stored
// choice, then the system's language, then English. SystemLanguage derives a shipped code from the
// environment through LanguageOfLocale. The stored choice is a position in this list plus one, so
// reordering or removing entries changes what existing saves mean; new languages belong at the
// end.
const std::vector<LanguageInfo>& ShippedLanguages() {
  static const std::vector<LanguageInfo> languages = {
      {"en", "English"},  {"de", "Deutsch"}, {"fr", "Français"},
      {"es", "Español"},  {"it", "Italiano"}, {"pt_BR", "Português (Brasil)"},
      {"pl", "Polski"},   {"tr", "Türkçe"},
  };
  return languages;
}

// The match is exact, case included: "pt_BR" is found, "pt_br" is not.
int LanguageIndex(std::string_view code) {
  const auto& all = ShippedLanguages();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].code == code) return static_cast<int>(i);
  return -1;
}

std::string LanguageOfLocale(std::string_view locale) {
  // Language, then territory; the encoding and modifier are not ours to read.
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::string language, territory;
  size_t cut = locale.find_first_of("_-");
  // Case is evened out to the list's spelling, so "PT-br" becomes "pt" and "BR" and matches
  // "pt_BR". "de_AT" has no entry of its own and falls back to "de".
  for (char c : locale.substr(0, cut)) language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (cut != std::string_view::npos)
    for (char c : locale.substr(cut + 1)) territory += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (language.empty() || language == "c" || language == "posix") return {};
  if (!territory.empty() && LanguageIndex(language + "_" + territory) >= 0)
    return language + "_" + territory;
  if (LanguageIndex(language) >= 0) return language;
  // One Portuguese is shipped: the Brazilian one serves every Portuguese reader.
  if (language == "pt") return "pt_BR";
  return {};
}

std::string SystemLanguage(const std::function<std::string(const char*)>& env) {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = env(name);
    // The first variable that is set decides, even if its language is not shipped; later ones are
    // not consulted.
    if (!locale.empty()) break;
  }
  // gettext leaves LANGUAGE aside when the locale is plainly "C".
  if (locale != "C" && locale != "POSIX") {
    std::string list = env("LANGUAGE");
    size_t start = 0;
    // LANGUAGE is a colon-separated list in order of preference: "sv:fr" skips "sv", which is not
    // shipped, and returns "fr". On the last item end is the list's size, so start moves past it
    // and the loop stops.
    while (start <= list.size()) {
      size_t end = std::min(list.find(':', start), list.size());
      std::string found = LanguageOfLocale(std::string_view(list).substr(start, end - start));
      if (!found.empty()) return found;
      start = end + 1;
    }
  }
  std::string found = LanguageOfLocale(locale);
  return found.empty() ? "en" : found;
}

std::string SystemLanguage() {
  return SystemLanguage([](const char* name) {
    const char* v = std::getenv(name);
    // Building a std::string from a null pointer is undefined, so an unset variable becomes an
    // empty one.
    return std::string(v ? v : "");
  });
}

std::string StartLanguage(const SettingsStore& store, std::string_view asked,
                          std::string_view system) {
  if (LanguageIndex(asked) >= 0) return std::string(asked);
  int stored = store.GetInt(kLanguageKey);
  const auto& all = ShippedLanguages();
  // An absent key reads 0, which is why stored numbers start at 1: 2 means all[1], "de". A number
  // outside the list is passed over.
  if (stored >= 1 && stored <= static_cast<int>(all.size())) return all[stored - 1].code;
  if (LanguageIndex(system) >= 0) return std::string(system);
  return "en";
}

std::string UseStartLanguage(const SettingsStore& store, std::string_view asked,
                             std::string_view system, const std::filesystem::path& folder,
                             const std::function<void(const std::string&)>& warn) {
  // Must come before SetLanguage, which looks for the catalogue in this folder.
  SetCatalogueFolder(folder);
  std::string code = StartLanguage(store, asked, system);
  std::string error;
  if (!SetLanguage(code, error)) {
    warn("the " + code + " texts could not be read (" + error + "); playing in English");
    // English needs no file, so this cannot fail. The stored choice is left alone, and the next
    // start tries it again.
    SetLanguage("en", error);
    return "en";
  }
  return code;
}

bool StoreLanguage(SettingsStore& store, std::string_view code) {
  int index = LanguageIndex(code);
  if (index < 0) return false;
  store.SetInt(kLanguageKey, index + 1);
  return true;
}

}  // namespace hearth
