// Gathering the player-facing texts for the catalogues (see PlayerStrings.h).
#include "app/strings/PlayerStrings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "app/HeadlessRunner.h"
#include "engine/scenes/Content.h"

namespace hearth {

namespace fs = std::filesystem;

namespace {

// Adds one use of a text, merging it with earlier uses of the same text.
class Gathered {
 public:
  // Indexes what `out` already holds, so a new Gathered over the same vector goes on merging.
  // CollectCodeStrings relies on this, as it makes one for each file.
  explicit Gathered(std::vector<PoEntry>& out) : out_(out) {
    for (size_t i = 0; i < out_.size(); ++i) index_[{out_[i].context, out_[i].msgid}] = i;
  }
  void Add(const std::string& context, const std::string& text, const std::string& ref,
           const std::string& comment) {
    // The size before the push is the index the new entry will get, so map and vector agree.
    // Positions are stored rather than pointers because push_back may move the entries.
    auto [it, fresh] = index_.try_emplace({context, text}, out_.size());
    if (fresh) out_.push_back(PoEntry{.context = context, .msgid = text});
    PoEntry& e = out_[it->second];
    // The same use may be added twice with different comments, as CollectPlayerStrings does, and
    // must still be listed once.
    if (std::find(e.refs.begin(), e.refs.end(), ref) == e.refs.end()) e.refs.push_back(ref);
    if (!comment.empty() && std::find(e.comments.begin(), e.comments.end(), comment) ==
                                e.comments.end())
      e.comments.push_back(comment);
  }

 private:
  std::vector<PoEntry>& out_;
  std::map<std::pair<std::string, std::string>, size_t> index_;
};

// What a translator is told of a field's text: where it shows.
std::string FieldRole(const std::string& field) {
  static const std::vector<std::pair<std::string, std::string>> roles = {
      {"Quest.LevelStatements", "A level's objective, typed out letter by letter in the "
                                "instruction panel before play"},
      {"CLManager.Instructions", "A level's description in the level selection's preview"},
      {"ChatBox.", "A line of a talk in the dialogue box at the bottom of the screen"},
      {"L1Statements.", "A line of a talk in the dialogue box at the bottom of the screen"},
      {"T_Text.", "A tutorial page's line, typed out letter by letter"},
      {"EyeCutScene.", "A caption shown over the screen while the eyes blink (one short line)"},
  };
  // The first matching prefix wins. An empty result lets the caller fall back on the object's
  // name.
  for (const auto& [prefix, role] : roles)
    if (field.starts_with(prefix)) return role;
  return {};
}

// "mother" from "portrait_mother".
std::string SpeakerName(const std::string& portrait) {
  std::string s = portrait.starts_with("portrait_") ? portrait.substr(9) : portrait;
  std::replace(s.begin(), s.end(), '_', ' ');
  return s;
}

// Estimates how much text fits. A 450x110 box at font 20 gives 450 / 11 = 40 characters a line and
// 110 / 25 = 4 lines, both rounded down. Without a width or font size the result is empty, and
// Gathered::Add drops empty comments.
std::string BoxComment(const ContentText& t) {
  if (t.boxWidth <= 0 || t.fontSize <= 0) return {};
  // Comfortaa and DejaVu Sans run about 0.55 em a letter on average.
  int perLine = static_cast<int>(t.boxWidth / (0.55f * static_cast<float>(t.fontSize)));
  // A box lower than one line of text still counts as one line.
  int lines = std::max(1, static_cast<int>(t.boxHeight / (1.25f * static_cast<float>(t.fontSize))));
  std::ostringstream s;
  s << "Box " << t.boxWidth << "x" << t.boxHeight << " px at font " << t.fontSize << ": about "
    << perLine << " characters a line, " << lines << (lines == 1 ? " line" : " lines")
    << " (longer text wraps, then shrinks).";
  return s.str();
}

// Turns a literal as written in the source into the text it stands for. After a backslash, n and t
// become a line break and a tab, and any other character stands for itself; a lone backslash at
// the end is kept.
std::string Unescape(const std::string& literal) {
  std::string out;
  for (size_t i = 0; i < literal.size(); ++i) {
    if (literal[i] != '\\' || i + 1 == literal.size()) {
      out += literal[i];
      continue;
    }
    char c = literal[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

// The translator's comment written just above a use: "// TRANSLATORS: ..."
// (or "/* TRANSLATORS: ... */" in a page), continued on the comment lines below it.
std::string CommentAbove(const std::vector<std::string>& lines, size_t index) {
  std::string text;
  // Walks upwards from the line before the use. A blank line or a line of code ends the search, so
  // the note must touch the use, and comment lines without the mark yield nothing.
  for (size_t i = index; i-- > 0;) {
    std::string l = lines[i];
    size_t start = l.find_first_not_of(" \t");
    if (start == std::string::npos) break;
    l = l.substr(start);
    if (!l.starts_with("//") && !l.starts_with("/*") && !l.starts_with("*")) break;
    size_t mark = l.find("TRANSLATORS:");
    std::string body = l.substr(l.find_first_not_of("/* ") == std::string::npos
                                    ? l.size()
                                    : l.find_first_not_of("/* "));
    if (body.ends_with("*/")) body.resize(body.size() - 2);
    while (!body.empty() && body.back() == ' ') body.pop_back();
    if (mark != std::string::npos) {
      // 12 is the length of "TRANSLATORS:".
      std::string head = l.substr(mark + 12);
      // When nothing follows the mark, find_first_not_of gives npos; the min turns that into the
      // size, so substr stays in range and yields an empty string.
      head = head.substr(std::min(head.size(), head.find_first_not_of(' ')));
      if (head.ends_with("*/")) head.resize(head.size() - 2);
      while (!head.empty() && head.back() == ' ') head.pop_back();
      return text.empty() ? head : head + " " + text;
    }
    // Lines are met from the bottom up, so each one goes in front of the text so far.
    text = text.empty() ? body : body + " " + text;
  }
  return {};
}

}  // namespace

// Scans a single file and appends to `out`, merging with texts already there. Matching goes line
// by line, so a call is found only when it stands whole on one line.
void CollectCodeStrings(const fs::path& source, const fs::path& file, std::vector<PoEntry>& out) {
  // Tr("text"), TrC("context", "text") in C++; t('text') in the page's script.
  static const std::regex cpp(
      R"re(\bTr(C?)\(\s*"((?:[^"\\]|\\.)*)"(?:\s*,\s*"((?:[^"\\]|\\.)*)")?\s*\))re");
  // Group 1 is the argument of t('...'), group 2 the text of an element whose tag ends in data-t.
  // Only the first is a script literal and needs unescaping.
  static const std::regex page(R"re(\bt\(\s*'((?:[^'\\]|\\.)*)'\s*\)|\bdata-t>([^<]+)<)re");
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  bool isPage = file.extension() == ".html" || file.extension() == ".js";
  std::string ref = fs::relative(file, source).generic_string();
  Gathered gathered(out);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::regex& pattern = isPage ? page : cpp;
    for (auto it = std::sregex_iterator(lines[i].begin(), lines[i].end(), pattern);
         it != std::sregex_iterator(); ++it) {
      const std::smatch& m = *it;
      std::string context, text;
      if (isPage) {
        text = m[1].matched ? Unescape(m[1]) : std::string(m[2]);
      } else if (m[1].length() > 0) {
        // TrC needs both a context and a text; the one-string form is passed over here, as Tr with
        // two strings is below.
        if (!m[3].matched) continue;
        context = Unescape(m[2]);
        text = Unescape(m[3]);
      } else {
        if (m[3].matched) continue;
        text = Unescape(m[2]);
      }
      gathered.Add(context, text, ref + ":" + std::to_string(i + 1), CommentAbove(lines, i));
    }
  }
}

bool CollectPlayerStrings(const StringsOptions& options, std::vector<PoEntry>& out,
                          std::ostream& err) {
  RegisterAllTypes();
  ContentLibrary library(options.content);
  ContentReport report;
  if (!library.LoadBuildList(report)) {
    report.Print(err);
    return false;
  }
  std::string contentRef = fs::relative(options.content, options.source).generic_string();
  // Content outside the source tree has no useful relative path, so its refs start with the folder
  // as it was given.
  if (contentRef.empty() || contentRef.starts_with("..")) contentRef = options.content.string();
  Gathered gathered(out);
  std::vector<std::string> seen;
  for (const auto& [name, file] : library.GetBuildList().scenes) {
    // Several scene names may share one file; it is read once, under the first of them.
    if (std::find(seen.begin(), seen.end(), file) != seen.end()) continue;
    seen.push_back(file);
    auto document = library.ReadScene(name, report);
    // A scene that cannot be read does not end the loop, so the report can gather problems from
    // the other scenes before HasErrors is asked.
    if (!document) continue;
    for (const ContentText& t : ListPlayerTexts(*document)) {
      fs::path written(t.file);
      std::string ref = (written.is_absolute() ? fs::relative(written, options.source).generic_string()
                                               : contentRef + "/" + t.file) +
                        ":" + std::to_string(t.line);
      std::string role = FieldRole(t.field);
      if (role.empty())
        role = t.object.ends_with("/Label") ? "A button's label" : "Text on screen";
      std::string where = role + " (" + t.object + ", " + t.field + ").";
      if (!t.speaker.empty()) where = "Said by the " + SpeakerName(t.speaker) + ". " + where;
      gathered.Add({}, t.text, ref, where);
      // A second Add with the same text and ref finds the entry just made and only adds the box
      // comment. Keeping the two comments apart lets each be dropped on its own when it repeats.
      gathered.Add({}, t.text, ref, BoxComment(t));
    }
  }
  // By now `out` may already hold texts, so a caller must not use it after a false result.
  if (report.HasErrors()) {
    report.Print(err);
    return false;
  }
  // The code, then the page.
  std::vector<fs::path> files;
  for (const char* folder : {"engine", "scripts", "desktop", "app", "web"}) {
    std::error_code ec;
    fs::path root = options.source / folder;
    if (!fs::is_directory(root, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      auto ext = it->path().extension();
      if (it->is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".html"))
        files.push_back(it->path());
    }
  }
  // Directory iteration has no fixed order; sorting keeps the order of entries and refs the same
  // from run to run.
  std::sort(files.begin(), files.end());
  for (const auto& f : files)
    if (f.filename() != "Catalogue.h" && f.filename() != "PlayerStrings.cpp")
      CollectCodeStrings(options.source, f, out);
  return true;
}

// Writes to a ".new" file beside the target and renames it at the end, so a failed write leaves an
// earlier template untouched. `err` also receives the success message.
int WriteStringsTemplate(const StringsOptions& options, const fs::path& pot, std::ostream& err) {
  std::vector<PoEntry> entries;
  if (!CollectPlayerStrings(options, entries, err)) return RunExit_BadInput;
  std::string text = WritePot(entries);
  fs::path temporary = pot;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary);
    out << text;
    // Pushes buffered text out, so that a write error such as a full disk shows in the test below.
    out.flush();
    if (!out) {
      err << "hearth strings: cannot write " << temporary.string() << "\n";
      return RunExit_Failed;
    }
  }
  std::error_code ec;
  // The block above has closed the stream by now, which matters on platforms that refuse to rename
  // an open file.
  fs::rename(temporary, pot, ec);
  if (ec) {
    err << "hearth strings: cannot write " << pot.string() << ": " << ec.message() << "\n";
    return RunExit_Failed;
  }
  err << "hearth strings: " << entries.size() << " text(s) written to " << pot.string() << "\n";
  return RunExit_Ok;
}

}  // namespace hearth
