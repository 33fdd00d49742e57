// The physics_walk fixture played through the frame loop: the contacts of a
// walker and a falling crate, and the walker's arrival, in the trace and in
// the objects' final state.
#include <gtest/gtest.h>

#include "engine/hub/Engine.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

// The n-th trace line of `type` mentioning `text`, or an empty string.
std::string Line(const test::TestEngine& engine, const std::string& type, const std::string& text) {
  for (const std::string& l : engine.Lines(type))
    if (l.find(text) != std::string::npos) return l;
  return {};
}

int FrameOf(const std::string& line) {
  auto at = line.find("\"frame\":");
  return at == std::string::npos ? -1 : std::stoi(line.substr(at + 8));
}

TEST(PhysicsWalkFixture, ContactsAndArrivalInOrder) {
  test::TestEngine engine;
  ASSERT_TRUE(engine->LoadSceneFileNow(HEARTH_FIXTURES "/physics_walk.yaml"));
  engine.Seconds(12.0);
  EXPECT_EQ(engine->GetContentErrorCount(), 0);
  EXPECT_TRUE(engine.Lines("warning").empty());

  int crate = FrameOf(Line(engine, "trigger_enter", "\"a\":\"/LoadingBay\",\"b\":\"/Crate\""));
  int porchIn = FrameOf(Line(engine, "trigger_enter", "\"a\":\"/Porch\",\"b\":\"/Walker\""));
  int porchOut = FrameOf(Line(engine, "trigger_exit", "\"a\":\"/Porch\",\"b\":\"/Walker\""));
  int matIn = FrameOf(Line(engine, "trigger_enter", "\"a\":\"/Doormat\",\"b\":\"/Walker\""));
  int arrived = FrameOf(Line(engine, "nav", "\"path\":\"/Walker\",\"event\":\"arrived\""));
  EXPECT_GT(crate, 0);
  EXPECT_GT(porchIn, 0);
  EXPECT_LT(porchIn, porchOut);
  EXPECT_LT(porchOut, matIn);
  EXPECT_LT(matIn, arrived);
  EXPECT_EQ(Line(engine, "trigger_exit", "/Doormat"), "") << "it stops on the doormat";
  EXPECT_EQ(engine.Lines("trigger_enter").size(), 3u);

  // Round the wall's east end (x = 6) rather than through it: well over the 20 m straight line at 3
  // m/s.
  EXPECT_GT(arrived, 60 * 20 / 3);
  glm::vec3 walker = engine->Find("/Walker")->GetTransform().GetPosition();
  EXPECT_LT(glm::length(walker - glm::vec3(0, 0, 12)), 0.06f);
  glm::vec3 box = engine->Find("/Crate")->GetTransform().GetPosition();
  EXPECT_NEAR(box.y, 0.3f, 0.03f) << "the crate rests on the ground";
}

}  // namespace
}  // namespace hearth
