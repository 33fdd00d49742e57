// hearth-web-assets: the asset folder the browser page packs, made from the
// native build's: the fonts as they are, and the pictures, each opaque one
// whose JPEG is much smaller than its PNG (the level pictures, drawn from the
// levels themselves) as a JPEG, which the game reads as readily, and the
// compiled text catalogues (locale/) as they are. The game's
// sounds and surface textures are left out (the page makes them itself, as
// the desktop makes the textures) and so are the icons (the
// page serves them beside itself). A file of the folder that no longer comes
// from the native one is removed.
//
//   hearth-web-assets --in build/assets --out build/web-assets
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "app/assets/PictureArt.h"
#include "engine/assets/AssetFolders.h"
#include "engine/render/textures/SurfaceTextures.h"

namespace fs = std::filesystem;

namespace {

constexpr int kJpegQuality = 80;
// A JPEG is taken only when it saves at least this share of the PNG.
constexpr double kWorthIt = 0.6;

// The JPEG of an opaque PNG, or empty when it has see-through pixels (or is not a picture).
std::string OpaqueJpeg(const std::string& png) {
  int w = 0, h = 0, channels = 0;
  unsigned char* rgba = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                              static_cast<int>(png.size()), &w, &h, &channels, 4);
  if (!rgba) return {};
  bool opaque = true;
  for (size_t i = 3; opaque && i < static_cast<size_t>(w) * h * 4; i += 4) opaque = rgba[i] == 255;
  std::string jpeg;
  if (opaque) {
    // (RGB: the alpha channel is dropped by writing 3 of every 4 bytes)
    std::string rgb(static_cast<size_t>(w) * h * 3, '\0');
    for (size_t p = 0; p < static_cast<size_t>(w) * h; ++p)
      for (int c = 0; c < 3; ++c) rgb[p * 3 + c] = static_cast<char>(rgba[p * 4 + c]);
    stbi_write_jpg_to_func(hearth::art::AppendToString, &jpeg, w, h, 3, rgb.data(), kJpegQuality);
  }
  stbi_image_free(rgba);
  return jpeg;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path in, out;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--in") == 0) in = argv[i + 1];
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  if (in.empty() || out.empty()) {
    std::fprintf(stderr, "usage: hearth-web-assets --in DIR --out DIR\n");
    return 2;
  }
  std::set<fs::path> made;
  int failures = 0;
  auto write = [&](const fs::path& name, const std::string& bytes) {
    made.insert(name);
    if (!hearth::WriteAssetIfChanged(out / name, bytes)) {
      std::fprintf(stderr, "hearth-web-assets: %s: cannot write it\n", (out / name).c_str());
      ++failures;
    }
  };
  std::error_code ec;
  for (const char* kind : {"fonts", "pictures", "locale"}) {
    if (!fs::is_directory(in / kind, ec)) continue;
    for (const auto& f : fs::directory_iterator(in / kind, ec)) {
      if (!f.is_regular_file() || f.path().filename().string().starts_with(".")) continue;
      if (hearth::FindSurfaceTexture(f.path().stem().string()) >= 0) continue;
      const fs::path name = fs::path(kind) / f.path().filename();
      const std::string bytes = hearth::ReadAssetFile(f.path());
      if (f.path().extension() == ".png") {
        const std::string jpeg = OpaqueJpeg(bytes);
        if (!jpeg.empty() && jpeg.size() < bytes.size() * kWorthIt) {
          write(fs::path(name).replace_extension(".jpg"), jpeg);
          continue;
        }
      }
      write(name, bytes);
    }
  }
  // What an earlier run wrote that is no longer made (a picture now kept as PNG).
  for (const char* kind : {"fonts", "pictures", "locale"}) {
    if (!fs::is_directory(out / kind, ec)) continue;
    for (const auto& f : fs::directory_iterator(out / kind, ec))
      if (!made.count(fs::path(kind) / f.path().filename())) fs::remove(f.path(), ec);
  }
  if (failures) return 1;
  hearth::WriteAssetIfChanged(out / ".stamp", "made from " + in.string() + "\n");
  return 0;
}
