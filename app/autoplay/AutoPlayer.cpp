// AutoPlayer's course through a level: the way in through the menus, the
// level's outcome panels and the way out, the watch for a level that makes no
// progress, and pressing buttons as a player reads and presses them. The
// panels it answers are in AutoPanels.cpp, the way to the objective in
// AutoWay.cpp, walking in AutoWalk.cpp, doors in AutoDoors.cpp, driving in
// AutoDrive.cpp. Uses the engine's clock, trace and input only through what
// a player sees and does.
#include "app/autoplay/AutoPlayer.h"

#include "app/autoplay/AutoPlayerParts.h"
#include "engine/hub/Engine.h"
#include "engine/services/Vehicle.h"
#include "scripts/player/PlayerMove.h"

namespace hearth::autoplay {

using namespace parts;

namespace {

// A player reads a button for this many frames before pressing it, and lets
// this many frames pass between two presses (kPressGap).
constexpr int64_t kReadFrames = 30;
// The same button is pressed again no sooner than this (frames).
constexpr int64_t kRepeatFrames = 90;
// A level button that shows no Start this long after its press is locked (frames).
constexpr int64_t kLockedFrames = 180;

}  // namespace

const char* StateWord(LevelState state) {
  switch (state) {
    case LevelState::LevelState_Completed:
      return "completed";
    case LevelState::LevelState_Failed:
      return "failed";
    case LevelState::LevelState_Stuck:
      return "stuck";
    default:
      return "playing";
  }
}

AutoPlayer::AutoPlayer(Engine& engine, PlaySettings settings)
    : engine_(engine), settings_(settings) {}

void AutoPlayer::StartLevel(int level) {
  report_ = LevelReport{};
  report_.level = level;
  pressedLevelButton_.clear();
  taskRead_ = false;
  objective_.clear();
  shownMarkers_.clear();
  bestLeft_ = 1e30;
  lastProgress_ = PlaySeconds();
  levelStartPlay_ = PlaySeconds();
  path_.clear();
  pedal_ = Pedal::Pedal_None;
  carTrail_.clear();
}

bool AutoPlayer::IsDone() const {
  return report_.state == LevelState::LevelState_Completed ||
         report_.state == LevelState::LevelState_Failed ||
         report_.state == LevelState::LevelState_Stuck;
}

double AutoPlayer::PlaySeconds() const {
  return engine_.GetClock().realTime;
}

void AutoPlayer::Think(InputState& input) {
  ++frame_;
  view_.Refresh(engine_);
  std::vector<ShownButton> buttons = view_.Buttons();
  // How long each button has been on screen.
  std::map<std::string, int64_t> since;
  for (const ShownButton& b : buttons) {
    auto it = shownSince_.find(b.path);
    since[b.path] = it == shownSince_.end() ? frame_ : it->second;
  }
  shownSince_ = std::move(since);
  if (IsDone()) {
    StopControls(input);
    return;
  }
  if (report_.state == LevelState::LevelState_Reaching) {
    Reach(input, buttons);
    if (PlaySeconds() - levelStartPlay_ > settings_.stuckSeconds &&
        report_.state == LevelState::LevelState_Reaching) {
      report_.stuckOn = "level selection";
      Finish(LevelState::LevelState_Stuck);
    }
    return;
  }
  if (report_.state == LevelState::LevelState_Leaving) {
    // Back in level selection: the level buttons are on screen again.
    if (view_.GetSceneName() != levelScene_ && LevelButton(buttons, report_.level))
      Finish(LevelState::LevelState_Completed);
    else if (const ShownButton* next = Doing(buttons, {"GameManager.NextLevel"});
             next && Readable(*next) && frame_ - lastPress_ >= kPressGap)
      Press(input, *next);
    else if (PlaySeconds() - lastProgress_ > settings_.stuckSeconds) {
      report_.stuckOn = "the complete panel";
      Finish(LevelState::LevelState_Stuck);
    }
    return;
  }
  Play(input, buttons);
  double now = PlaySeconds();
  if (report_.state == LevelState::LevelState_Playing) {
    const bool capped = now - levelStartPlay_ > settings_.levelCapSeconds;
    if (capped || now - lastProgress_ > settings_.stuckSeconds) {
      report_.stuckOn = objective_.empty() ? "no objective shown" : objective_;
      if (capped) report_.stuckOn += ", past the level's time cap";
      Finish(LevelState::LevelState_Stuck);
    }
  }
}

void AutoPlayer::Reach(InputState& input, const std::vector<ShownButton>& buttons) {
  // The level has begun once its scene shows the minimap.
  if (view_.Controlled()) {
    report_.state = LevelState::LevelState_Playing;
    levelScene_ = view_.GetSceneName();
    levelStartGame_ = engine_.GetClock().time;
    levelStartFrame_ = engine_.GetClock().frame;
    levelStartPlay_ = PlaySeconds();
    lastProgress_ = levelStartPlay_;
    return;
  }
  if (frame_ - lastPress_ < kPressGap) return;
  if (!pressedLevelButton_.empty()) {
    if (const ShownButton* start = Doing(buttons, {"CLManager.GoStartLevel"}); start && Readable(*start)) {
      Press(input, *start);
      return;
    }
    // A locked level's button opens nothing.
    if (!Doing(buttons, {"CLManager.GoStartLevel"}) && frame_ - pressedAt_[pressedLevelButton_] > kLockedFrames &&
        view_.GetSceneName() == selectionScene_) {
      report_.stuckOn = "level selection: level " + std::to_string(report_.level) + " is locked";
      Finish(LevelState::LevelState_Stuck);
      return;
    }
  }
  if (const ShownButton* level = LevelButton(buttons, report_.level);
      level && Readable(*level) && pressedLevelButton_.empty()) {
    pressedLevelButton_ = level->path;
    selectionScene_ = view_.GetSceneName();
    Press(input, *level);
    return;
  }
  if (const ShownButton* play = Doing(buttons, {"MainMenu.PlayLevel"}); play && Readable(*play))
    Press(input, *play);
}

void AutoPlayer::Play(InputState& input, const std::vector<ShownButton>& buttons) {
  // The outcome panels.
  if (const ShownButton* next = Doing(buttons, {"GameManager.NextLevel"})) {
    report_.gameSeconds = engine_.GetClock().time - levelStartGame_;
    report_.frames = engine_.GetClock().frame - levelStartFrame_;
    report_.state = LevelState::LevelState_Leaving;
    StopControls(input);
    if (Readable(*next)) Press(input, *next);
    return;
  }
  const bool paused = Doing(buttons, {"GameManager.Resume"}) != nullptr;
  if (Doing(buttons, {"GameManager.Restart"}) && !paused) {
    report_.gameSeconds = engine_.GetClock().time - levelStartGame_;
    report_.frames = engine_.GetClock().frame - levelStartFrame_;
    StopControls(input);
    Finish(LevelState::LevelState_Failed);
    return;
  }
  if (const ShownButton* home = Doing(buttons, {"GameManager.Home", "GameManager.HomeSuccess"});
      home && !paused && Readable(*home)) {
    // The closing panel of the last level has Home alone.
    report_.gameSeconds = engine_.GetClock().time - levelStartGame_;
    report_.frames = engine_.GetClock().frame - levelStartFrame_;
    StopControls(input);
    Finish(LevelState::LevelState_Completed);
    return;
  }
  if (PressPanelButton(input, buttons)) {
    StopControls(input);
    return;
  }
  GameObject* controlled = view_.Controlled();
  const VehicleController* car =
      controlled ? controlled->GetComponent<VehicleController>() : nullptr;
  const bool driving = car && car->IsEnabled();
  // The member waits for the level's task to be read (its OK pressed) and
  // walks only while a joystick is on screen to walk it with.
  std::vector<Joystick*> sticks = view_.Joysticks();
  // Seated (its movement switched off by a seat), the member is left be: a
  // stick held then would only turn it away from the table.
  const PlayerMove* move = controlled ? controlled->GetComponent<PlayerMove>() : nullptr;
  const bool seated = !driving && move && !move->IsEnabled();
  if (!controlled || !taskRead_ || (!driving && sticks.empty()) || seated) {
    // Waiting, it still knows where it is to go next.
    if (controlled) {
      std::vector<ShownMarker> markers = view_.Markers();
      HeadFor(ChooseTarget(markers, *controlled, controlled->GetTransform().GetPosition()));
    }
    StopControls(input);
    return;
  }
  if (driving)
    Drive(input, *controlled, buttons);
  else
    Walk(input, *controlled, *sticks.front(), buttons);
}

void AutoPlayer::Press(InputState& input, const ShownButton& button) {
  input.QueueClick(button.path);
  pressedAt_[button.path] = frame_;
  lastPress_ = frame_;
  lastProgress_ = PlaySeconds();
}

bool AutoPlayer::Readable(const ShownButton& button) const {
  auto it = shownSince_.find(button.path);
  if (it == shownSince_.end() || frame_ - it->second < kReadFrames) return false;
  // A button pressed a moment ago is given time to answer before it is pressed again.
  auto pressed = pressedAt_.find(button.path);
  return pressed == pressedAt_.end() || frame_ - pressed->second >= kRepeatFrames;
}

void AutoPlayer::Finish(LevelState state) {
  report_.state = state;
  if (engine_.GetTrace().IsOn())
    engine_.GetTrace().Emit(
        "autoplay",
        {{"level", report_.level}, {"outcome", StateWord(state)}, {"on", report_.stuckOn}});
}

void AutoPlayer::StopControls(InputState& input) {
  for (Joystick* stick : view_.Joysticks()) stick->Drive(std::nullopt);
  input.SetAxis("Horizontal", 0.0f);
  input.SetAxis("Vertical", 0.0f);
  input.SetAxis("Mouse X", 0.0f);
}

}  // namespace hearth::autoplay
