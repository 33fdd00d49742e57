// hearth-assets: fills the build's asset folder from assets/manifest.yaml.
// Files from Debian packages are copied from where the package installed them
// (tools/install-deps.sh installs the packages; tools/unpack-assets.sh can
// unpack them into OUT/.packages/ instead) after their checksum is checked;
// the game's own sounds and pictures are made here. Anything this program
// makes that the manifest does not list is an error, and files in OUT that it
// does not list are named: the manifest always tells the whole set. Entries
// of another generator are made by that build step.
//
//   hearth-assets --manifest assets/manifest.yaml --out build/assets
//
// A package's file that is missing or has changed is a warning (the game
// falls back, the manifest test fails and says which); a broken manifest or
// a file that cannot be written fails the build.
#include <stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/assets/AppIcon.h"
#include "app/assets/PictureArt.h"
#include "engine/assets/AssetFolders.h"
#include "engine/assets/AssetManifest.h"
#include "engine/assets/Sha256.h"
#include "engine/audio/SoundSynth.h"
#include "engine/render/textures/SurfaceTextures.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSampleRate = 44100;

std::string EncodePng(const hearth::art::Image& image) {
  std::string png;
  stbi_write_png_to_func(hearth::art::AppendToString, &png, image.width, image.height, 4,
                         image.rgba.data(), image.width * 4);
  return png;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path manifestFile, out;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--manifest") == 0) manifestFile = argv[i + 1];
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  if (manifestFile.empty() || out.empty()) {
    std::fprintf(stderr, "usage: hearth-assets --manifest FILE --out DIR\n");
    return 2;
  }
  hearth::AssetManifest manifest;
  std::vector<std::string> errors;
  if (!hearth::LoadAssetManifest(manifestFile, manifest, errors)) {
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
  }
  int failures = 0;
  bool incomplete = false;  // a package's file missing or changed: no stamp, so the next build retries
  auto fail = [&](const std::string& message) {
    std::fprintf(stderr, "hearth-assets: %s\n", message.c_str());
    ++failures;
  };
  std::set<std::string> listed;
  for (const hearth::AssetEntry& e : manifest.entries) listed.insert(e.name);

  // Packages' files first: the pictures' text uses the font.
  for (const hearth::AssetEntry& e : manifest.entries) {
    if (!e.FromPackage()) continue;
    std::error_code ec;
    fs::path source = e.path;
    if (!fs::is_regular_file(source, ec)) source = out / ".packages" / e.package / e.path.substr(1);
    if (!fs::is_regular_file(source, ec)) {
      // Not fatal: the game falls back (DejaVu for the fonts), the manifest
      // test names what is missing, and the next build tries again.
      std::fprintf(stderr,
                   "hearth-assets: warning: %s: %s is missing: install the package %s "
                   "(tools/install-deps.sh)\n",
                   e.name.c_str(), e.path.c_str(), e.package.c_str());
      incomplete = true;
      continue;
    }
    const std::string bytes = hearth::ReadAssetFile(source);
    const std::string sum = hearth::Sha256Hex(bytes);
    if (sum != e.sha256) {
      // Not copied: the game falls back, and the manifest test says what changed.
      std::fprintf(stderr,
                   "hearth-assets: warning: %s from %s has checksum %s, the manifest records %s "
                   "(package %s %s); not copied\n",
                   e.name.c_str(), source.c_str(), sum.c_str(), e.sha256.c_str(),
                   e.package.c_str(), e.version.c_str());
      fs::remove(out / e.name, ec);
      incomplete = true;
      continue;
    }
    if (!hearth::WriteAssetIfChanged(out / e.name, bytes)) fail(e.name + ": cannot write it");
  }

  for (const std::string& name : hearth::SynthesisedSoundNames()) {
    const std::string file = "sounds/" + name + ".wav";
    if (!listed.count(file)) {
      fail(file + " is made by hearth-assets but assets/manifest.yaml does not list it");
      continue;
    }
    hearth::SynthSound sound;
    hearth::SynthesiseSound(name, kSampleRate, sound);
    const std::vector<uint8_t> wav = hearth::EncodeWav(sound.samples, kSampleRate);
    if (!hearth::WriteAssetIfChanged(out / file, std::string(wav.begin(), wav.end())))
      fail(file + ": cannot write it");
  }
  const fs::path font = out / "fonts/Comfortaa-Bold.ttf";
  for (const std::string& name : hearth::art::PictureNames()) {
    const std::string file = "pictures/" + name + ".png";
    if (!listed.count(file)) {
      fail(file + " is made by hearth-assets but assets/manifest.yaml does not list it");
      continue;
    }
    hearth::art::Image image;
    hearth::art::DrawPicture(name, font, image);
    if (!hearth::WriteAssetIfChanged(out / file, EncodePng(image))) fail(file + ": cannot write it");
  }

  // The surface textures, as the game makes them when it draws: written for
  // the record (and to be looked at); the game itself does not read them.
  for (size_t i = 0; i < hearth::GetSurfaceTextures().size(); ++i) {
    const std::string file = "pictures/" + hearth::GetSurfaceTextures()[i].name + ".png";
    if (!listed.count(file)) {
      fail(file + " is made by hearth-assets but assets/manifest.yaml does not list it");
      continue;
    }
    const hearth::SurfaceLevel level = hearth::MakeSurfaceTexture(static_cast<int>(i));
    hearth::art::Image image;
    image.width = image.height = level.size;
    image.rgba = level.rgba;
    if (!hearth::WriteAssetIfChanged(out / file, EncodePng(image))) fail(file + ": cannot write it");
  }

  // The game's icon for the page's manifest and a phone's home screen.
  for (const hearth::art::AppIconSize& icon : hearth::art::AppIconSizes()) {
    const std::string file = "icons/" + icon.file;
    if (!listed.count(file)) {
      fail(file + " is made by hearth-assets but assets/manifest.yaml does not list it");
      continue;
    }
    if (!hearth::WriteAssetIfChanged(out / file,
                                     EncodePng(hearth::art::DrawAppIcon(icon.pixels, icon.maskable))))
      fail(file + ": cannot write it");
  }

  // An entry of this program's that it does not make is a mistake in the
  // manifest; entries of other generators (another build step) are theirs.
  for (const hearth::AssetEntry& e : manifest.entries) {
    std::error_code ec;
    if (e.generator == "hearth-assets" && !fs::is_regular_file(out / e.name, ec))
      fail(e.name + ": hearth-assets does not make it");
  }

  // A file here that the manifest does not list (a renamed sound, another
  // step's picture not yet listed) is left alone but named: the manifest
  // test fails on it too.
  std::error_code ec;
  for (const char* kind : {"fonts", "sounds", "pictures", "icons"}) {
    if (!fs::is_directory(out / kind, ec)) continue;
    for (const auto& f : fs::directory_iterator(out / kind, ec)) {
      const std::string name = std::string(kind) + "/" + f.path().filename().string();
      if (f.is_regular_file() && !listed.count(name))
        std::fprintf(stderr, "hearth-assets: warning: %s is in %s but not in the manifest\n",
                     name.c_str(), out.c_str());
    }
  }
  if (failures) return 1;
  std::error_code stampError;
  if (incomplete)
    fs::remove(out / ".stamp", stampError);
  else
    hearth::WriteAssetIfChanged(out / ".stamp", "made from " + manifestFile.string() + "\n");
  return 0;
}
