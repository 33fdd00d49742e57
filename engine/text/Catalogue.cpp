// Reading compiled gettext catalogues and the current language's look-up.
#include "engine/text/Catalogue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace hearth {

namespace {

// Turns compiled gettext bytes into a map from English text to translation and answers every
// look-up from one process-wide current language. Load checks the file and hands its bytes to
// Parse, which fills the map; SetLanguage does this on a separate catalogue and installs it
// through UseCatalogue only on success. Tr and TrC then read the installed one and fall back to
// the English they were given. The shared state has no lock, so changing the language must not
// overlap with look-ups on another thread. FormatText and PlaceholdersOf work on the text alone
// and touch none of that state.
constexpr uint32_t kMagic = 0x950412de;
constexpr size_t kMaxCatalogueBytes = 16u << 20;  // ours are tens of kilobytes

struct Current {
  std::string code = "en";
  Catalogue catalogue;
  std::filesystem::path folder;
};

Current& State() {
  // Built on the first call, so code running during static initialisation elsewhere can already
  // use it.
  static Current current;
  return current;
}

// The byte 4 is gettext's own separator between context and text, so keys built here match the
// originals stored in the file: "pedal" and "Brake" give "pedal\x04Brake". Without a context the
// key is the bare English text.
std::string KeyOf(std::string_view context, std::string_view english) {
  if (context.empty()) return std::string(english);
  std::string key(context);
  key += '\x04';
  key += english;
  return key;
}

}  // namespace

bool Catalogue::Parse(std::string_view bytes, std::string& error) {
  texts_.clear();
  // Reads through memcpy because an offset in the file need not be aligned for a uint32_t. False
  // means the four bytes would run past the end.
  auto word = [&](size_t at, bool swapped, uint32_t& out) {
    if (at + 4 > bytes.size()) return false;
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    if (swapped) v = __builtin_bswap32(v);
    out = v;
    return true;
  };
  uint32_t magic = 0;
  if (!word(0, false, magic) || (magic != kMagic && __builtin_bswap32(magic) != kMagic)) {
    error = "not a compiled catalogue (no .mo header)";
    return false;
  }
  // A .mo file may be written in either byte order. A magic number that only matches when reversed
  // means every later word needs swapping too.
  bool swapped = magic != kMagic;
  uint32_t revision = 0, count = 0, originals = 0, translations = 0;
  // The upper 16 bits of the revision are the major number: 0 and 1 are accepted, whatever the
  // minor number in the lower half.
  if (!word(4, swapped, revision) || !word(8, swapped, count) || !word(12, swapped, originals) ||
      !word(16, swapped, translations) || (revision >> 16) > 1) {
    error = "the catalogue's header is cut short or of an unknown revision";
    return false;
  }
  // Each entry is a (length, offset) pair; the string must lie inside the file.
  auto text = [&](uint32_t table, uint32_t i, std::string_view& out) {
    uint32_t length = 0, offset = 0;
    // Each pair takes 8 bytes, so entry 3 of a table at 28 starts at 52, with its length there and
    // its offset at 56.
    size_t at = static_cast<size_t>(table) + static_cast<size_t>(i) * 8;
    if (!word(at, swapped, length) || !word(at + 4, swapped, offset)) return false;
    if (static_cast<size_t>(offset) + length > bytes.size()) return false;
    out = bytes.substr(offset, length);
    return true;
  };
  for (uint32_t i = 0; i < count; ++i) {
    std::string_view original, translated;
    if (!text(originals, i, original) || !text(translations, i, translated)) {
      // Entries before the bad one are already in the map; clearing them keeps a failed parse from
      // leaving half a catalogue.
      texts_.clear();
      error = "entry " + std::to_string(i) + " points outside the catalogue";
      return false;
    }
    if (original.empty()) continue;  // the header
    // Plural forms are held after a NUL; the game has none, the first form serves.
    original = original.substr(0, original.find('\0'));
    translated = translated.substr(0, translated.find('\0'));
    // An empty translation is left out so that Find returns nullptr and the English shows. With a
    // repeated original, emplace keeps the first.
    if (!translated.empty()) texts_.emplace(std::string(original), std::string(translated));
  }
  return true;
}

bool Catalogue::Load(const std::filesystem::path& file, std::string& error) {
  texts_.clear();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = file.string() + ": no such catalogue";
    return false;
  }
  if (std::filesystem::file_size(file, ec) > kMaxCatalogueBytes) {
    error = file.string() + ": too large for a catalogue";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  if (!in && !in.eof()) {
    error = file.string() + ": could not be read";
    return false;
  }
  if (!Parse(bytes.str(), error)) {
    error = file.string() + ": " + error;
    return false;
  }
  return true;
}

// The pointer refers into the map and lasts only until this catalogue is parsed again, replaced or
// destroyed; TrC copies the text at once.
const std::string* Catalogue::Find(std::string_view english, std::string_view context) const {
  auto it = texts_.find(KeyOf(context, english));
  return it == texts_.end() ? nullptr : &it->second;
}

std::string Tr(std::string_view english) { return TrC({}, english); }

std::string TrC(std::string_view context, std::string_view english) {
  const std::string* t = State().catalogue.Find(english, context);
  return t ? *t : std::string(english);
}

void SetCatalogueFolder(std::filesystem::path folder) { State().folder = std::move(folder); }
const std::filesystem::path& GetCatalogueFolder() { return State().folder; }

bool SetLanguage(std::string_view code, std::string& error) {
  if (code == "en") {
    UseCatalogue("en", Catalogue());
    return true;
  }
  // Loading into a local catalogue leaves the language in use untouched when the file turns out to
  // be missing or broken.
  Catalogue c;
  if (!c.Load(State().folder / (std::string(code) + ".mo"), error)) return false;
  UseCatalogue(std::string(code), std::move(c));
  return true;
}

const std::string& CurrentLanguage() { return State().code; }

void UseCatalogue(std::string code, Catalogue catalogue) {
  State().code = std::move(code);
  State().catalogue = std::move(catalogue);
}

std::string FormatText(std::string_view text,
                       const std::vector<std::pair<std::string, std::string>>& values) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('{', i);
    size_t close = open == std::string_view::npos ? open : text.find('}', open);
    // Also covers an opening brace that is never closed: the loop ends and the rest is appended as
    // written.
    if (close == std::string_view::npos) break;
    out.append(text.substr(i, open - i));
    std::string_view name = text.substr(open + 1, close - open - 1);
    // The first pair with the name wins. Its value goes straight to the output and is not scanned
    // again, so braces inside a value stay as they are.
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const auto& v) { return v.first == name; });
    if (it != values.end())
      out += it->second;
    else
      out.append(text.substr(open, close - open + 1));
    // In "Hi {name}!" the braces are at 3 and 8, so the scan goes on at 9 and the tail "!" is
    // added after the loop.
    i = close + 1;
  }
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

std::vector<std::string> PlaceholdersOf(std::string_view text) {
  std::vector<std::string> names;
  size_t i = 0;
  while ((i = text.find('{', i)) != std::string_view::npos) {
    size_t close = text.find('}', i);
    if (close == std::string_view::npos) break;
    names.emplace_back(text.substr(i, close - i + 1));
    i = close + 1;
  }
  // Sorting makes lists comparable between texts that order their words differently: "{b} {a} {b}"
  // gives {a}, {b}, {b}.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace hearth
