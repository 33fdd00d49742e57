// Rigid bodies given drag a script computed badly (NaN, infinity, below 0):
// the body still falls to finite places.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/hub/Engine.h"
#include "engine/physics/Physics.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

// Runs each drag value in an engine of its own, so no box from an earlier case is there to collide
// with. Both drags are set before the first frame, read back, then put through 30 frames of
// simulation.
TEST(RigidbodyGuards, DragThatIsNotANumberReadsAsNoDrag) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float drag, expect;
  };
  // NaN and -3 must read back as 0, while infinity is kept as it is; 2 is the ordinary value that
  // must pass unchanged.
  for (Case c : {Case{nan, 0}, Case{-3, 0}, Case{inf, inf}, Case{2, 2}}) {
    SCOPED_TRACE(c.drag);
    test::TestEngine engine;
    GameObject& box = engine->CreateObject("Box");
    box.AddComponent<BoxCollider>();
    auto* body = box.AddComponent<Rigidbody>();
    body->SetDrag(c.drag);
    body->SetAngularDrag(c.drag);
    EXPECT_EQ(body->GetDrag(), c.expect);
    EXPECT_EQ(body->GetAngularDrag(), c.expect);
    engine.Frames(30);
    glm::vec3 p = box.GetTransform().GetPosition();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // Equality has to pass too: infinite drag divides the speed down to nothing, v / (1 + inf *
    // dt) = 0, so that box may not fall at all.
    EXPECT_LE(p.y, 0.0f) << "falls or rests, never rises";
  }
}

}  // namespace
}  // namespace hearth
