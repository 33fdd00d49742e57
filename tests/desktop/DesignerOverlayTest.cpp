// The designer's overlay's reading of the world: what is under the pointer,
// and how an object is described through the registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop/DesignerOverlay.h"
#include "engine/hub/Engine.h"
#include "tests/support/TestEngine.h"

namespace hearth::desktop {
namespace {

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The chain level: its camera at (0, 3, -6), the daughter at the origin,
// the gate checkpoint 3 m ahead of her, the floor under them all.
struct ChainLevel {
  test::TestEngine engine{{.content = std::string(HEARTH_SOURCE_DIR) + "/content"}};
  ChainLevel() {
    EXPECT_TRUE(engine->LoadSceneFileNow(std::string(HEARTH_FIXTURES) + "/chain_level.yaml"));
    engine.Frames(2);
  }
  // The camera turned to look at `point`.
  void LookAt(glm::vec3 point) {
    Transform& camera = engine.Obj("/MainCamera").GetTransform();
    const glm::vec3 d = point - camera.GetPosition();
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    const float pitch = glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
    camera.SetEulerAngles({pitch, yaw, 0.0f});
  }
};

TEST(DesignerOverlay, ThePointerFindsTheObjectOnItsLineOfSight) {
  ChainLevel level;
  const glm::vec2 screen(1280, 720), middle(640, 360);
  struct Case {
    const char* name;
    glm::vec3 lookAt;
    glm::vec2 pointer;
    const char* found;  // nullptr: nothing
  };
  const Case cases[] = {
      {"the member in the middle", {0, 0.9f, 0}, middle, "/Daughter"},
      {"the floor beside her", {3, 0, 4}, middle, "/Floor"},
      // The same view, the pointer moved left onto her: the ray follows the pointer.
      {"off centre", {1.5f, 0.9f, 0}, {640 - 1280 * 0.5f * 0.265f, 360}, "/Daughter"},
      {"the sky", {0, 20, 30}, middle, nullptr},
  };
  for (const Case& c : cases) {
    level.LookAt(c.lookAt);
    GameObject* o = DesignerOverlay::ObjectUnder(c.pointer, screen);
    if (!c.found)
      EXPECT_EQ(o, nullptr) << c.name << ": " << (o ? o->GetPath() : "");
    else
      EXPECT_EQ(o ? o->GetPath() : "nothing", c.found) << c.name;
  }
}

TEST(DesignerOverlay, AnObjectIsDescribedByItsComponentsAndEveryField) {
  ChainLevel level;
  const std::vector<std::string> lines =
      DesignerOverlay::Describe(*level.engine, level.engine.Obj("/Path/Gate"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "/Path/Gate");
  EXPECT_TRUE(HasLine(lines, "  position [0, 0, 3]"));
  EXPECT_TRUE(HasLine(lines, "Checkpoint"));
  // A reference is written as the path it names.
  EXPECT_TRUE(HasLine(lines, "  nextCheckpoint: /Path/Porch"));
  // The member's tag is shown with her path.
  EXPECT_EQ(DesignerOverlay::Describe(*level.engine, level.engine.Obj("/Daughter"))[0],
            "/Daughter  (tag Player)");
}

}  // namespace
}  // namespace hearth::desktop
