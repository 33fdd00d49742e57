// Which language the game speaks: the shipped languages, the system's
// language on first start, the player's choice kept in the settings store
// after, and `--lang CODE` over both.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hearth {

class SettingsStore;

struct LanguageInfo {
  std::string code;  // "de", "pt_BR": the catalogue's file name
  std::string name;  // as its speakers write it: "Deutsch"
};

// English first, then the languages with catalogues, in the settings panel's order.
const std::vector<LanguageInfo>& ShippedLanguages();
// The index in ShippedLanguages, or -1.
int LanguageIndex(std::string_view code);

// The settings store's key for the player's choice: 1 + the index in
// ShippedLanguages; absent (0) while the player has not chosen.
inline constexpr std::string_view kLanguageKey = "Language";

// The shipped language a locale name asks for ("de_AT.UTF-8" and "de-AT" are
// German, "pt" and "pt_PT" Brazilian Portuguese), or "" for none.
std::string LanguageOfLocale(std::string_view locale);

// The system's language from LANGUAGE (a list, tried in order), LC_ALL,
// LC_MESSAGES and LANG, as gettext reads them; English when none is shipped.
// `env` reads one variable ("" when it is not set).
std::string SystemLanguage(const std::function<std::string(const char*)>& env);
std::string SystemLanguage();  // from the process's environment

// The language to start in: `asked` (the command line) when it names a
// shipped language, else the player's stored choice, else `system`.
std::string StartLanguage(const SettingsStore& store, std::string_view asked,
                          std::string_view system);

// Picks the start language (StartLanguage), reads its catalogue from
// `folder` and makes it current. A missing or broken catalogue is told to
// `warn` and the game speaks English. Returns the language in use.
std::string UseStartLanguage(const SettingsStore& store, std::string_view asked,
                             std::string_view system, const std::filesystem::path& folder,
                             const std::function<void(const std::string&)>& warn);

// Keeps the player's choice; false for a code not shipped.
bool StoreLanguage(SettingsStore& store, std::string_view code);

}  // namespace hearth
