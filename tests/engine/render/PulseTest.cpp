// The objective rings' pulse, through the headless frame loop: the ring
// swells across (not up) by its amount and settles back once a period, from
// its own scale.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Pulse.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

using test::TempDir;
using test::TestEngine;
using test::WriteFile;

TEST(Pulse, ARingSwellsAcrossOnceAPeriodFromItsOwnScaleAndSettlesBack) {
  TempDir dir;
  TestEngine engine;
  ASSERT_TRUE(engine->LoadSceneFileNow(WriteFile(dir.Path(), "ring.yaml", R"(name: Ring
objects:
  - name: Ring
    scale: [2, 0.5, 2]
    components:
      - Pulse: {period: 1, amount: 0.25}
)")));
  const Transform& ring = engine.Obj("/Ring").GetTransform();
  float widest = 0, narrowest = 1e9f;
  int widestFrame = -1;
  for (int f = 1; f <= 60; ++f) {
    engine.Frame();
    const glm::vec3 s = ring.GetLocalScale();
    EXPECT_FLOAT_EQ(s.y, 0.5f) << "frame " << f << ": it does not grow up";
    EXPECT_FLOAT_EQ(s.x, s.z) << "frame " << f;
    if (s.x > widest) widest = s.x, widestFrame = f;
    narrowest = std::min(narrowest, s.x);
  }
  EXPECT_NEAR(widest, 2.5f, 1e-3f);
  EXPECT_NEAR(narrowest, 2.0f, 0.01f);
  EXPECT_NEAR(widestFrame, 30, 1) << "the swell is fullest half a period in";
  EXPECT_NEAR(PulseWave(0.25, 1.0f), 0.5f, 1e-5f);
  EXPECT_NEAR(PulseWave(1.0, 1.0f), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace hearth
