// Writing the template and reading translations in gettext's PO format.
#include "app/strings/PoFile.h"

#include <fstream>
#include <sstream>

namespace hearth {

namespace {

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// A keyword and its text; a text with line breaks is written one line a
// break, after an empty first line, as msgmerge writes it.
void Keyword(std::ostringstream& out, const char* keyword, const std::string& text) {
  if (text.find('\n') == std::string::npos || text.find('\n') == text.size() - 1) {
    out << keyword << ' ' << Quote(text) << '\n';
    return;
  }
  out << keyword << " \"\"\n";
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string::npos ? text.size() : nl + 1;
    out << Quote(text.substr(start, end - start)) << '\n';
    start = end;
  }
}

bool Unquote(const std::string& line, size_t from, std::string& out) {
  size_t q = line.find('"', from);
  size_t last = line.rfind('"');
  if (q == std::string::npos || last == q) return false;
  for (size_t i = q + 1; i < last; ++i) {
    char c = line[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= last) return false;
    switch (line[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

std::string WritePot(const std::vector<PoEntry>& entries) {
  std::ostringstream out;
  out << "# Hearth's player-facing texts: the template every po/LANG.po follows.\n"
         "# Made by `hearth strings`; do not edit by hand.\n"
         "#\n"
         "#, fuzzy\n"
         "msgid \"\"\n"
         "msgstr \"\"\n"
         "\"Project-Id-Version: Hearth\\n\"\n"
         "\"Report-Msgid-Bugs-To: \\n\"\n"
         "\"PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\\n\"\n"
         "\"Last-Translator: FULL NAME <EMAIL@ADDRESS>\\n\"\n"
         "\"Language-Team: LANGUAGE <LL@li.org>\\n\"\n"
         "\"Language: \\n\"\n"
         "\"MIME-Version: 1.0\\n\"\n"
         "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
         "\"Content-Transfer-Encoding: 8bit\\n\"\n";
  for (const PoEntry& e : entries) {
    out << '\n';
    for (const auto& c : e.comments) out << "#. " << c << '\n';
    std::string line = "#:";
    for (const auto& r : e.refs) {
      if (line.size() + 1 + r.size() > 79 && line.size() > 2) {
        out << line << '\n';
        line = "#:";
      }
      line += ' ' + r;
    }
    if (line.size() > 2) out << line << '\n';
    if (e.msgid.find('{') != std::string::npos) out << "#, no-c-format\n";
    if (!e.context.empty()) Keyword(out, "msgctxt", e.context);
    Keyword(out, "msgid", e.msgid);
    out << "msgstr \"\"\n";
  }
  return out.str();
}

bool ParsePo(const std::string& text, std::vector<PoEntry>& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  PoEntry entry;
  std::string* open = nullptr;  // the keyword a continued string adds to
  bool any = false, obsolete = false;
  auto finish = [&] {
    if (any && !obsolete && !(entry.msgid.empty() && entry.context.empty())) out.push_back(entry);
    entry = PoEntry{};
    open = nullptr;
    any = obsolete = false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      finish();
      continue;
    }
    if (line.starts_with("#~")) {
      obsolete = true;
      any = true;
      continue;
    }
    if (line[0] == '#') {
      if (open && open != &entry.context) finish();  // a new entry's comments
      if (line.starts_with("#,") && line.find("fuzzy") != std::string::npos) entry.fuzzy = true;
      if (line.starts_with("#:")) {
        std::istringstream refs(line.substr(2));
        std::string r;
        while (refs >> r) entry.refs.push_back(r);
      }
      if (line.starts_with("#. ")) entry.comments.push_back(line.substr(3));
      continue;
    }
    auto keyword = [&](const char* k) {
      size_t n = std::char_traits<char>::length(k);
      return line.compare(0, n, k) == 0 && line.size() > n && (line[n] == ' ' || line[n] == '"');
    };
    std::string* target = nullptr;
    if (keyword("msgctxt")) {
      if (open == &entry.msgstr) finish();
      target = &entry.context;
    } else if (keyword("msgid_plural")) {
      open = nullptr;
      std::string ignored;
      if (!Unquote(line, 12, ignored)) break;
      continue;
    } else if (keyword("msgid")) {
      if (open == &entry.msgstr) finish();
      target = &entry.msgid;
    } else if (keyword("msgstr[0]")) {
      target = &entry.msgstr;
    } else if (line.starts_with("msgstr[")) {
      open = nullptr;  // further plural forms
      continue;
    } else if (keyword("msgstr")) {
      target = &entry.msgstr;
    } else if (line[0] == '"') {
      if (!open || !Unquote(line, 0, *open)) {
        error = "line " + std::to_string(number) + ": a string outside an entry";
        return false;
      }
      continue;
    } else {
      error = "line " + std::to_string(number) + ": not PO text: " + line;
      return false;
    }
    target->clear();
    if (!Unquote(line, line.find(' ') == std::string::npos ? 0 : line.find(' '), *target)) {
      error = "line " + std::to_string(number) + ": a string that is not closed or has a bad escape";
      return false;
    }
    open = target;
    any = true;
  }
  finish();
  return true;
}

bool ReadPo(const std::filesystem::path& file, std::vector<PoEntry>& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParsePo(text.str(), out, error);
}

}  // namespace hearth
