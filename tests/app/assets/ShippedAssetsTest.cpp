// The asset manifest against what the build and the content really use.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "desktop/FontFiles.h"
#include "engine/assets/AssetFolders.h"
#include "engine/assets/AssetManifest.h"
#include "engine/assets/AssetNames.h"
#include "engine/assets/Sha256.h"
#include "engine/scenes/Content.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = HEARTH_SOURCE_DIR;
const fs::path kBuilt = HEARTH_BUILD_ASSETS;

// Loads the manifest afresh for each test. A load error is fatal in SetUp, so the test body does
// not run on a half-read manifest.
class ShippedAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    ASSERT_TRUE(LoadAssetManifest(kSource / "assets/manifest.yaml", manifest_, errors))
        << ::testing::PrintToString(errors);
  }
  AssetManifest manifest_;
};

TEST_F(ShippedAssets, EveryPackageFileIsInTheBuildWithTheChecksumTheManifestRecords) {
  for (const AssetEntry& e : manifest_.entries) {
    // The error_code overload turns a missing file into a plain false, so the loop goes on and
    // reports every absent entry.
    std::error_code ec;
    EXPECT_TRUE(fs::is_regular_file(kBuilt / e.name, ec))
        << e.name << " (line " << e.line << ") is not in " << kBuilt;
    if (!e.FromPackage()) continue;
    EXPECT_EQ(Sha256OfFile(kBuilt / e.name), e.sha256)
        << e.name << " from " << e.package << " " << e.version << " has changed";
  }
}

TEST_F(ShippedAssets, TheBuildHoldsNothingTheManifestDoesNotList) {
  std::error_code ec;
  for (const char* kind : {"fonts", "sounds", "pictures"})
    for (const auto& f : fs::directory_iterator(kBuilt / kind, ec)) {
      const std::string name = std::string(kind) + "/" + f.path().filename().string();
      EXPECT_NE(manifest_.Find(name), nullptr) << name << " is in the build but not listed";
    }
}

TEST_F(ShippedAssets, EveryPictureAndSoundTheContentNamesIsShipped) {
  ContentLibrary library(kSource / "content");
  ContentReport report;
  ASSERT_TRUE(library.LoadBuildList(report));
  AssetNames names;
  std::set<std::string> files;
  for (const auto& [scene, file] : library.GetBuildList().scenes) {
    // Several scenes may share one file; insert reports false for a file already seen, so each is
    // loaded once.
    if (!files.insert(file).second) continue;
    test::TestEngineOptions options;
    options.content = kSource / "content";
    options.systems = false;
    // A new engine per scene keeps objects of the previous one, persistent ones included, out of
    // the next collection. The names themselves gather across all scenes.
    test::TestEngine engine(options);
    ASSERT_TRUE(engine->LoadSceneNow(scene)) << scene;
    CollectAssetNames(engine->GetActiveScene(), names);
    CollectAssetNames(engine->GetPersistentScene(), names);
  }
  // Without this, a collector that found no sounds would let the sound loop below pass without
  // checking anything.
  ASSERT_FALSE(names.sounds.empty());
  const AssetFolders folders({kSource / "content", kBuilt});
  for (const std::string& picture : names.pictures) {
    const fs::path found = folders.Find("pictures", picture, {".png", ".jpg"});
    EXPECT_FALSE(found.empty()) << "picture '" << picture << "' is named but not shipped";
    // A picture may come from the content folder or the build. Only one at kBuilt/pictures/file,
    // whose grandparent folder is kBuilt, must also be in the manifest.
    if (!found.empty() && found.parent_path().parent_path() == kBuilt) {
      EXPECT_NE(manifest_.Find("pictures/" + found.filename().string()), nullptr) << picture;
    }
  }
  for (const std::string& sound : names.sounds) {
    const fs::path found = folders.Find("sounds", sound, {".wav"});
    EXPECT_FALSE(found.empty()) << "sound '" << sound << "' is named but not shipped";
  }
}

TEST_F(ShippedAssets, TheUiFontsAreListed) {
  // The constants carry neither folder nor extension, so both are added to match the manifest's
  // names.
  for (const char* font : {desktop::kUiFontRegular, desktop::kUiFontBold, desktop::kUiFontFallback})
    EXPECT_NE(manifest_.Find(std::string("fonts/") + font + ".ttf"), nullptr) << font;
}

TEST_F(ShippedAssets, NothingFromAPackageIsCommitted) {
  std::error_code ec;
  for (const AssetEntry& e : manifest_.entries) {
    if (!e.FromPackage()) continue;
    // Only the last part of the name is compared, so a copy is found at any depth under content,
    // whatever folder it sits in.
    const std::string file = fs::path(e.name).filename().string();
    for (const auto& f : fs::recursive_directory_iterator(kSource / "content", ec))
      EXPECT_NE(f.path().filename().string(), file) << f.path() << " copies " << e.name;
  }
}

}  // namespace
}  // namespace hearth
