// The per-frame passes keep who runs in flags of their own: a change made by
// an earlier component's Update must count for a later one in the same pass,
// whichever way it was made.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/hub/Engine.h"
#include "engine/core/Registry.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

using test::TestEngine;

// Counts outside the component, which a destroy frees at the end of the frame.
struct Tally {
  int updates = 0;
  int lates = 0;
};

class Counter : public Component {
 public:
  Tally* tally = nullptr;
  void Update() override { ++tally->updates; }
  void LateUpdate() override { ++tally->lates; }
};

// Runs `act` once, in the Update of the frame it is armed for.
class Actor : public Component {
 public:
  std::function<void()> act;
  void Update() override {
    if (act) std::exchange(act, nullptr)();
  }
};

struct MidPassCase {
  const char* name;
  // Before the frame: the target has started (and may be switched off here).
  std::function<void(GameObject& parent, Counter& target)> before;
  // During the Actor's Update, which runs before the target's.
  std::function<void(GameObject& parent, Counter& target)> during;
  int updates;  // the target's Updates in that frame
  int lates;    // and its LateUpdates
};

void PrintTo(const MidPassCase& c, std::ostream* os) {
  *os << c.name;
}

class MidPass : public ::testing::TestWithParam<MidPassCase> {
 protected:
  void SetUp() override {
    Registry::Get().Register<Counter>("Counter");
    Registry::Get().Register<Actor>("Actor");
  }
  TestEngine engine{{.systems = false}};
};

TEST_P(MidPass, TakesEffectForTheRestOfThePass) {
  const MidPassCase& c = GetParam();
  Actor* actor = engine->CreateObject("Actor").AddComponent<Actor>();
  GameObject& parent = engine->CreateObject("Parent");
  GameObject& child = engine->CreateObject("Child", &parent);
  Counter* target = child.AddComponent<Counter>();
  Tally tally;
  target->tally = &tally;
  engine.Frame();  // both start
  if (c.before) c.before(parent, *target);
  tally = {};
  actor->act = [&] { c.during(parent, *target); };
  engine.Frame();
  EXPECT_EQ(tally.updates, c.updates);
  EXPECT_EQ(tally.lates, c.lates);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MidPass,
    ::testing::Values(
        MidPassCase{"Disabled", nullptr, [](GameObject&, Counter& t) { t.SetEnabled(false); }, 0,
                    0},
        MidPassCase{"ReEnabled", [](GameObject&, Counter& t) { t.SetEnabled(false); },
                    [](GameObject&, Counter& t) { t.SetEnabled(true); }, 1, 1},
        MidPassCase{"ParentDeactivated", nullptr,
                    [](GameObject& p, Counter&) { p.SetActive(false); }, 0, 0},
        MidPassCase{"ParentReactivated", [](GameObject& p, Counter&) { p.SetActive(false); },
                    [](GameObject& p, Counter&) { p.SetActive(true); }, 1, 1},
        MidPassCase{"MovedUnderAnInactiveObject", nullptr,
                    [](GameObject&, Counter& t) {
                      GameObject& off = Engine::Get().CreateObject("Off");
                      off.SetActive(false);
                      t.GetGameObject().SetParent(&off);
                    },
                    0, 0},
        // Destroy waits for the end of the frame: the rest of the frame still runs.
        MidPassCase{"Destroyed", nullptr, [](GameObject&, Counter& t) { Destroy(t); }, 1, 1},
        MidPassCase{"ObjectDestroyed", nullptr,
                    [](GameObject& p, Counter&) { Destroy(p); }, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Places freed by removed components are used again: the new component must
// not inherit the old one's state in the passes.
TEST(FrameLists, AComponentInAReusedPlaceStartsAfresh) {
  Registry::Get().Register<Counter>("Counter");
  TestEngine engine{{.systems = false}};
  Tally before, after;
  GameObject& a = engine->CreateObject("A");
  Counter* old = a.AddComponent<Counter>();
  old->tally = &before;
  engine.Frames(2);
  EXPECT_EQ(before.updates, 2);
  Destroy(*old);
  engine.Frame();
  GameObject& b = engine->CreateObject("B");
  b.SetActive(false);
  Counter* fresh = b.AddComponent<Counter>();
  fresh->tally = &after;
  engine.Frames(2);
  EXPECT_EQ(after.updates, 0) << "its object is inactive";
  EXPECT_EQ(before.updates, 3);
  b.SetActive(true);
  engine.Frame();
  EXPECT_EQ(after.updates, 1);
}

}  // namespace
}  // namespace hearth
