// The asset manifest (assets/manifest.yaml): every file the game uses that is
// not in content/, each with where it comes from and its licence. Files from
// a Debian package name the package, its version, the path inside it and the
// file's SHA-256; files the game makes itself name their generator. The
// build's asset step (hearth-assets) fills build/assets/ from it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hearth {

struct AssetEntry {
  std::string name;       // path under build/assets/, e.g. "fonts/Comfortaa-Regular.ttf"
  std::string package;    // Debian package, for files taken from one
  std::string version;    // that package's version
  std::string path;       // the file's path inside the package (where it installs)
  std::string fetch;      // "install" (empty too) or "download": unpacked, not installed
  std::string generator;  // for files the game makes: the program that writes them
  std::string licence;    // a licence of AllowedLicences()
  std::string sha256;     // package files: the checksum the copy must match
  std::string credit;     // attribution shown on the credits screen; empty: none asked
  int line = 0;           // 1-based line in the manifest
  bool FromPackage() const { return !package.empty(); }
};

struct AssetManifest {
  std::vector<AssetEntry> entries;
  const AssetEntry* Find(const std::string& name) const;
};

// Licences the game may ship: its own (MIT) and those compatible with it.
const std::vector<std::string>& AllowedLicences();

// Reads and checks the manifest: every problem goes to `errors` as
// "file:line: message"; false when there is any.
bool LoadAssetManifest(const std::filesystem::path& file, AssetManifest& manifest,
                       std::vector<std::string>& errors);

}  // namespace hearth
