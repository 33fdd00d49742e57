// Pictures as GL textures, loaded on first use from the asset folders
// (content/pictures, then the build's build/assets/pictures). A picture that
// is missing or unreadable gets a drawn placeholder (a pink and grey check)
// and one warning, so a gap in the content shows on screen instead of
// stopping play.
#pragma once

#include <epoxy/gl.h>

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetFolders.h"
#include "engine/core/Assets.h"

namespace hearth::desktop {

struct Texture {
  GLuint id = 0;
  int width = 0;
  int height = 0;
  bool placeholder = false;  // the picture's file was missing or unreadable
};

class Pictures {
 public:
  explicit Pictures(AssetFolders folders);
  ~Pictures();
  Pictures(const Pictures&) = delete;
  Pictures& operator=(const Pictures&) = delete;

  // The texture of `picture` (the placeholder for a missing one). Needs a GL context.
  const Texture& Get(const Picture& picture);
  const Texture& GetPlaceholder();
  const Texture& GetWhite();
  // The file a picture name resolves to (.png, then .jpg), or empty.
  std::filesystem::path FindFile(const std::string& name) const;
  // Names warned about as missing (tests, the F3 overlay).
  const std::vector<std::string>& GetMissing() const { return missing_; }

 private:
  static Texture Upload(const unsigned char* rgba, int width, int height, bool smooth);
  AssetFolders folders_;
  std::unordered_map<std::string, Texture> loaded_;
  Texture placeholder_;
  Texture white_;
  std::vector<std::string> missing_;
};

// RGBA pixels of the placeholder check, `size` x `size`.
std::vector<unsigned char> MakePlaceholderPixels(int size);

}  // namespace hearth::desktop
