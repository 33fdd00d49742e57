// Gettext's text catalogues as files: the template (po/hearth.pot) the
// strings step writes, and the translations (po/LANG.po) the check reads.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hearth {

struct PoEntry {
  std::string context;                // msgctxt, empty for none
  std::string msgid;                  // the English text
  std::string msgstr;                 // the translation (empty in the template)
  std::vector<std::string> comments;  // "#." lines for translators
  std::vector<std::string> refs;      // "file:line"
  bool fuzzy = false;
};

// The template's text: a header and one entry a text, in the order given.
std::string WritePot(const std::vector<PoEntry>& entries);

// Reads a .po file's entries (the header left out). False with the line and
// the reason in `error` for text gettext would not read.
bool ReadPo(const std::filesystem::path& file, std::vector<PoEntry>& out, std::string& error);
bool ParsePo(const std::string& text, std::vector<PoEntry>& out, std::string& error);

}  // namespace hearth
