// Input scripts: what the reader refuses, and what a script does to a running game.
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hub/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

using test::TestEngine;

// Notes the calls an input script makes, with the frame they came in.
class Tally : public Component {
 public:
  // One entry per call, such as "Add2@2": the operation, its argument if it takes one, then the
  // frame count at the moment of the call. The order of the entries is the order of the calls.
  std::vector<std::string> calls;
  void Bump() { calls.push_back("Bump@" + std::to_string(Time::GetFrameCount())); }
  void Add(int n) {
    calls.push_back("Add" + std::to_string(n) + "@" + std::to_string(Time::GetFrameCount()));
  }
  // These names are what a script writes after "Tally.", and the refusal of an unknown operation
  // lists them in this order: "(operations: Bump, Add)".
  static void Register(TypeBuilder<Tally>& t) { t.Op("Bump", &Tally::Bump).Op("Add", &Tally::Add); }
};

// FirstError only reads a script, while Play also runs it against the engine. A test makes its
// objects first, calls Play, then looks at them and at the engine's log.
class InputScriptTest : public ::testing::Test {
 protected:
  // Must come before any script is read: component and operation names are looked up while
  // parsing, so without this every Tally step would be refused.
  void SetUp() override { Registry::Get().Register<Tally>("Tally"); }

  // Parses `text`; the first error, or "" when it reads.
  static std::string FirstError(const std::string& text) {
    std::vector<std::string> errors;
    auto script = InputScript::Parse(text, "s.yaml", errors);
    // Holds for good and bad scripts alike: there is a script exactly when no error was reported.
    EXPECT_EQ(script.has_value(), errors.empty());
    return errors.empty() ? std::string() : errors.front();
  }

  // Plays `text` over the engine's current scene for `frames` frames.
  void Play(const std::string& text, int frames) {
    std::vector<std::string> errors;
    // Kept in the fixture, not in a local, because the hook below uses it on every later frame,
    // also those a test runs itself after Play has returned.
    script = InputScript::Parse(text, "s.yaml", errors);
    // A failed ASSERT leaves only Play, not the test that called it; the checks after it still
    // run.
    ASSERT_TRUE(script) << (errors.empty() ? "" : errors.front());
    engine->GetHooks().fillInput = [this](InputState& input) { script->Apply(*engine, input); };
    engine.Frames(frames);
  }

  TestEngine engine{{.systems = false}};
  std::optional<InputScript> script;
};

TEST_F(InputScriptTest, RefusesWhatItCannotPlay) {
  struct Case {
    const char* script;
    const char* error;  // the start of the first message
  };
  // Positions are line and column, both counted from 1. A fault of the whole step points at its
  // brace, column 3; a bad value points at the value, so in "- {at: .nan" it is column 8; an
  // unknown key points at the key itself.
  const Case cases[] = {
      {"- {down: Jump}\n", "s.yaml:1:3: a step has either 'at: seconds' or 'frame: N'"},
      {"- {at: 1}\n", "s.yaml:1:3: a step does something"},
      {"- {at: 1, frame: 2, up: Jump}\n", "s.yaml:1:3: a step has either"},
      {"- {at: 1, call: Tally.Bump}\n", "s.yaml:1:3: a call, enabled, position or slide step names"},
      {"- {at: 1, target: /T, call: TallyBump}\n", "s.yaml:1:29: call: expected Type.Operation"},
      {"- {at: .nan, down: Jump}\n", "s.yaml:1:8: at: expected seconds"},
      {"- {at: nan, down: Jump}\n", "s.yaml:1:8: at: expected seconds"},
      {"- {at: .inf, down: Jump}\n", "s.yaml:1:8: at: expected seconds"},
      {"- {at: -1, down: Jump}\n", "s.yaml:1:8: at: expected seconds"},
      {"- {frame: 0, down: Jump}\n", "s.yaml:1:11: frame: expected a frame number"},
      {"- {at: 0, axis: {Vertical: .nan}}\n", "s.yaml:1:28: axis Vertical: expected a number"},
      {"- {at: 0, axis: {Horizontal: -.inf}}\n", "s.yaml:1:30: axis Horizontal: expected"},
      {"- {at: 0, axis: {Vertikal: 1}}\n",
       "s.yaml:1:18: 'Vertikal' is not an axis (Horizontal, Vertical, Mouse X, Mouse Y)"},
      {"- {at: 0, down: Jumpp}\n",
       "s.yaml:1:17: 'Jumpp' is not a button (Jump, Sprint, Fire1) or key (Escape, LeftShift, L, "
       "S, W)"},
      {"- {at: 0, target: /T, call: Tally.Bumpp}\n",
       "s.yaml:1:29: Tally has no operation 'Bumpp' (operations: Bump, Add)"},
      {"- {at: 0, target: /T, call: Tallie.Bump}\n",
       "s.yaml:1:29: call: no component type is named 'Tallie'"},
      {"- {at: 0, target: /T, call: Tally.Bump, arg: 2}\n",
       "s.yaml:1:46: Tally.Bump takes no argument"},
      {"- {at: 0, target: /T, call: GameObject.SetActive}\n",
       "s.yaml:1:29: GameObject.SetActive needs arg 0 or 1"},
      {"- {at: 0, target: /T, call: GameObject.SetActive, arg: 3}\n",
       "s.yaml:1:29: GameObject.SetActive needs arg 0 or 1"},
      {"- {at: 0, down: Jump, arg: 1}\n", "s.yaml:1:28: arg is for call steps"},
      {"- {at: 0, down: Jump, target: /T}\n", "s.yaml:1:31: target is for call"},
      {"- {at: 0, target: /T, enabled: {Tallie: false}}\n",
       "s.yaml:1:33: enabled: no component type is named 'Tallie'"},
      {"- {at: 0, target: /T, enabled: {Tally: maybe}}\n",
       "s.yaml:1:40: enabled Tally: expected true or false"},
      {"- {at: 0, target: /T, position: [1, 2]}\n", "s.yaml:1:33: position: expected [x, y, z]"},
      {"- {at: 0, target: /T, position: [1, .nan, 2]}\n", "s.yaml:1:33: position: expected"},
      {"- {at: 0, target: /T, slide: 1.5}\n", "s.yaml:1:30: slide: expected a slider value"},
      {"- {at: 0, target: /T, slide: .nan}\n", "s.yaml:1:30: slide: expected a slider value"},
      {"- {at: 0, slide: 0.5}\n", "s.yaml:1:3: a call, enabled, position or slide step names"},
      {"- {at: 0, hold: Jump}\n", "s.yaml:1:11: unknown step key 'hold'"},
      {"{at: 0, down: Jump}\n", "s.yaml:1:1: an input script is a list of steps"},
  };
  for (const Case& c : cases) {
    std::string error = FirstError(c.script);
    // Only the start is compared, so an expected text may stop early. An error shorter than that,
    // or none at all, still fails, and the remaining cases run on.
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.script;
  }
  // Accepted forms: an operation with a parameter may be given an arg or left without one, and one
  // step may both set enabled flags and move its target. No /T was created here, so a target that
  // does not exist is no reading error; it shows only when the step runs.
  EXPECT_EQ(FirstError("- {at: 0, target: /T, call: Tally.Add, arg: 2}\n"
                       "- {frame: 3, target: /T, call: Tally.Add}\n"
                       "- {at: 0, target: /T, call: GameObject.SetActive, arg: 0}\n"
                       "- {at: 0, target: /T, enabled: {Tally: false}, position: [0, 1, 2]}\n"),
            "");
}

TEST_F(InputScriptTest, AFolderIsNotAScript) {
  test::TempDir dir;
  std::vector<std::string> errors;
  EXPECT_FALSE(InputScript::Load(dir.Path(), errors));
  // Stops the test here if the list is empty, before errors[0] is read.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], dir.Path().string() + ": is a folder, not an input script");
}

TEST_F(InputScriptTest, StepsRunAtTheirFrameInTheOrderWritten) {
  GameObject& t = engine->CreateObject("T");
  Tally* tally = t.AddComponent<Tally>();
  // Written out of time order: each still runs at its own frame, and steps
  // due in the same frame run as written whether they count frames or seconds.
  Play("- {frame: 5, target: /T, call: Tally.Add, arg: 5}\n"
       "- {frame: 2, target: /T, call: Tally.Add, arg: 2}\n"
       "- {at: 0.05, target: /T, call: Tally.Bump}\n"  // 3 frames of 1/60 s: frame 3
       "- {frame: 3, target: /T, call: Tally.Add, arg: 3}\n"
       "- {frame: 2, target: /T, call: Tally.Bump}\n",
       8);
  // At frame 3 Bump comes before Add3 because its step is written first, though it is timed in
  // seconds: 0.05 s is 3 frames of 1/60 s. The frame 5 step stands first in the script and still
  // runs last.
  EXPECT_EQ(tally->calls,
            (std::vector<std::string>{"Add2@2", "Bump@2", "Bump@3", "Add3@3", "Add5@5"}));
  // The last step was due at frame 5, so three of the 8 frames ran with nothing left to do.
  EXPECT_TRUE(script->IsFinished());
}

TEST_F(InputScriptTest, SetsActiveFlagsEnabledFlagsAndPositions) {
  GameObject& lamp = engine->CreateObject("Lamp");
  Tally* tally = lamp.AddComponent<Tally>();
  // Only frames 1 and 2 are played here, which stops right after the lamp is switched off and
  // before frame 3 switches it on again.
  Play("- {frame: 2, target: /Lamp, call: GameObject.SetActive, arg: 0}\n"
       "- {frame: 3, target: /Lamp, call: GameObject.SetActive, arg: 1}\n"
       "- {frame: 3, target: /Lamp, enabled: {Tally: false}, position: [1, 2, 3]}\n"
       "- {frame: 4, target: /Nowhere, position: [0, 0, 0]}\n",
       2);
  EXPECT_FALSE(lamp.IsActiveSelf());
  // Frames 3 and 4. The first step of frame 3 has to find /Lamp while it is inactive, or nothing
  // could switch it back on.
  engine.Frames(2);
  EXPECT_TRUE(lamp.IsActiveSelf());
  EXPECT_FALSE(tally->IsEnabled());
  EXPECT_EQ(lamp.GetTransform().GetPosition(), glm::vec3(1, 2, 3));
  // The 4 is the step's line in the script. A missing target is logged as a warning when the step
  // is due and does not stop the run.
  EXPECT_TRUE(engine.HasLine("warning", "s.yaml:4: position on /Nowhere: no such object"));
}

// A slide moves a slider only while it is on screen, as a finger would.
TEST_F(InputScriptTest, SlidesASliderThatIsShown) {
  GameObject& wheel = engine->CreateObject("Wheel");
  Scrollbar* bar = wheel.AddComponent<Scrollbar>();
  engine->CreateObject("Lamp");
  // The first slide meets a shown slider. Frame 2 hides it, so the slide to 0.75 in frame 3 must
  // have no effect. /Lamp exists but has no Scrollbar, which is a different complaint from a
  // missing object.
  Play("- {frame: 1, target: /Wheel, slide: 0.25}\n"
       "- {frame: 2, target: /Wheel, call: GameObject.SetActive, arg: 0}\n"
       "- {frame: 3, target: /Wheel, slide: 0.75}\n"
       "- {frame: 3, target: /Lamp, slide: 0.5}\n",
       3);
  // Still the value from frame 1; 0.75 here would mean that a hidden slider had moved.
  EXPECT_FLOAT_EQ(bar->GetValue(), 0.25f);
  EXPECT_TRUE(engine.HasLine("warning", "s.yaml:4: slide on /Lamp: no slider (Scrollbar) there"));
}

}  // namespace
}  // namespace hearth
