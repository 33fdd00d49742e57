// The frame rules every script relies on: start order, waits, destroy,
// activation, delayed calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hub/Engine.h"
#include "engine/core/Registry.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

using test::kFrame;
using test::TestEngine;

// Records its lifecycle calls with the frame they came in.
class Probe : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  void Note(const std::string& what) {
    if (log) log->push_back(what + "@" + std::to_string(Time::GetFrameCount()));
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Ping() { Note("Ping"); }

  Sequence WaitThenNote(double seconds, std::string what) {
    Note(what + "-begin");
    co_await Wait(seconds);
    Note(what + "-end");
  }
  static void Register(TypeBuilder<Probe>& t) { t.Op("Ping", &Probe::Ping); }
};

// A component with no per-frame hooks, to hold sequences.
class Holder : public Component {
 public:
  int steps = 0;
  std::vector<uint64_t> frames;
  Sequence Count(double wait, int times) {
    for (int i = 0; i < times; ++i) {
      ++steps;
      frames.push_back(Time::GetFrameCount());
      co_await Wait(wait);
    }
    frames.push_back(Time::GetFrameCount());
  }
};

class FrameRules : public ::testing::Test {
 protected:
  void SetUp() override {
    Registry::Get().Register<Probe>("Probe");
    Registry::Get().Register<Holder>("Holder");
  }
  std::vector<std::string> log;  // outlives the engine: OnDestroy still writes to it
  TestEngine engine{{.systems = false}};

  Probe& MakeProbe(GameObject& o) {
    Probe* p = o.AddComponent<Probe>();
    p->log = &log;
    return *p;
  }
};

TEST_F(FrameRules, StartRunsOnceBeforeTheFirstUpdateAndLateUpdateFollows) {
  GameObject& o = engine->CreateObject("P");
  Probe* p = o.AddComponent<Probe>();
  p->log = &log;  // Awake and OnEnable ran inside AddComponent, before the log was set
  engine.Frames(2);
  std::vector<std::string> expected = {"Start@1", "Update@1", "LateUpdate@1", "Update@2",
                                       "LateUpdate@2"};
  EXPECT_EQ(log, expected);
}

TEST_F(FrameRules, StartWaitsForTheFirstFrameTheComponentIsEnabledOnAnActiveObject) {
  GameObject& o = engine->CreateObject("P");
  o.SetActive(false);
  Probe& p = MakeProbe(o);
  p.SetEnabled(false);
  engine.Frame();
  o.SetActive(true);  // active, but the component is still disabled
  engine.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"Awake@1"}));
  p.SetEnabled(true);
  engine.Frame();
  o.SetActive(false);
  o.SetActive(true);
  engine.Frame();
  std::vector<std::string> expected = {"Awake@1",    "OnEnable@2",   "Start@3",
                                       "Update@3",   "LateUpdate@3", "OnDisable@3",
                                       "OnEnable@3", "Update@4",     "LateUpdate@4"};
  EXPECT_EQ(log, expected);
}

struct WaitCase {
  const char* name;
  double wait;
  float timeScale;
  int framesToEnd;  // frames after the starting frame; -1: never within the test
};

class Waits : public FrameRules, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(Waits, EndOnTheRightFrame) {
  const WaitCase& c = GetParam();
  GameObject& o = engine->CreateObject("H");
  Holder* h = o.AddComponent<Holder>();
  engine.Frame();
  engine->SetTimeScale(c.timeScale);
  engine.Frame();  // the scale applies from this frame on
  uint64_t startFrame = Time::GetFrameCount();
  h->StartSequence(h->Count(c.wait, 1));
  // A sequence runs at once up to its first wait.
  ASSERT_EQ(h->frames.size(), 1u);
  EXPECT_EQ(h->frames[0], startFrame);
  for (int i = 0; i < 120 && h->frames.size() < 2; ++i) engine.Frame();
  if (c.framesToEnd < 0) {
    EXPECT_EQ(h->frames.size(), 1u) << c.name;
  } else {
    ASSERT_EQ(h->frames.size(), 2u) << c.name;
    EXPECT_EQ(h->frames[1] - startFrame, static_cast<uint64_t>(c.framesToEnd)) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    FrameRules, Waits,
    ::testing::Values(WaitCase{"zero wait ends at the next frame", 0.0, 1.0f, 1},
                      WaitCase{"wait shorter than a frame ends at the next frame", 0.005, 1.0f, 1},
                      WaitCase{"one frame's worth", 1.0 / 60.0, 1.0f, 1},
                      WaitCase{"half a second is 30 frames", 0.5, 1.0f, 30},
                      WaitCase{"half speed doubles the frames", 0.5, 0.5f, 60},
                      WaitCase{"time scale 0 holds a timed wait", 0.5, 0.0f, -1},
                      WaitCase{"time scale 0 still ends a zero wait", 0.0, 0.0f, 1}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// Waits of every length, each at a few frame lengths, end on the first frame
// at which the game clock has passed them: the frame is worked out from the
// clock as the engine sums it (a float frame time added to a double).
TEST_F(FrameRules, WaitsOfManyFramesEndOnTheFirstFrameTheirTimeHasPassed) {
  const std::vector<double> waits = {0.04, 0.05, 0.3, 1.0, 2.5, 7.9, 8.0, 8.1, 20.0, 65.0};
  engine.Frame();
  for (float dt : {1.0f / 60.0f, 1.0f / 25.0f, 0.3f}) {
    std::vector<Holder*> holders;
    for (size_t i = 0; i < waits.size(); ++i)
      holders.push_back(engine->CreateObject("H" + std::to_string(i)).AddComponent<Holder>());
    engine.Frame(dt);
    for (size_t i = 0; i < waits.size(); ++i)
      holders[i]->StartSequence(holders[i]->Count(waits[i], 1));
    const uint64_t startFrame = Time::GetFrameCount();
    const double start = Time::GetTime();
    std::vector<uint64_t> expected(waits.size(), 0);
    double clock = start;
    for (uint64_t frame = startFrame + 1; clock < start + 70.0; ++frame) {
      clock += dt;
      for (size_t i = 0; i < waits.size(); ++i)
        if (!expected[i] && start + waits[i] <= clock) expected[i] = frame;
    }
    while (Time::GetTime() < clock) engine.Frame(dt);
    for (size_t i = 0; i < waits.size(); ++i) {
      ASSERT_EQ(holders[i]->frames.size(), 2u) << waits[i] << " s at frames of " << dt;
      EXPECT_EQ(holders[i]->frames[1], expected[i]) << waits[i] << " s at frames of " << dt;
    }
  }
}

// One long frame passes many waits at once, from a tenth of a second to far
// beyond the rest: they resume in the order they were started, and the
// waits still ahead stay waiting.
TEST_F(FrameRules, OneLongFrameEndsEveryWaitItPassesInStartOrder) {
  GameObject& o = engine->CreateObject("P");
  Probe& p = MakeProbe(o);
  engine.Frame();
  log.clear();
  const std::vector<std::pair<double, std::string>> waits = {
      {30.0, "a"}, {0.1, "b"}, {12.0, "c"}, {2.0, "d"}, {45.0, "later"}, {9.0, "e"}};
  for (const auto& [seconds, name] : waits) p.StartSequence(p.WaitThenNote(seconds, name));
  auto ends = [this] {
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.find("-end") != std::string::npos) out.push_back(l);
    return out;
  };
  engine.Frame(40.0f);
  EXPECT_EQ(ends(),
            (std::vector<std::string>{"a-end@2", "b-end@2", "c-end@2", "d-end@2", "e-end@2"}));
  engine.Frames(5, 1.0f);
  EXPECT_EQ(ends().back(), "later-end@7");
  EXPECT_EQ(engine->GetScheduler().GetQueuedCount(), 0u);
}

TEST_F(FrameRules, FadeOfTwentyOneShortWaitsTakesOneFramePerStep) {
  GameObject& o = engine->CreateObject("H");
  Holder* h = o.AddComponent<Holder>();
  engine.Frame();
  h->StartSequence(h->Count(0.005, 21));
  engine.Frames(30);
  ASSERT_EQ(h->frames.size(), 22u);
  for (size_t i = 1; i < h->frames.size(); ++i) EXPECT_EQ(h->frames[i] - h->frames[i - 1], 1u);
}

TEST_F(FrameRules, TimeScaleZeroHoldsWaitsWhileFramesGoOn) {
  GameObject& o = engine->CreateObject("H");
  Holder* h = o.AddComponent<Holder>();
  engine.Frame();
  h->StartSequence(h->Count(0.1, 1));
  engine->SetTimeScale(0.0f);
  engine.Frames(100);
  EXPECT_EQ(h->frames.size(), 1u);
  EXPECT_EQ(Time::GetFrameCount(), 101u);
  engine->SetTimeScale(1.0f);
  engine.Frames(5);
  EXPECT_EQ(h->frames.size(), 1u) << "0.1 s of game time has not passed yet";
  engine.Frame();
  EXPECT_EQ(h->frames.size(), 2u) << "six frames of 1/60 s make 0.1 s";
}

TEST_F(FrameRules, DestroyTakesEffectAtTheEndOfTheFrame) {
  GameObject& o = engine->CreateObject("P");
  Probe& p = MakeProbe(o);
  Ref<GameObject> ref(o);
  Ref<Probe> probeRef(p);
  engine.Frame();
  log.clear();
  p.StartSequence(p.WaitThenNote(0.1, "seq"));
  p.Invoke("Ping", 0.1);
  Destroy(o);
  // The rest of the callback still sees the object.
  EXPECT_TRUE(ref);
  EXPECT_EQ(ref->GetName(), "P");
  engine.Frame();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(probeRef);
  EXPECT_EQ(probeRef.Get(), nullptr);
  engine.Frames(20);
  std::vector<std::string> expected = {"seq-begin@1", "Update@2", "LateUpdate@2", "OnDisable@2",
                                       "OnDestroy@2"};
  EXPECT_EQ(log, expected) << "the sequence and the delayed call end with the object";
}

TEST_F(FrameRules, ADestroyAskedForBeforeTheSceneIsReplacedGoesWithTheScene) {
  // Objects and components queued for destroy, then the scene replaced before
  // the end of the frame (a load straight after a load): the next frame must
  // not touch them (the debug build's address checks catch a read).
  GameObject& o = engine->CreateObject("Doomed");
  GameObject& holder = engine->CreateObject("Holder");
  Component* c = holder.AddComponent<Holder>();
  engine.Frame();
  Destroy(o);
  engine->Destroy(*c);
  engine->ResetActiveScene("Next");
  GameObject& fresh = engine->CreateObject("Fresh");
  Ref<GameObject> freshRef(fresh);
  engine.Frames(2);
  EXPECT_TRUE(freshRef);
  EXPECT_FALSE(engine->Find("/Doomed"));
}

TEST_F(FrameRules, DeactivationEndsSequencesButNotDelayedCalls) {
  GameObject& o = engine->CreateObject("P");
  Probe& p = MakeProbe(o);
  engine.Frame();
  log.clear();
  p.StartSequence(p.WaitThenNote(0.1, "seq"));
  p.Invoke("Ping", 0.1);
  o.SetActive(false);
  engine.Frames(10);
  std::vector<std::string> expected = {"seq-begin@1", "OnDisable@1", "Ping@7"};
  EXPECT_EQ(log, expected);
}

TEST_F(FrameRules, DisablingTheComponentDoesNotEndItsSequence) {
  GameObject& o = engine->CreateObject("H");
  Holder* h = o.AddComponent<Holder>();
  engine.Frame();
  h->StartSequence(h->Count(0.05, 2));
  h->SetEnabled(false);
  engine.Frames(10);
  EXPECT_EQ(h->frames.size(), 3u);
}

TEST_F(FrameRules, StartingASequenceOnAnInactiveObjectDoesNothing) {
  GameObject& o = engine->CreateObject("H");
  Holder* h = o.AddComponent<Holder>();
  o.SetActive(false);
  SequenceId id = h->StartSequence(h->Count(0.0, 1));
  EXPECT_FALSE(id.IsSet());
  EXPECT_EQ(h->steps, 0);
  EXPECT_TRUE(engine.HasLine("warning", "inactive"));
}

TEST_F(FrameRules, DelayedCallNeverRunsInTheCallbackThatScheduledIt) {
  GameObject& o = engine->CreateObject("P");
  Probe& p = MakeProbe(o);
  engine.Frame();
  log.clear();
  p.Invoke("Ping", 0.0);
  EXPECT_TRUE(p.IsInvoking("Ping"));
  EXPECT_TRUE(log.empty());
  engine.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"Update@2", "Ping@2", "LateUpdate@2"}));
  EXPECT_FALSE(p.IsInvoking("Ping"));
}

TEST_F(FrameRules, DueSequencesResumeInTheOrderTheyWereStarted) {
  GameObject& o = engine->CreateObject("P");
  Probe& p = MakeProbe(o);
  engine.Frame();
  log.clear();
  p.StartSequence(p.WaitThenNote(0.5, "a"));
  p.StartSequence(p.WaitThenNote(0.0, "b"));  // due earlier, started later
  p.StartSequence(p.WaitThenNote(0.5, "c"));
  engine.Frames(31);
  std::vector<std::string> ends;
  for (const auto& l : log)
    if (l.find("-end") != std::string::npos) ends.push_back(l);
  EXPECT_EQ(ends, (std::vector<std::string>{"b-end@2", "a-end@31", "c-end@31"}));
}

TEST_F(FrameRules, EmptyReferenceIsReportedNotACrash) {
  GameObject& o = engine->CreateObject("P");
  Ref<GameObject> ref(o);
  Destroy(o);
  engine.Frame();
  ref->SetActive(true);  // goes to the stand-in
  EXPECT_EQ(engine->GetContentErrorCount(), 1);
  EXPECT_TRUE(engine.HasLine("content_error", "empty reference"));
}

TEST_F(FrameRules, HandlesOfReusedSlotsStayEmpty) {
  GameObject& a = engine->CreateObject("A");
  Ref<GameObject> old(a);
  Destroy(a);
  engine.Frame();
  GameObject& b = engine->CreateObject("B");  // takes the freed slot
  EXPECT_EQ(b.GetHandle().index, old.GetHandle().index);
  EXPECT_FALSE(old);
  EXPECT_EQ(Ref<GameObject>(b)->GetName(), "B");
}

}  // namespace
}  // namespace hearth
