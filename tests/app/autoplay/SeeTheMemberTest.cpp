// Every level played by the autoplay, from the main menu: at the level's
// start and each time it reaches an objective, the line from the camera that
// is drawn to the controlled member's head meets no opaque surface. What the
// see-through camera fades (or is fading out) counts as not opaque; people
// and what the member carries are not surfaces. Checked where the desktop
// draws, after the frame's cameras have moved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/autoplay/AutoPlayer.h"
#include "app/autoplay/Autoplay.h"
#include "engine/hub/Engine.h"
#include "engine/hub/EngineTypes.h"
#include "engine/render/Render.h"
#include "engine/scenes/Content.h"
#include "engine/render/SeeThrough.h"
#include "engine/settings/SettingsStore.h"
#include "scripts/player/SeeThrough.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

// The opaque surfaces on this frame's line of sight, by path; `hasLine`
// false when there is no line (no member followed, or it is switched off).
std::vector<std::string> OpaqueInTheWay(Engine& engine, const SeeThrough& see, bool& hasLine) {
  std::vector<std::string> out;
  glm::vec3 eye, head;
  hasLine = see.GetSightLine(eye, head);
  if (!hasLine) return out;
  const GameObject& member = *see.GetMember();
  for (Scene* scene : {&engine.GetActiveScene(), &engine.GetPersistentScene()})
    for (MeshRenderer* r : scene->FindComponents<MeshRenderer>()) {
      if (!r->IsEnabled() || !SeeThrough::MayFade(*r, member) || r->IsSeenThrough()) continue;
      if (LineMeetsRenderer(*r, eye, head)) out.push_back(r->GetGameObject().GetPath());
    }
  return out;
}

class SeeTheMember : public ::testing::TestWithParam<int> {};

TEST_P(SeeTheMember, NothingOpaqueBetweenTheCameraAndTheMembersHead) {
  const int level = GetParam();
  RegisterAllTypes();
  test::TempDir data;
  EngineConfig config;
  config.contentRoot = HEARTH_SOURCE_DIR "/content";
  config.dataDir = data.Path();
  Engine engine(config);
  InstallEngineSystems(engine);
  engine.GetSettings().SetInt("SavedLevel", level);
  ASSERT_TRUE(engine.LoadSceneNow(engine.GetContent().GetBuildList().first));

  autoplay::AutoPlayer player(engine, {});
  engine.GetHooks().fillInput = [&player](InputState& input) { player.Think(input); };
  bool started = false;
  std::string objective;
  int checked = 0;
  auto check = [&](const std::string& when) {
    SeeThrough* see = engine.GetActiveScene().FindComponent<SeeThrough>(true);
    ASSERT_NE(see, nullptr) << "the gameplay scene's camera sees through";
    bool hasLine = false;
    const std::vector<std::string> inTheWay = OpaqueInTheWay(engine, *see, hasLine);
    if (!hasLine) return;  // the member is away (in the car, under a panel's cut)
    ++checked;
    for (const std::string& path : inTheWay)
      ADD_FAILURE() << "level " << level << ", " << when << ": " << path
                    << " hides the member's head";
  };
  engine.GetHooks().draw = [&] {
    if (player.GetReport().state != autoplay::LevelState::LevelState_Playing) return;
    if (!started) {
      started = true;
      objective = player.GetObjective();
      check("at its start");
    } else if (player.GetObjective() != objective) {
      check("on reaching " + (objective.empty() ? std::string("its first objective") : objective));
      objective = player.GetObjective();
    }
  };
  player.StartLevel(level);
  while (!player.IsDone() && !engine.IsQuitRequested()) engine.RunFrame(test::kFrame);
  EXPECT_EQ(player.GetReport().state, autoplay::LevelState::LevelState_Completed)
      << DescribeLevel(player.GetReport());
  EXPECT_TRUE(started);
  EXPECT_GE(checked, 2) << "the start and at least one objective looked at";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, SeeTheMember, ::testing::Range(0, 20));

}  // namespace
}  // namespace hearth
