// Where a named asset is found: each root in turn (the content folder first,
// then the build's asset folder, build/assets/), in the folder of its kind
// ("pictures", "sounds", "fonts"), with each file extension in turn. Content
// names only a name, so a picture the content ships itself wins over the one
// the build makes, and a name that tries to leave the folders (an absolute
// path, "..") finds nothing.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace hearth {

class AssetFolders {
 public:
  AssetFolders() = default;
  explicit AssetFolders(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)) {}

  // The first existing file `root/kind/name+extension`, or empty.
  std::filesystem::path Find(std::string_view kind, std::string_view name,
                             std::initializer_list<const char*> extensions) const;
  // "content/pictures, build/assets/pictures", for messages.
  std::string Describe(std::string_view kind) const;
  const std::vector<std::filesystem::path>& GetRoots() const { return roots_; }

 private:
  std::vector<std::filesystem::path> roots_;
};

// False for names that could reach outside an asset folder.
bool IsSafeAssetName(std::string_view name);

// The whole file (empty when it cannot be read).
std::string ReadAssetFile(const std::filesystem::path& file);
// Writes `bytes` to `file` (through a temporary beside it, folders made as
// needed) unless the file already holds them, so a rebuild leaves unchanged
// assets alone; false when it cannot be written.
bool WriteAssetIfChanged(const std::filesystem::path& file, const std::string& bytes);

}  // namespace hearth
