/*
 * Looks a named asset up on disk and writes built ones. A lookup first vets the name, then probes
 * the disk anew, so nothing is cached and a file added later is found. Failed probes and renames
 * come back as an empty path or false, since those calls take an error_code instead of throwing.
 */
#include "engine/assets/AssetFolders.h"

#include <fstream>
#include <iterator>

namespace hearth {

std::string ReadAssetFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteAssetIfChanged(const std::filesystem::path& file, const std::string& bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_regular_file(file, ec) && ReadAssetFile(file) == bytes) return true;
  fs::create_directories(file.parent_path(), ec);
  // The bytes go to a temporary first and the rename puts it in place, so a failed write leaves
  // the old file as it was.
  const fs::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  fs::rename(temp, file, ec);
  return !ec;
}

bool IsSafeAssetName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return false;
  for (const auto& part : std::filesystem::path(name))
    if (part == ".." || part == ".") return false;
  return true;
}

std::filesystem::path AssetFolders::Find(std::string_view kind, std::string_view name,
                                         std::initializer_list<const char*> extensions) const {
  if (!IsSafeAssetName(name)) return {};
  // Roots come before extensions: with {".png", ".jpg"}, a .jpg in the first root beats a .png in
  // the second.
  for (const auto& root : roots_)
    for (const char* ext : extensions) {
      std::filesystem::path p = root / kind / (std::string(name) + ext);
      std::error_code ec;
      if (std::filesystem::is_regular_file(p, ec)) return p;
    }
  return {};
}

std::string AssetFolders::Describe(std::string_view kind) const {
  std::string out;
  for (const auto& root : roots_) out += (out.empty() ? "" : ", ") + (root / kind).string();
  return out.empty() ? std::string("no asset folder") : out;
}

}  // namespace hearth
