// The strings step: every text a player reads, gathered from the content
// (fields marked as player text), the code (Tr("...") and TrC("...", "..."))
// and the web page (t('...')), with the file:line of each use and a comment
// for translators on where it shows. `hearth strings` writes them to
// po/hearth.pot; `hearth check` compares each po/LANG.po with them.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/strings/PoFile.h"

namespace hearth {

struct StringsOptions {
  std::filesystem::path content;  // holds build.yaml
  std::filesystem::path source;   // the source tree (engine/, scripts/, desktop/, app/, web/)
};

// The texts in first-use order, one entry per (context, English text). False
// (with the problems on `err`) when the content cannot be read.
bool CollectPlayerStrings(const StringsOptions& options, std::vector<PoEntry>& out,
                          std::ostream& err);

// The texts of the code files under `folder` (recursively) and of web pages.
void CollectCodeStrings(const std::filesystem::path& source, const std::filesystem::path& file,
                        std::vector<PoEntry>& out);

// `hearth strings`: writes the template to `pot`; returns a RunExit code.
int WriteStringsTemplate(const StringsOptions& options, const std::filesystem::path& pot,
                         std::ostream& err);

}  // namespace hearth
