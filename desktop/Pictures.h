// Pictures as GL textures, loaded on first use from the asset folders
// (content/pictures, then the build's build/assets/pictures). A picture that
// is missing or unreadable gets a drawn placeholder (a pink and grey check)
// and one warning, so a gap in the content shows on screen instead of
// stopping play.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "desktop/Gl.h"
#include "engine/assets/AssetFolders.h"
#include "engine/core/Assets.h"

namespace hearth::desktop {

struct Texture {
  GLuint id = 0;
  int width = 0;
  int height = 0;
  bool placeholder = false;  // the picture's file was missing or unreadable
  bool smooth = true;        // filtered (pictures) or sharp (the placeholder check)
  bool mipmapped = false;    // has its smaller copies for surfaces seen from afar
};

class Pictures {
 public:
  explicit Pictures(AssetFolders folders);
  ~Pictures();
  Pictures(const Pictures&) = delete;
  Pictures& operator=(const Pictures&) = delete;

  // The texture of `picture` (the placeholder for a missing one), uploaded
  // the first time it is asked for. Needs a GL context.
  const Texture& Get(const Picture& picture);
  // The same texture with smaller copies for drawing on 3D surfaces
  // (made the first time a surface wears it).
  const Texture& GetForSurface(const Picture& picture);
  // Decodes the picture files of the folders ahead of their first use (no
  // GL needed: any thread, before the first Get), up to 24 MB of pixels:
  // those whose names are in `wanted` (the first scene's), or every one
  // when it is null. Get then only uploads them; the others are decoded
  // when first drawn.
  void DecodeAhead(const std::unordered_set<std::string>* wanted = nullptr);
  const Texture& GetPlaceholder();
  const Texture& GetWhite();
  // The file a picture name resolves to (.png, then .jpg), or empty.
  std::filesystem::path FindFile(const std::string& name) const;
  // Names warned about as missing (tests, the F3 overlay).
  const std::vector<std::string>& GetMissing() const { return missing_; }

 private:
  static Texture Upload(const unsigned char* rgba, int width, int height, bool smooth);
  struct Decoded {
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
  };
  AssetFolders folders_;
  std::unordered_map<std::string, Texture> loaded_;
  std::unordered_map<std::string, Decoded> decoded_;  // by DecodeAhead, until uploaded
  Texture placeholder_;
  Texture white_;
  std::vector<std::string> missing_;
};

// RGBA pixels of the placeholder check, `size` x `size`.
std::vector<unsigned char> MakePlaceholderPixels(int size);

}  // namespace hearth::desktop
