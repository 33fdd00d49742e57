#include "engine/assets/AssetFolders.h"

namespace hearth {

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
