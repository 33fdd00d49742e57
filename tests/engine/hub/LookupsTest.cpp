// Answers the engine keeps between frames instead of searching again: the
// first object with a tag, and each component's delayed calls. A kept answer
// that goes stale is the fault to catch.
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

// [SECTION] The first object with a tag

struct TagCase {
  const char* name;
  // Changes the tree after the first lookup; `tree` holds /A, /B, /B/C, /D.
  std::function<void(Engine& engine, std::vector<GameObject*>& tree)> change;
};

void PrintTo(const TagCase& c, std::ostream* os) {
  *os << c.name;
}

class FirstWithTag : public ::testing::TestWithParam<TagCase> {};

TEST_P(FirstWithTag, FollowsEveryChangeOfTheTree) {
  TestEngine engine;
  GameObject& a = engine->CreateObject("A");
  GameObject& b = engine->CreateObject("B");
  GameObject& c = engine->CreateObject("C", &b);
  GameObject& d = engine->CreateObject("D");
  std::vector<GameObject*> tree{&a, &b, &c, &d};
  a.SetTag("Player");
  c.SetTag("Player");
  engine.Frame();
  ASSERT_EQ(engine->FindFirstWithTag("Player"), &a);
  GetParam().change(*engine, tree);
  engine.Frame();  // destroys take effect
  std::vector<GameObject*> all = engine->GetActiveScene().FindWithTag("Player");
  GameObject* expected = all.empty() ? nullptr : all.front();
  EXPECT_EQ(engine->FindFirstWithTag("Player"), expected);
  EXPECT_EQ(engine->FindFirstWithTag("Player"), expected) << "asked twice, unchanged";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FirstWithTag,
    ::testing::Values(
        TagCase{"FirstUntagged", [](Engine&, auto& t) { t[0]->SetTag("Untagged"); }},
        TagCase{"FirstDeactivated", [](Engine&, auto& t) { t[0]->SetActive(false); }},
        TagCase{"FirstDestroyed", [](Engine& e, auto& t) { e.Destroy(*t[0]); }},
        TagCase{"ParentOfTheOtherDeactivatedToo",
                [](Engine&, auto& t) {
                  t[0]->SetActive(false);
                  t[1]->SetActive(false);
                }},
        TagCase{"EarlierObjectTagged", [](Engine& e, auto&) {
                  // A new root goes last; moved under A it comes first in tree order.
                  GameObject& n = e.CreateObject("N");
                  n.SetTag("Player");
                  n.SetParent(e.Find("/A"));
                  e.Find("/A")->SetTag("Untagged");
                }},
        TagCase{"MovedAhead", [](Engine& e, auto& t) {
                  t[0]->SetTag("Untagged");
                  t[3]->SetTag("Player");
                  t[3]->SetParent(t[0]);  // /A/D is ahead of /B/C
                  (void)e;
                }},
        TagCase{"NewSceneWithoutOne", [](Engine& e, auto&) { e.ResetActiveScene("Empty"); }},
        TagCase{"OnlyTheOtherLeft", [](Engine& e, auto& t) {
                  e.Destroy(*t[0]);
                  t[1]->SetActive(false);
                  t[1]->SetActive(true);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// [SECTION] Delayed calls, found by their component

class Bell : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  void Ring() { log->push_back(GetGameObject().GetName() + ".Ring"); }
  void Chime() { log->push_back(GetGameObject().GetName() + ".Chime"); }
  static void Register(TypeBuilder<Bell>& t) {
    t.Op("Ring", &Bell::Ring).Op("Chime", &Bell::Chime);
  }
};

class DelayedCalls : public ::testing::Test {
 protected:
  void SetUp() override { Registry::Get().Register<Bell>("Bell"); }
  Bell& Make(const std::string& name) {
    Bell* b = engine->CreateObject(name).AddComponent<Bell>();
    b->log = &log;
    return *b;
  }
  TestEngine engine;
  std::vector<std::string> log;
};

TEST_F(DelayedCalls, CancellingOneComponentsCallsLeavesEveryOtherCall) {
  Bell& x = Make("X");
  Bell& y = Make("Y");
  engine.Frame();
  // Interleaved, so each component's calls sit between the other's.
  x.Invoke("Ring", 0.1);
  y.Invoke("Ring", 0.1);
  x.Invoke("Chime", 0.1);
  y.Invoke("Chime", 0.1);
  x.Invoke("Ring", 0.2);
  x.CancelInvoke("Ring");
  EXPECT_TRUE(x.IsInvoking("Chime"));
  EXPECT_FALSE(x.IsInvoking("Ring"));
  y.CancelInvoke();
  EXPECT_FALSE(y.IsInvoking("Ring"));
  EXPECT_FALSE(y.IsInvoking("Chime"));
  engine.Frames(20);
  EXPECT_EQ(log, std::vector<std::string>{"X.Chime"});
  EXPECT_FALSE(x.IsInvoking("Chime")) << "a call that ran is no longer pending";
}

TEST_F(DelayedCalls, AComponentInTheSlotOfADestroyedOneKeepsItsOwnCalls) {
  Bell& gone = Make("Gone");
  engine.Frame();
  gone.Invoke("Ring", 0.1);
  engine->Destroy(gone.GetGameObject());
  engine.Frame();
  // The freed component slot is taken by the next component made.
  Bell& next = Make("Next");
  next.Invoke("Chime", 0.1);
  Bell& other = Make("Other");
  other.Invoke("Ring", 0.1);
  engine->Destroy(other.GetGameObject());
  engine.Frames(20);
  EXPECT_EQ(log, std::vector<std::string>{"Next.Chime"});
}

}  // namespace
}  // namespace hearth
