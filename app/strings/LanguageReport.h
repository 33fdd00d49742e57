// The check's report on the catalogues: for each shipped language, the
// player texts its po/LANG.po lacks or has fuzzy (they show in English), and
// the translations whose {placeholders} differ from the English (those would
// show a hole or a stray brace, so they count as errors).
#pragma once

#include <filesystem>
#include <ostream>

#include "app/strings/PlayerStrings.h"

namespace hearth {

struct LanguageCounts {
  int texts = 0;
  int missing = 0;
  int fuzzy = 0;
  int placeholders = 0;  // errors
};

// Prints one line a language and the texts in question (`poFolder` holds
// LANG.po); returns the number of errors (placeholder mismatches, broken files).
int ReportLanguages(const StringsOptions& options, const std::filesystem::path& poFolder,
                    std::ostream& out);

}  // namespace hearth
