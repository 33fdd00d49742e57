/*
 * Checks which sounds scene objects cause by catching them at the engine's audio output, so no
 * sound device is needed. The fixture hands the engine a recorder; each test then builds objects
 * or loads a scene, runs frames and compares what the recorder holds. One-shots pile up in the
 * order played, while a loop's entry is overwritten by each update and so shows its latest state.
 * Where the recorder keeps too little, the tests read the engine's trace. The engine holds a plain
 * pointer to the recorder, which must be taken back before the recorder is destroyed.
 */
#include "engine/audio/SoundEffects.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/hub/Engine.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

using test::TempDir;
using test::TestEngine;
using test::WriteFile;

// What reaches the speakers: one-shots in order, loops by id.
class RecordingOutput : public AudioOutput {
 public:
  // The last values the engine sent for a loop. A stopped loop keeps its entry, so tests can still
  // read it.
  struct LoopState {
    std::string clip;
    float volume = 0, pitch = 0;
    bool stopped = false;
  };
  // The volume is not kept; a test that cares about a one-shot's volume looks for it in the trace.
  void Play(const SoundClip& clip, float volume) override { played.push_back(clip.name); }
  void SetLoop(uint64_t id, const SoundClip& clip, float volume, float pitch) override {
    // Replaces the whole entry, which also clears the stopped mark: a loop switched on again under
    // its id reads as running.
    loops[id] = {clip.name, volume, pitch, false};
  }
  void StopLoop(uint64_t id) override { loops[id].stopped = true; }
  // The one loop there is (tests use one at a time).
  const LoopState& Only() const {
    // EXPECT does not end the function, so an empty map needs the placeholder below instead of
    // reading past its end. Stopped loops count too, so a loop that came back under a new id would
    // fail here.
    EXPECT_EQ(loops.size(), 1u);
    static const LoopState none;
    return loops.empty() ? none : loops.begin()->second;
  }
  std::vector<std::string> played;
  std::map<uint64_t, LoopState> loops;
};

class SoundEffects : public ::testing::Test {
 protected:
  void SetUp() override { engine->SetAudioOutput(&out); }
  // The recorder is declared after the engine and so destroyed before it. Without this the engine
  // would be left pointing at a dead object while it shuts down.
  void TearDown() override { engine->SetAudioOutput(nullptr); }
  TestEngine engine;
  RecordingOutput out;
};

TEST_F(SoundEffects, ALoopPlaysWhileItsObjectIsActiveAndStopsWhenItGoes) {
  GameObject& music = engine->CreateObject("Music");
  SoundLoop* loop = music.AddComponent<SoundLoop>();
  loop->clip = SoundClip{"music_menu"};
  loop->volume = 0.35f;
  engine.Frame();
  EXPECT_EQ(out.Only().clip, "music_menu");
  EXPECT_FLOAT_EQ(out.Only().volume, 0.35f);
  EXPECT_FLOAT_EQ(out.Only().pitch, 1.0f);
  EXPECT_TRUE(engine.HasLine("sound_loop", "music_menu"));

  music.SetActive(false);
  // No frame runs in between: switching the object off stops the loop at once, whereas starting it
  // is checked after a frame.
  EXPECT_TRUE(out.Only().stopped);
  EXPECT_TRUE(engine.HasLine("sound_loop_stop", "music_menu"));
  music.SetActive(true);
  engine.Frame();
  EXPECT_FALSE(out.Only().stopped) << "back on with its object";
  // One line for each start; a loop that merely goes on playing adds none.
  EXPECT_EQ(engine.Lines("sound_loop").size(), 2u);

  engine->Destroy(music);
  engine.Frame();
  EXPECT_TRUE(out.Only().stopped) << "gone with its object";
}

TEST_F(SoundEffects, APlacesAmbienceFadesWithTheListenersDistance) {
  GameObject& kitchen = engine->CreateObject("Kitchen");
  SoundLoop* loop = kitchen.AddComponent<SoundLoop>();
  loop->clip = SoundClip{"ambience_kitchen"};
  loop->volume = 0.6f;
  loop->range = 30.0f;  // full within 10 m, nothing from 30 m
  GameObject& player = engine->CreateObject("Mother");
  player.SetTag("Player");
  // From 10 m to 30 m the volume falls in a straight line: 20 m is halfway, so half of 0.6 is
  // left.
  const struct {
    float distance;
    float volume;
  } cases[] = {{0, 0.6f}, {10, 0.6f}, {20, 0.3f}, {30, 0.0f}, {80, 0.0f}};
  for (const auto& c : cases) {
    player.GetTransform().SetPosition({c.distance, 0, 0});
    engine.Frame();
    EXPECT_NEAR(loop->GetHeardVolume(), c.volume, 1e-4f) << c.distance << " m";
    // The silence has to be sent as well. If the engine just stopped updating at 30 m, the
    // recorder would still hold the 0.3 of 20 m.
    EXPECT_NEAR(out.Only().volume, c.volume, 1e-4f) << c.distance << " m";
  }
  player.SetTag("Untagged");
  engine.Frame();
  EXPECT_EQ(loop->GetHeardVolume(), 0.0f) << "no listener: out of range";

  // The controlled member changes, and the one heard before goes away.
  player.SetTag("Player");
  engine.Frame();
  GameObject& son = engine->CreateObject("Son");
  // The first player was last placed at 80 m, where nothing is heard, so a volume of 0.3 can come
  // only from the son at 20 m.
  son.GetTransform().SetPosition({20, 0, 0});
  son.SetTag("Player");
  player.SetTag("Untagged");
  engine.Frame();
  EXPECT_NEAR(loop->GetHeardVolume(), 0.3f, 1e-4f) << "heard from the new member";
  son.SetTag("Untagged");
  player.SetTag("Player");
  engine->Destroy(player);
  engine.Frame();
  EXPECT_EQ(loop->GetHeardVolume(), 0.0f) << "the listener destroyed in the frame before";
}

TEST_F(SoundEffects, AnEnginesPitchRisesWithSpeedUpToItsTop) {
  GameObject& car = engine->CreateObject("Car");
  SoundLoop* loop = car.AddComponent<SoundLoop>();
  loop->clip = SoundClip{"engine"};
  loop->pitch = 0.8f;
  loop->pitchPerSpeed = 0.1f;
  loop->maxPitch = 2.0f;
  // Moves the car by setting its position each frame, so the loop has only the change of place to
  // tell the speed from.
  auto drive = [&](float metresPerSecond, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      car.GetTransform().SetPosition(car.GetTransform().GetPosition() +
                                     glm::vec3(metresPerSecond * test::kFrame, 0, 0));
      engine.Frame();
    }
  };
  drive(0, 0.5);
  EXPECT_NEAR(loop->GetHeardPitch(), 0.8f, 1e-3f) << "idling";
  drive(6, 2.0);
  // 0.8 at rest plus 0.1 for each m/s: 6 m/s gives 1.4.
  EXPECT_NEAR(loop->GetHeardPitch(), 0.8f + 0.6f, 0.02f) << "at 6 m/s";
  drive(40, 2.0);
  // 40 m/s would give 0.8 + 4.0 = 4.8, so the limit of 2.0 decides.
  EXPECT_NEAR(loop->GetHeardPitch(), 2.0f, 1e-4f) << "no higher than its top";
  drive(0, 2.0);
  // The car stands at about 92 m by now (12 m and then 80 m driven), so this is a jump of some 400
  // m in one frame. Taken as speed it would push the pitch to its top.
  car.GetTransform().SetPosition({500, 0, 0});  // set down elsewhere: no speed
  engine.Frame();
  EXPECT_LT(loop->GetHeardPitch(), 0.85f);
}

// A walker on the walkable lawn, part of which (x < 0) has a house's floor
// drawn over it without a collider of its own.
class FootstepsFixture : public SoundEffects {
 protected:
  void SetUp() override {
    // This override hides the base version, which attaches the recorder, so it has to be called
    // here.
    SoundEffects::SetUp();
    // The lawn's top is at y = 0 and its collider runs on under the tiles, which are drawn from 0
    // to 0.02. The ceiling has "Grass" in its material's name and hangs above the tiles, so a step
    // that took the surface overhead for the ground would make the wrong sound.
    const char* scene = R"(
objects:
  - name: Lawn
    position: [0, -0.1, 0]
    components:
      - BoxCollider: {size: [20, 0.2, 10]}
      - MeshRenderer: {shape: box, size: [20, 0.2, 10], materials: [{name: ParkGrass, color: [0, 1, 0]}]}
  - name: Floor
    position: [-5, 0.01, 0]
    components:
      - MeshRenderer: {shape: box, size: [10, 0.02, 10], materials: [{name: KitchenTiles, color: [1, 1, 1]}]}
  - name: Ceiling
    position: [-5, 2.5, 0]
    components:
      - MeshRenderer: {shape: box, size: [10, 0.1, 10], materials: [{name: Grass roof, color: [0, 1, 0]}]}
  - name: Walker
    tag: Player
    position: [-4, 0, 0]
    components:
      - Footsteps: {floor: step_floor, grass: step_grass, stride: 0.75}
)";
    ASSERT_TRUE(engine->LoadSceneFileNow(WriteFile(dir.Path(), "walk.yaml", scene)));
    walker = engine->Find("/Walker");
    ASSERT_NE(walker, nullptr);
  }
  // Walks `metres` along x at 1.5 m/s.
  void Walk(float metres) {
    // Adding 0.5 rounds to the nearest whole frame: 3 m takes 120 frames. Dividing the distance by
    // that count below makes the steps add up to the full distance.
    const int frames = static_cast<int>(metres / 1.5f * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) {
      walker->GetTransform().SetPosition(walker->GetTransform().GetPosition() +
                                         glm::vec3(metres / frames, 0, 0));
      engine.Frame();
    }
  }
  TempDir dir;
  GameObject* walker = nullptr;
};

TEST_F(FootstepsFixture, AStepEachStrideSoundingOfTheGroundUnderfoot) {
  engine.Frame();
  Walk(3.0f);  // on the tiles
  // 3 m at a stride of 0.75 m is four steps, from x = -4 to x = -1.
  EXPECT_EQ(out.played, std::vector<std::string>(4, "step_floor"));
  out.played.clear();
  Walk(5.0f);  // x from -1 to 4: the last four strides on the lawn
  ASSERT_EQ(out.played.size(), 6u);
  EXPECT_EQ(out.played.front(), "step_floor");
  EXPECT_EQ(out.played.back(), "step_grass");
  // The six steps fall at x = -0.25, 0.5, 1.25, 2, 2.75 and 3.5. Only the first is still on the
  // tiles; the last 0.5 m is too short for another step.
  EXPECT_EQ(std::count(out.played.begin(), out.played.end(), "step_grass"), 5);
  EXPECT_EQ(engine.Lines("sound").size(), 10u) << "every step traced";
}

TEST_F(FootstepsFixture, NoStepsStandingInTheAirOrForOthers) {
  engine.Frame();
  walker->GetTransform().SetPosition({-4, 0, 0});
  for (int i = 0; i < 120; ++i) engine.Frame();
  EXPECT_TRUE(out.played.empty()) << "standing still";
  // A move of 5 m in one frame is far longer than a stride, yet it may not count as walking.
  walker->GetTransform().SetPosition({-4, 5, 0});
  engine.Frame();
  Walk(3.0f);
  EXPECT_TRUE(out.played.empty()) << "in the air (and the jump up was no walk)";
  walker->GetTransform().SetPosition({-4, 0, 0});
  // The walk below covers the same tiles that gave four steps in the test before, so the tag is
  // what silences it.
  walker->SetTag("OtherPlayers");
  engine.Frame();
  Walk(3.0f);
  EXPECT_TRUE(out.played.empty()) << "someone the player does not control";
}

TEST_F(SoundEffects, AnAnimatorStateChangePlaysItsSound) {
  TempDir dir;
  const char* scene = R"(
objects:
  - name: Leaf
    components:
      - Animator:
          parameters: [{name: Iopen}]
          states: [{name: Closed, loop: false, length: 0.5}, {name: Open, loop: false, length: 0.5}]
          transitions:
            - {from: Closed, to: Open, conditions: [{parameter: Iopen}]}
            - {from: Open, to: Closed, conditions: [{parameter: Iopen, value: false}]}
      - StateSounds:
          sounds: [{state: Open, clip: door_open}, {state: Closed, clip: door_close, volume: 0.5}]
)";
  ASSERT_TRUE(engine->LoadSceneFileNow(WriteFile(dir.Path(), "door.yaml", scene)));
  engine.Frames(10);
  EXPECT_TRUE(out.played.empty()) << "the state it starts in is no change";
  Animator& leaf = engine.Comp<Animator>("/Leaf");
  leaf.SetBool("Iopen", true);
  // 40 frames are about 0.67 s, longer than the 0.5 s either state lasts.
  engine.Frames(40);
  leaf.SetBool("Iopen", false);
  engine.Frames(40);
  // The extra parentheses keep the preprocessor from splitting the braced list into macro
  // arguments at its comma.
  EXPECT_EQ(out.played, (std::vector<std::string>{"door_open", "door_close"}));
  EXPECT_TRUE(engine.HasLine("sound", "\"volume\":0.5"));
}

TEST_F(SoundEffects, APanelsSoundPlaysWhenItShowsAndAButtonsOnItsClick) {
  GameObject& win = engine->CreateObject("Win");
  // Switched off before the source is added, so playOnEnable cannot fire until the panel is shown
  // below.
  win.SetActive(false);
  AudioSource* cheer = win.AddComponent<AudioSource>();
  cheer->clip = SoundClip{"cheer"};
  cheer->playOnEnable = true;
  GameObject& ok = engine->CreateObject("OK");
  Button* button = ok.AddComponent<Button>();
  button->clickSound = SoundClip{"click"};
  engine.Frame();
  EXPECT_TRUE(out.played.empty());
  win.SetActive(true);
  engine.Frame();
  engine->DeliverClick("/OK");
  // Also checks the order: the panel's sound comes with the frame that follows its showing, the
  // button's with the click after it.
  EXPECT_EQ(out.played, (std::vector<std::string>{"cheer", "click"}));
  button->interactable = false;
  engine->DeliverClick("/OK");
  // The count still includes the two sounds from before, so the second click added nothing.
  EXPECT_EQ(out.played.size(), 2u) << "a button that does not respond makes no sound";
}

}  // namespace
}  // namespace hearth
