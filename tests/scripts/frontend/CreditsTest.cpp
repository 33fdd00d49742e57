/*
 * Checks the credits screen against the asset manifest and walks the ways into and out of it. The
 * first test reads the manifest from the source tree, loads the Credits scene from the content
 * folder and looks for each non-empty credit in the text on screen. The second starts at the main
 * menu and returns once by the Back button and once by Escape, reading the active scene's name
 * after each move.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetManifest.h"
#include "engine/hub/Engine.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

const std::filesystem::path kSource = HEARTH_SOURCE_DIR;

test::TestEngineOptions GameContent() {
  test::TestEngineOptions options;
  options.content = kSource / "content";
  options.systems = false;
  return options;
}

TEST(Credits, TheScreenCreditsEveryAssetWhoseLicenceAsksForIt) {
  AssetManifest manifest;
  std::vector<std::string> errors;
  ASSERT_TRUE(LoadAssetManifest(kSource / "assets/manifest.yaml", manifest, errors));
  test::TestEngine engine(GameContent());
  ASSERT_TRUE(engine->LoadSceneNow("Credits"));
  std::string shown;
  // The newline after each text keeps a credit from matching across the end of one widget and the
  // start of the next.
  for (const Text* text : engine->GetActiveScene().FindComponents<Text>())
    shown += text->GetText() + "\n";
  int credited = 0;
  for (const AssetEntry& e : manifest.entries) {
    if (e.credit.empty()) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(e.licence.rfind("CC-BY", 0), std::string::npos)
          << e.name << ": an attribution licence needs a credit";
      continue;
    }
    ++credited;
    EXPECT_NE(shown.find(e.credit), std::string::npos)
        << e.name << "'s credit is not on the credits screen: " << e.credit;
  }
  // Without this, a manifest with no credits at all would pass the loop unnoticed.
  EXPECT_GT(credited, 0);
}

TEST(Credits, TheMainMenuLeadsThereAndBackAndEscapeReturnsToo) {
  test::TestEngine engine(GameContent());
  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  engine.Frame();
  ASSERT_TRUE(engine->DeliverClick("/MainCanvas/CreditsButton"));
  engine.Frame();
  EXPECT_EQ(engine->GetActiveScene().GetName(), "Credits");
  ASSERT_TRUE(engine->DeliverClick("/Canvas/Back"));
  engine.Frame();
  EXPECT_EQ(engine->GetActiveScene().GetName(), "MainMenu");
  ASSERT_TRUE(engine->DeliverClick("/MainCanvas/CreditsButton"));
  engine.Frames(2);
  ASSERT_EQ(engine->GetActiveScene().GetName(), "Credits");
  engine->GetInput().SetKey(Key::Key_Escape, true);
  engine.Frame();
  EXPECT_EQ(engine->GetActiveScene().GetName(), "MainMenu");
}

}  // namespace
}  // namespace hearth
