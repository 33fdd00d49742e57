/*
 * Loads small manifests written to temporary folders and checks the entries or error texts that
 * come back, then checks the SHA-256 hash and the search for asset files by kind, name and
 * extension. PackageEntry supplies a valid entry, which the manifest tests use whole, repeated or
 * with a line added. LoadAssetManifest answers with a bool and fills the manifest and error list
 * it is handed. The folder tests write real files first, so that the path found shows which folder
 * or extension won.
 */
#include "engine/assets/AssetManifest.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetFolders.h"
#include "engine/assets/Sha256.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

// Well formed, with 64 hex digits. No test here writes the font it is listed for, so the manifest
// tests depend on its form alone.
constexpr const char* kSum = "7aeecaf4c799f24f22e871a6f546ca89116cf11288c7a8ff42f11401dd5445c6";

// The extra text joins the same YAML mapping, so it needs four spaces of indent and a newline at
// its end. Every entry ends in a newline, which lets two of them be put one after the other.
std::string PackageEntry(const std::string& extra = "") {
  return std::string("  - name: fonts/A.ttf\n    package: fonts-a\n    version: 1-1\n") +
         "    path: /usr/share/fonts/a.ttf\n    licence: OFL-1.1\n    sha256: " + kSum + "\n" +
         extra;
}

TEST(AssetManifest, ReadsPackageAndGeneratedEntries) {
  test::TempDir dir;
  const auto file = test::WriteFile(
      dir.Path(), "manifest.yaml",
      "assets:\n" + PackageEntry("    credit: \"A, by someone\"\n") +
          "  - {name: sounds/click.wav, generator: hearth-assets, licence: MIT}\n");
  AssetManifest manifest;
  std::vector<std::string> errors;
  // The message is evaluated only on failure, so front() is not called on the empty list of a
  // successful load.
  ASSERT_TRUE(LoadAssetManifest(file, manifest, errors)) << errors.front();
  ASSERT_EQ(manifest.entries.size(), 2u);
  const AssetEntry& font = manifest.entries[0];
  EXPECT_TRUE(font.FromPackage());
  EXPECT_EQ(font.package, "fonts-a");
  EXPECT_EQ(font.path, "/usr/share/fonts/a.ttf");
  EXPECT_EQ(font.credit, "A, by someone");
  EXPECT_EQ(font.line, 2);
  EXPECT_FALSE(manifest.entries[1].FromPackage());
  // Find returns a pointer into the entries vector, not a copy, so it is good only until that
  // vector is changed.
  EXPECT_EQ(manifest.Find("sounds/click.wav"), &manifest.entries[1]);
}

// Each message is a fragment looked for in the last error reported. A missing licence is treated
// as an empty one and gets the same message as an unknown one.
TEST(AssetManifest, ReportsEveryBrokenEntryWithItsLine) {
  struct Case {
    const char* what;
    std::string entries;
    const char* message;
  } cases[] = {
      {"unknown licence", "  - {name: a.png, generator: hearth-assets, licence: Proprietary}\n",
       "licence 'Proprietary' is not one"},
      {"no licence", "  - {name: a.png, generator: hearth-assets}\n", "licence '' is not one"},
      {"neither source", "  - {name: a.png, licence: MIT}\n", "either a package or a generator"},
      {"both sources", PackageEntry("    generator: hearth-assets\n"),
       "either a package or a generator"},
      {"no checksum", "  - {name: a.ttf, package: p, version: 1, path: /a, licence: OFL-1.1}\n",
       "needs a sha256"},
      {"short checksum",
       "  - {name: a.ttf, package: p, version: 1, path: /a, licence: OFL-1.1, sha256: abc}\n",
       "needs a sha256"},
      {"no version", std::string("  - {name: a.ttf, package: p, path: /a, licence: OFL-1.1, ") +
                         "sha256: " + kSum + "}\n",
       "needs the package's version"},
      {"bad fetch", PackageEntry("    fetch: curl\n"), "fetch must be install or download"},
      {"twice", PackageEntry() + PackageEntry(), "is listed twice"},
      {"outside the folder", "  - {name: ../a.png, generator: hearth-assets, licence: MIT}\n",
       "must be a path inside build/assets"},
      {"unknown key", "  - {name: a.png, generator: hearth-assets, licence: MIT, colour: red}\n",
       "unknown key 'colour'"},
  };
  // Folder, manifest and error list are new for each case, so no error from one case can satisfy
  // the next.
  for (const Case& c : cases) {
    test::TempDir dir;
    const auto file = test::WriteFile(dir.Path(), "manifest.yaml", "assets:\n" + c.entries);
    AssetManifest manifest;
    std::vector<std::string> errors;
    EXPECT_FALSE(LoadAssetManifest(file, manifest, errors)) << c.what;
    // Fatal because back() needs an element. It ends the whole test, not just this case.
    ASSERT_FALSE(errors.empty()) << c.what;
    EXPECT_NE(errors.back().find(c.message), std::string::npos) << c.what << ": " << errors.back();
    EXPECT_NE(errors.back().find("manifest.yaml:"), std::string::npos) << c.what;
  }
}

TEST(AssetManifest, AMissingOrMalformedFileIsAnError) {
  test::TempDir dir;
  AssetManifest manifest;
  std::vector<std::string> errors;
  EXPECT_FALSE(LoadAssetManifest(dir.Path() / "none.yaml", manifest, errors));
  // This is valid YAML, but assets holds a mapping where the loader wants a list.
  const auto file = test::WriteFile(dir.Path(), "manifest.yaml", "assets: {a: 1}\n");
  EXPECT_FALSE(LoadAssetManifest(file, manifest, errors));
  // Both loads were given the same list: one error from each, the second added after the first.
  EXPECT_EQ(errors.size(), 2u);
}

// The lengths take both paths through the padding. SHA-256 adds a marker byte and an 8-byte
// length, so 0 and 3 bytes still fit one 64-byte block, while 56 + 1 + 8 = 65 spills into a
// second.
TEST(Sha256, MatchesTheStandardVectors) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Two blocks of padding: 56 bytes.
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(AssetFolders, TheContentFolderComesFirstThenTheBuildsAssets) {
  test::TempDir content, built;
  test::WriteFile(built.Path(), "pictures/lock.png", "built");
  test::WriteFile(built.Path(), "pictures/sun.jpg", "built");
  test::WriteFile(content.Path(), "pictures/lock.png", "own");
  test::WriteFile(built.Path(), "pictures/sun.png", "built");
  const AssetFolders folders({content.Path(), built.Path()});
  EXPECT_EQ(folders.Find("pictures", "lock", {".png"}), content.Path() / "pictures/lock.png");
  // Extensions are tried in the order given: both sun files are in the same folder, and .png wins
  // though .jpg was written first.
  EXPECT_EQ(folders.Find("pictures", "sun", {".png", ".jpg"}), built.Path() / "pictures/sun.png");
  EXPECT_EQ(folders.Find("sounds", "lock", {".wav"}), "") << "by kind";
  EXPECT_EQ(folders.Find("pictures", "moon", {".png"}), "");
}

// The file secret.png lies beside the pictures folder, where "../secret" would reach it, and
// "./ok" names a picture that exists. Nothing found therefore means that the name itself was
// refused, not that the file was missing.
TEST(AssetFolders, NamesThatWouldLeaveTheFoldersFindNothing) {
  test::TempDir root;
  test::WriteFile(root.Path(), "secret.png", "x");
  test::WriteFile(root.Path(), "pictures/ok.png", "x");
  const AssetFolders folders({root.Path()});
  for (const char* name : {"../secret", "/etc/passwd", "a/../../secret", "", "./ok", "a\\b"})
    EXPECT_EQ(folders.Find("pictures", name, {".png"}), "") << name;
  // The plain name is found, so the empty results above do not come from a wrong folder or
  // extension.
  EXPECT_NE(folders.Find("pictures", "ok", {".png"}), "");
}

}  // namespace
}  // namespace hearth
