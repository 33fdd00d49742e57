// What the program decodes while its window opens: the pictures the first
// scene's files name, not the ones of scenes it may never reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "desktop/Desktop.h"
#include "tests/support/TestEngine.h"

namespace hearth::desktop {
namespace {

struct SceneCase {
  const char* scene;  // as --scene gives it; empty: the content's first
  const char* named;  // a picture the scene shows
  const char* other;  // a picture only other scenes show
};

TEST(FirstScene, ItsWordsNameItsPicturesAndNotThoseOfOtherScenes) {
  const SceneCase cases[] = {
      {"", "menu_background", "level0"},
      {"MainMenu", "menu_background", "portrait_mum"},
      // Gameplay includes scenes/gameplay/level1.yaml: a path, not the level picture.
      {"Gameplay", "portrait_mum", "level1"},
      {"LevelSelector", "level19", "portrait_dad"},
  };
  for (const SceneCase& c : cases) {
    SCOPED_TRACE(c.scene);
    DesktopOptions options;
    options.contentRoot = std::filesystem::path(HEARTH_SOURCE_DIR) / "content";
    options.scene = c.scene;
    const auto words = FirstSceneWords(options);
    EXPECT_TRUE(words.count(c.named));
    EXPECT_FALSE(words.count(c.other));
  }
}

TEST(FirstScene, AFileSceneIsReadWithItsIncludesAndAMissingOneGivesNoWords) {
  test::TempDir dir;
  test::WriteFile(dir.Path(), "part.yaml",
                  "- name: Sign\n  components: [{Image: {picture: sign}}]\n");
  const std::filesystem::path scene =
      test::WriteFile(dir.Path(), "scene.yaml", "name: Lawn\nobjects:\n  - include: part.yaml\n");
  DesktopOptions options;
  options.contentRoot = dir.Path();
  options.scene = scene.string();
  EXPECT_TRUE(FirstSceneWords(options).count("sign"));
  EXPECT_FALSE(FirstSceneWords(options).count("part")) << "the include's path";
  options.scene = "NoSuchScene";
  EXPECT_TRUE(FirstSceneWords(options).empty());
}

}  // namespace
}  // namespace hearth::desktop
