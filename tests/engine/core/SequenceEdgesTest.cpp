// Sequences that end themselves, nest, or outlive their objects.
#include <gtest/gtest.h>

#include "engine/hub/Engine.h"
#include "engine/core/Registry.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

using test::TestEngine;

// Writes the steps it reaches to log, so a test can tell from the order and the last entry how far
// a sequence got. The log belongs to the component and goes when the component is freed.
class Runner : public Component {
 public:
  std::vector<std::string> log;
  // The name is taken by value so that the coroutine keeps its own copy across the wait; a
  // reference could outlive its string.
  Sequence Child(std::string name, double wait) {
    log.push_back(name + "-begin");
    co_await Wait(wait);
    log.push_back(name + "-end");
  }
  Sequence Parent() {
    log.push_back("parent-begin");
    co_await Child("child", 0.1);
    log.push_back("parent-after-child");
    co_await Wait(0.1);
    log.push_back("parent-end");
  }
  Sequence HideSelfThenGoOn() {
    log.push_back("hide");
    GetGameObject().SetActive(false);
    log.push_back("rest-of-step");  // the current step still runs to its wait
    co_await NextFrame();
    log.push_back("never");
  }
  Sequence DestroySelfThenWait() {
    Destroy(GetGameObject());
    log.push_back("after-destroy");
    co_await Wait(0.5);
    log.push_back("never");
  }
};

class SequenceEdges : public ::testing::Test {
 protected:
  void SetUp() override { Registry::Get().Register<Runner>("Runner"); }
  // Built anew for each test, so the running, object and error counts start from nothing.
  TestEngine engine{{.systems = false}};
};

TEST_F(SequenceEdges, AwaitingAChildRunsItAsAStep) {
  Runner* r = engine->CreateObject("R").AddComponent<Runner>();
  r->StartSequence(r->Parent());
  EXPECT_EQ(r->log, (std::vector<std::string>{"parent-begin", "child-begin"}));
  // Six frames of 1/60 s make the child's 0.1 s. Its end and the parent's next line fall in the
  // same frame: a parent resumed one frame later would leave child-end as the last entry.
  engine.Frames(6);
  EXPECT_EQ(r->log.back(), "parent-after-child");
  engine.Frames(6);
  EXPECT_EQ(r->log.back(), "parent-end");
  EXPECT_EQ(engine->GetScheduler().GetRunningCount(), 0u);
}

TEST_F(SequenceEdges, DeactivatingAParentEndsItsWaitingChildToo) {
  GameObject& o = engine->CreateObject("R");
  Runner* r = o.AddComponent<Runner>();
  r->StartSequence(r->Parent());
  engine.Frame();
  o.SetActive(false);
  // Switching the object on again must not revive the sequence; the 30 frames (0.5 s) outlast both
  // waits together, 0.2 s.
  o.SetActive(true);
  engine.Frames(30);
  EXPECT_EQ(r->log, (std::vector<std::string>{"parent-begin", "child-begin"}));
  EXPECT_EQ(engine->GetScheduler().GetRunningCount(), 0u);
}

TEST_F(SequenceEdges, ASequenceThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
  GameObject& o = engine->CreateObject("R");
  Runner* r = o.AddComponent<Runner>();
  r->StartSequence(r->HideSelfThenGoOn());
  engine.Frames(3);
  EXPECT_EQ(r->log, (std::vector<std::string>{"hide", "rest-of-step"}));
  EXPECT_EQ(engine->GetScheduler().GetRunningCount(), 0u);
}

TEST_F(SequenceEdges, ASequenceThatDestroysItsObjectFinishesTheStepAndEndsWithIt) {
  GameObject& o = engine->CreateObject("R");
  Runner* r = o.AddComponent<Runner>();
  std::vector<std::string>* log = &r->log;
  r->StartSequence(r->DestroySelfThenWait());
  // Read before the frame runs, because the component and the log inside it are freed at that
  // frame's end.
  EXPECT_EQ(*log, (std::vector<std::string>{"after-destroy"}));
  engine.Frame();
  EXPECT_EQ(engine->GetScheduler().GetRunningCount(), 0u);
  EXPECT_EQ(engine->GetObjectCount(), 0u);
}

TEST_F(SequenceEdges, InvokingAnUnknownOperationIsAContentErrorNotACrash) {
  Runner* r = engine->CreateObject("R").AddComponent<Runner>();
  // Runner declares no operations, so the name matches none; the frame after it lets the call come
  // due.
  r->Invoke("nothing", 0.0);
  engine.Frame();
  EXPECT_EQ(engine->GetContentErrorCount(), 1);
  EXPECT_TRUE(engine.HasLine("content_error", "Runner has no operation 'nothing'"));
}

}  // namespace
}  // namespace hearth
