/*
 * Turns picture names into GL textures and keeps each one until the owner is destroyed.
 * DecodeAhead may first fill a map of decoded pixels without touching GL; Get then looks among the
 * uploaded textures, next in that map, and last on disk, and falls back to a shared placeholder.
 * GetForSurface builds on Get and adds mipmaps to the same texture. The maps have no lock, so
 * DecodeAhead must be finished before Get is called from another thread. Uploading, fetching and
 * destruction all need the GL context current.
 */
#include "desktop/Pictures.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/render/textures/SurfaceTextures.h"

namespace hearth::desktop {

std::vector<unsigned char> MakePlaceholderPixels(int size) {
  std::vector<unsigned char> px(static_cast<size_t>(size) * size * 4);
  // Sizes under 8 would give a cell of 0 and a division by zero below. At size 64 a cell is 8
  // pixels: (20, 4) falls in cells 2 and 0, an even sum, so pink; (20, 10) falls in 2 and 1, so
  // grey.
  const int cell = std::max(1, size / 8);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      unsigned char* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      const bool pink = ((x / cell) + (y / cell)) % 2 == 0;
      const bool edge = x < 2 || y < 2 || x >= size - 2 || y >= size - 2;
      // Both diagonals, three pixels wide along a row; the second is where x + y equals size - 1.
      const bool cross = std::abs(x - y) <= 1 || std::abs(x + y - (size - 1)) <= 1;
      if (edge || cross) {
        p[0] = 60, p[1] = 20, p[2] = 60;
      } else if (pink) {
        p[0] = 240, p[1] = 60, p[2] = 200;
      } else {
        p[0] = 200, p[1] = 200, p[2] = 200;
      }
      p[3] = 255;
    }
  return px;
}

Pictures::Pictures(AssetFolders folders) : folders_(std::move(folders)) {}

Pictures::~Pictures() {
  // Entries that fell back to the placeholder hold a copy of its id, so they are passed over here
  // and that texture is deleted once, below.
  for (auto& [name, t] : loaded_)
    if (!t.placeholder && t.id) glDeleteTextures(1, &t.id);
  if (placeholder_.id) glDeleteTextures(1, &placeholder_.id);
  if (white_.id) glDeleteTextures(1, &white_.id);
}

Texture Pictures::Upload(const unsigned char* rgba, int width, int height, bool smooth) {
  Texture t;
  t.width = width;
  t.height = height;
  t.smooth = smooth;
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // No smaller copies yet: the UI draws pictures near their own size, and
  // making them costs a software renderer a tenth of a second for a
  // full-screen picture. GetForSurface adds them for the 3D view.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return t;
}

const Texture& Pictures::GetPlaceholder() {
  // GL never hands out texture name 0, so an id of 0 means not made yet.
  if (!placeholder_.id) {
    constexpr int kSize = 64;
    auto px = MakePlaceholderPixels(kSize);
    placeholder_ = Upload(px.data(), kSize, kSize, false);
    placeholder_.placeholder = true;
  }
  return placeholder_;
}

const Texture& Pictures::GetWhite() {
  if (!white_.id) {
    const unsigned char px[4] = {255, 255, 255, 255};
    white_ = Upload(px, 1, 1, false);
  }
  return white_;
}

std::filesystem::path Pictures::FindFile(const std::string& name) const {
  return folders_.Find("pictures", name, {".png", ".jpg"});
}

const Texture& Pictures::Get(const Picture& picture) {
  // An unset picture is plain white, not a missing one: no warning and no entry in the list.
  if (!picture.IsSet()) return GetWhite();
  auto it = loaded_.find(picture.name);
  if (it != loaded_.end()) return it->second;

  Texture t;
  if (auto early = decoded_.find(picture.name); early != decoded_.end()) {
    t = Upload(early->second.rgba.data(), early->second.width, early->second.height, true);
    // The pixels were copied by the upload, so their memory is given back now.
    decoded_.erase(early);
    return loaded_.emplace(picture.name, t).first->second;
  }
  const std::filesystem::path file = FindFile(picture.name);
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels makes stb_image expand every file to the RGBA layout that Upload
  // expects; `channels` only receives the file's own count.
  unsigned char* rgba = file.empty() ? nullptr : stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (rgba) {
    t = Upload(rgba, w, h, true);
    stbi_image_free(rgba);
  } else {
    if (file.empty())
      std::fprintf(stderr, "hearth: picture '%s' not found in %s; drawing a placeholder\n",
                   picture.name.c_str(), folders_.Describe("pictures").c_str());
    else
      std::fprintf(stderr, "hearth: picture %s cannot be read (%s); drawing a placeholder\n",
                   file.c_str(), stbi_failure_reason());
    missing_.push_back(picture.name);
    // Copies the id and flags, not the texture. Storing it under the name also keeps the warning
    // to one per name.
    t = GetPlaceholder();
  }
  // References into an unordered_map survive later insertions, so the returned one stays good
  // while other pictures load; the scene's items and batches keep such pointers.
  return loaded_.emplace(picture.name, t).first->second;
}

const Texture& Pictures::GetForSurface(const Picture& picture) {
  const Texture& shown = Get(picture);
  if (shown.mipmapped || shown.id == 0) return shown;
  // The placeholder and a loaded picture are one texture each: mark every
  // entry that shares it.
  glBindTexture(GL_TEXTURE_2D, shown.id);
  // Must come before the mipmaps are generated: with the limit of 0 set by Upload, no smaller
  // levels would be made.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  shown.smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR);
  const GLuint id = shown.id;
  // Two missing names share the placeholder's id, so the first call marks both and the second
  // returns early. `shown` refers to one of the marked objects, so it is up to date too.
  for (auto& [name, t] : loaded_)
    if (t.id == id) t.mipmapped = true;
  for (Texture* t : {&placeholder_, &white_})
    if (t->id == id) t->mipmapped = true;
  return shown;
}

void Pictures::DecodeAhead(const std::unordered_set<std::string>* wanted) {
  // Up to this many bytes of pixels wait for their first use; the rest are
  // decoded when first drawn, as without this.
  constexpr size_t kBudget = size_t{24} << 20;
  size_t held = 0;
  for (const std::filesystem::path& root : folders_.GetRoots()) {
    std::error_code ec;
    // With `ec`, a root that has no pictures folder gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(root / "pictures", ec)) {
      // Tested before each decode, so the last picture may pass the budget of 25,165,824 bytes:
      // three of 1920 x 1080 hold 24,883,200, so a fourth is still decoded.
      if (held >= kBudget) return;
      const std::filesystem::path& file = entry.path();
      const std::string name = file.stem().string();
      // The file Get would choose for the name (content before the build's
      // assets); not the surface textures' record, which the view draws itself.
      if (decoded_.count(name) || (wanted && !wanted->count(name)) || FindFile(name) != file ||
          FindSurfaceTexture(name) >= 0)
        continue;
      int w = 0, h = 0, channels = 0;
      unsigned char* rgba = stbi_load(file.c_str(), &w, &h, &channels, 4);
      if (!rgba) continue;  // Get reports it when the game asks for it
      Decoded& d = decoded_[name];
      d.rgba.assign(rgba, rgba + static_cast<size_t>(w) * h * 4);
      d.width = w;
      d.height = h;
      held += d.rgba.size();
      stbi_image_free(rgba);
    }
  }
}

}  // namespace hearth::desktop
