// AutoPlayer: plays one level at a time the way a player does. Every frame,
// in the input step, it looks at the screen (PlayerView: buttons and what
// their clicks do, texts, the minimap's markers) and works the controls: it
// presses the buttons a player presses, found by what they do rather than by
// their labels, so it plays in any language (Play, the level's button and
// Start in level selection; OK, Next, Close, Get in, Open door, the pass
// button the football hint points to; the complete panel's Next), walks the controlled member with
// the joystick and look axes along a navmesh path to the nearest marker, and
// drives the car with the dashboard's steering slider and pedals along the
// roads (RoadMap) in its lane. It calls no operation and moves no object itself.
//
// Progress: a level is "stuck" when the distance left to the objective it
// heads for has not shrunk (and no button was pressed) for `stuckSeconds` of
// play, or when it takes longer than `levelCapSeconds`. Seconds of play are
// frames times the frame time: the game clock stands still under a panel.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <map>
#include <string>
#include <vector>

#include "app/autoplay/PlayerView.h"

namespace hearth {

class Engine;
class InputState;

namespace autoplay {

struct PlaySettings {
  double stuckSeconds = 40.0;     // play without progress before a level counts as stuck
  double levelCapSeconds = 900.0;  // longest play one level may take
};

enum class LevelState {
  LevelState_Reaching,   // on the way to the level through the menus
  LevelState_Playing,    // in the level
  LevelState_Leaving,    // complete: on the way out through Next
  LevelState_Completed,  // complete and back in level selection
  LevelState_Failed,     // the failed panel came up
  LevelState_Stuck,      // no progress (see `stuckOn`)
};

struct LevelReport {
  int level = 0;
  LevelState state = LevelState::LevelState_Reaching;
  double gameSeconds = 0.0;  // from the level's start to its complete (or failed) panel
  int64_t frames = 0;
  std::string stuckOn;  // the objective it was on: a marker's path or a text
  // The whole of this level's part of the run, the menus included.
  int64_t runFrames = 0;
  double runGameSeconds = 0.0;
};

class AutoPlayer {
 public:
  AutoPlayer(Engine& engine, PlaySettings settings);

  // Begins `level` from wherever the game is (main menu, level selection).
  void StartLevel(int level);
  // Frame step 1: look at the screen, then set the controls for this frame.
  void Think(InputState& input);
  const LevelReport& GetReport() const { return report_; }
  // The marker path of the objective it heads for now ("" for none).
  const std::string& GetObjective() const { return objective_; }
  bool IsDone() const;
  // Hears of each drag of a slider (the steering wheel): its path and value.
  using SlideObserver = std::function<void(const std::string& path, float value)>;
  void SetSlideObserver(SlideObserver observer) { onSlide_ = std::move(observer); }

 private:
  void Reach(InputState& input, const std::vector<ShownButton>& buttons);
  void Play(InputState& input, const std::vector<ShownButton>& buttons);
  bool PressPanelButton(InputState& input, const std::vector<ShownButton>& buttons);
  void Walk(InputState& input, GameObject& member, Joystick& stick,
            const std::vector<ShownButton>& buttons);
  // Something in the member's way: the door button where a door stands
  // closed, else a step aside round what moves.
  void HandleBlocked(InputState& input, glm::vec3 pos, const std::vector<ShownButton>& buttons);
  void Drive(InputState& input, GameObject& car, const std::vector<ShownButton>& buttons);
  // The marker to head for (the nearest by the way there from `from`), or nullptr.
  const ShownMarker* ChooseTarget(const std::vector<ShownMarker>& markers,
                                  const GameObject& controlled, glm::vec3 from);
  // A new objective starts its progress afresh.
  void HeadFor(const ShownMarker* target);
  // A fresh navmesh path to the target, kept until the target or its place changes.
  void PlanPath(glm::vec3 from, glm::vec3 to);
  // The car's way: along the roads, keeping to its lane and going round
  // rather than turning on the spot; the navmesh's way off the roads.
  void PlanDrive(glm::vec3 from, glm::vec3 heading, glm::vec3 to);
  // The path's distance left from `from`, metres.
  double DistanceLeft(glm::vec3 from) const;
  void NoteProgress(double distanceLeft);
  // Presses a button (a click delivered in this frame's input step).
  void Press(InputState& input, const ShownButton& button);
  // True once a button has been on screen long enough to be read.
  bool Readable(const ShownButton& button) const;
  void Finish(LevelState state);
  void StopControls(InputState& input);
  double PlaySeconds() const;

  Engine& engine_;
  PlaySettings settings_;
  PlayerView view_;
  LevelReport report_;
  SlideObserver onSlide_;

  // Frames each button on screen has been there (reset when it goes).
  std::map<std::string, int64_t> shownSince_;
  std::map<std::string, int64_t> pressedAt_;  // the frame each button was last pressed
  int64_t frame_ = 0;
  int64_t lastPress_ = -1000;
  std::string pressedLevelButton_;
  std::string selectionScene_;  // the scene of level selection, where the level's button was pressed
  std::string levelScene_;      // the scene the level is played in
  bool taskRead_ = false;  // the level's task was read and its OK pressed

  // The level's clock.
  double levelStartGame_ = 0.0;
  int64_t levelStartFrame_ = 0;
  double levelStartPlay_ = 0.0;

  // Progress towards the current objective.
  std::string objective_;      // the target marker's path ("" for none)
  std::string shownMarkers_;   // the markers shown when the objective was chosen, joined
  double bestLeft_ = 1e30;
  double lastProgress_ = 0.0;  // seconds of play

  // The path being followed.
  std::vector<glm::vec3> path_;
  size_t corner_ = 0;
  glm::vec3 pathGoal_{0.0f};
  int64_t pathFrame_ = -1000;
  bool onRoads_ = false;  // the path is a way along the roads
  float offPath_ = 0.0f;  // how far the car is from it, metres

  // Walking: where the member stood a moment ago, to tell when a door blocks it.
  glm::vec3 blockCheckAt_{0.0f};
  int64_t blockCheckFrame_ = 0;
  bool walking_ = false;
  // A step aside round something in the way: until this frame, to this side (1 right, -1 left).
  int64_t detourUntil_ = -1;
  float detourSide_ = 1.0f;
  int detours_ = 0;

  // Driving: the pedal last pressed and the car's last place.
  enum class Pedal { Pedal_None, Pedal_Go, Pedal_Brake, Pedal_Reverse };
  Pedal pedal_ = Pedal::Pedal_None;
  struct CarSighting {
    glm::vec3 position;
    double time;  // game seconds
  };
  std::vector<CarSighting> carTrail_;  // the last few frames' places
  int64_t carStillSince_ = -1;
  int64_t reverseUntil_ = -1;
};

const char* StateWord(LevelState state);

}  // namespace autoplay
}  // namespace hearth
