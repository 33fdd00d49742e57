// The player's language: compiled gettext catalogues (LANG.mo, made from
// po/LANG.po at build time) and the one look-up every player-facing text
// goes through. The English text is the key; a context tells apart one
// English text with two meanings. A text the catalogue lacks (missing,
// fuzzy or empty in the .po) shows in English, text by text.
//
//   label->SetText(Tr("Pause"));
//   // TRANSLATORS: the driving pedal; 6 letters fit.
//   DrawPedal(..., TrC("pedal", "Brake"));
//
// The strings step (`hearth strings`) finds Tr("...") and TrC("...", "...")
// in the code with the comment above them, so both take string literals.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hearth {

// [SECTION] Catalogues
class Catalogue {
 public:
  // Reads a .mo file; false (and an empty catalogue) with the reason in
  // `error` when it cannot be read or is not a catalogue.
  bool Load(const std::filesystem::path& file, std::string& error);
  // Reads catalogue bytes already in memory (the same checks as Load).
  bool Parse(std::string_view bytes, std::string& error);

  // The translation of `english` (under `context` when one is given), or
  // nullptr when the catalogue has none.
  const std::string* Find(std::string_view english, std::string_view context = {}) const;
  size_t Size() const { return texts_.size(); }

 private:
  std::map<std::string, std::string, std::less<>> texts_;  // "context\x04english" or "english"
};

// [SECTION] The current language
// English (no catalogue) until SetLanguage picks another.
std::string Tr(std::string_view english);
std::string TrC(std::string_view context, std::string_view english);

// Where the compiled catalogues are (the build's assets/locale).
void SetCatalogueFolder(std::filesystem::path folder);
const std::filesystem::path& GetCatalogueFolder();
// Loads CODE.mo from the catalogue folder ("en" needs none). False with the
// reason in `error` when the file is missing or broken; the language stays
// as it was.
bool SetLanguage(std::string_view code, std::string& error);
const std::string& CurrentLanguage();
// Uses this catalogue for `code` (tests, tools).
void UseCatalogue(std::string code, Catalogue catalogue);

// "Hello, {name}!" with {name} replaced; names not given stay as written.
std::string FormatText(std::string_view text,
                       const std::vector<std::pair<std::string, std::string>>& values);
// The {name} placeholders of a text, sorted, repeats kept.
std::vector<std::string> PlaceholdersOf(std::string_view text);

}  // namespace hearth
