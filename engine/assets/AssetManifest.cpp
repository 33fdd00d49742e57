/*
 * Reads a YAML list of assets into entries and checks each one, gathering problems instead of
 * stopping at the first. An unreadable file, a parse error or a missing list ends the load at
 * once, while a fault inside one entry only adds a message and the rest are still checked.
 */
#include "engine/assets/AssetManifest.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/yaml/Yaml.h"

namespace hearth {

// The pointer leads into the entries vector, so adding an entry can leave it dangling.
const AssetEntry* AssetManifest::Find(const std::string& name) const {
  for (const AssetEntry& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

const std::vector<std::string>& AllowedLicences() {
  static const std::vector<std::string> kLicences = {
      "MIT",             // the game's own code and generated assets
      "OFL-1.1",         // SIL Open Font License
      "Bitstream-Vera",  // DejaVu fonts (Bitstream Vera licence, changes public domain)
      "CC-BY-3.0",       // attribution: credited on the credits screen
      "CC-BY-4.0",
      "CC0-1.0",
  };
  return kLicences;
}

bool LoadAssetManifest(const std::filesystem::path& file, AssetManifest& manifest,
                       std::vector<std::string>& errors) {
  // The caller's list may already hold messages, so success means that this call added none.
  const size_t before = errors.size();
  const std::string where = file.string();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.push_back(where + ": cannot read the asset manifest");
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  yaml::Mark mark;
  auto doc = yaml::Document::Parse(text, error, mark);
  if (!doc) {
    errors.push_back(where + ":" + std::to_string(mark.line + 1) + ": " + error);
    return false;
  }
  const yaml::Node list = doc->Root()["assets"];
  if (!list.IsSequence()) {
    errors.push_back(where + ": expected a list under 'assets'");
    return false;
  }
  for (const yaml::Node& item : list.Items()) {
    AssetEntry e;
    e.line = item.GetMark().line + 1;
    // Captures the entry by reference, so messages carry its name once that key has been read and
    // say "entry" before then.
    auto fail = [&](const std::string& what) {
      errors.push_back(where + ":" + std::to_string(e.line) + ": " +
                       (e.name.empty() ? std::string("entry") : e.name) + ": " + what);
    };
    if (!item.IsMap()) {
      fail("expected a map");
      continue;
    }
    static const char* kKeys[] = {"name",    "package", "version", "path",  "fetch",
                                  "generator", "licence", "sha256",  "credit"};
    // Must stay in the same order as kKeys, since a key's index picks its field: "path" is at 3 in
    // both.
    std::string* fields[] = {&e.name,      &e.package, &e.version, &e.path,  &e.fetch,
                             &e.generator, &e.licence, &e.sha256,  &e.credit};
    for (const auto& [key, value] : item.Pairs()) {
      auto it = std::find(std::begin(kKeys), std::end(kKeys), key.Scalar());
      if (it == std::end(kKeys)) {
        fail("unknown key '" + key.Scalar() + "'");
        continue;
      }
      if (!value.IsScalar()) {
        fail("'" + key.Scalar() + "' must be text");
        continue;
      }
      *fields[it - std::begin(kKeys)] = value.Scalar();
    }
    if (e.name.empty()) fail("has no name");
    if (e.name.find("..") != std::string::npos || (!e.name.empty() && e.name.front() == '/'))
      fail("the name must be a path inside build/assets");
    // Runs before this entry is stored, so it cannot match itself, and the later of two duplicates
    // is the one reported.
    if (manifest.Find(e.name)) fail("is listed twice");
    const auto& allowed = AllowedLicences();
    if (std::find(allowed.begin(), allowed.end(), e.licence) == allowed.end())
      fail("licence '" + e.licence + "' is not one the game may ship");
    // The two sides are equal when both sources are given or neither is, so exactly one passes.
    if (e.FromPackage() == !e.generator.empty())
      fail("needs either a package or a generator");
    if (e.FromPackage()) {
      if (e.version.empty()) fail("needs the package's version");
      if (e.path.empty()) fail("needs the path inside the package");
      // The length test is needed as well, because all_of is true for an empty string.
      const bool hex = e.sha256.size() == 64 &&
                       std::all_of(e.sha256.begin(), e.sha256.end(), [](char c) {
                         return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                       });
      if (!hex) fail("needs a sha256 of 64 lowercase hex digits");
      if (!e.fetch.empty() && e.fetch != "install" && e.fetch != "download")
        fail("fetch must be install or download, not '" + e.fetch + "'");
    }
    // Entries with faults are stored too, so later duplicates of them are still found; the return
    // value tells whether the manifest is sound.
    manifest.entries.push_back(std::move(e));
  }
  return errors.size() == before;
}

}  // namespace hearth
