// hearth-assets: fills the build's asset folder from assets/manifest.yaml.
// Files from Debian packages are copied from where the package installed them
// (tools/install-deps.sh installs the packages; tools/unpack-assets.sh can
// unpack them into OUT/.packages/ instead) after their checksum is checked;
// the game's own sounds and pictures are made here. Files in OUT that the
// manifest does not list are removed, and anything this program makes that
// the manifest does not list is an error: the manifest always tells the whole
// set.
//
//   hearth-assets --manifest assets/manifest.yaml --out build/assets
#include <stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/assets/PictureArt.h"
#include "engine/assets/AssetManifest.h"
#include "engine/assets/Sha256.h"
#include "engine/audio/SoundSynth.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSampleRate = 44100;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes only when the bytes differ, so a rebuild leaves unchanged files alone.
bool WriteIfChanged(const fs::path& file, const std::string& bytes) {
  std::error_code ec;
  if (fs::is_regular_file(file, ec) && ReadFile(file) == bytes) return true;
  fs::create_directories(file.parent_path(), ec);
  const fs::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  fs::rename(temp, file, ec);
  return !ec;
}

std::string EncodePng(const hearth::art::Image& image) {
  std::string png;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<size_t>(size));
      },
      &png, image.width, image.height, 4, image.rgba.data(), image.width * 4);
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
      fail(e.name + ": " + e.path + " is missing: install the package " + e.package +
           " (tools/install-deps.sh)");
      continue;
    }
    const std::string bytes = ReadFile(source);
    const std::string sum = hearth::Sha256Hex(bytes);
    if (sum != e.sha256) {
      // Not copied: the game falls back, and the manifest test says what changed.
      std::fprintf(stderr,
                   "hearth-assets: warning: %s from %s has checksum %s, the manifest records %s "
                   "(package %s %s); not copied\n",
                   e.name.c_str(), source.c_str(), sum.c_str(), e.sha256.c_str(),
                   e.package.c_str(), e.version.c_str());
      fs::remove(out / e.name, ec);
      continue;
    }
    if (!WriteIfChanged(out / e.name, bytes)) fail(e.name + ": cannot write it");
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
    if (!WriteIfChanged(out / file, std::string(wav.begin(), wav.end())))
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
    if (!WriteIfChanged(out / file, EncodePng(image))) fail(file + ": cannot write it");
  }

  // A generated entry that nothing here makes is a mistake in the manifest.
  for (const hearth::AssetEntry& e : manifest.entries) {
    if (e.FromPackage()) continue;
    if (e.generator != "hearth-assets") {
      fail(e.name + ": unknown generator '" + e.generator + "'");
      continue;
    }
    std::error_code ec;
    if (!fs::is_regular_file(out / e.name, ec)) fail(e.name + ": hearth-assets does not make it");
  }

  // What the manifest no longer lists goes (a renamed sound leaves no stale file).
  std::error_code ec;
  for (const char* kind : {"fonts", "sounds", "pictures"}) {
    if (!fs::is_directory(out / kind, ec)) continue;
    for (const auto& f : fs::directory_iterator(out / kind, ec)) {
      const std::string name = std::string(kind) + "/" + f.path().filename().string();
      if (f.is_regular_file() && !listed.count(name)) fs::remove(f.path(), ec);
    }
  }
  if (failures) return 1;
  WriteIfChanged(out / ".stamp", "made from " + manifestFile.string() + "\n");
  return 0;
}
