#include "app/autoplay/AutoPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Engine.h"
#include "engine/navigation/Navigation.h"
#include "engine/navigation/Roads.h"
#include "engine/services/Vehicle.h"
#include "scripts/tasks/FootBall.h"

namespace hearth::autoplay {

namespace {

// A player reads a button for this many frames before pressing it, and lets
// this many frames pass between two presses.
constexpr int64_t kReadFrames = 30;
constexpr int64_t kPressGap = 20;
// The same button is pressed again no sooner than this (frames).
constexpr int64_t kRepeatFrames = 90;
// A level button that shows no Start this long after its press is locked (frames).
constexpr int64_t kLockedFrames = 180;
// The path is planned again this often while it is followed (frames).
constexpr int64_t kReplanFrames = 30;
// Progress: the distance left must shrink by this much to count (metres).
constexpr double kProgressStep = 0.5;
// How far inside a marker's zone the member stops (metres from its edge).
constexpr float kInsideMargin = 0.3f;
// Walking: moving less than this over `kBlockFrames` frames means something
// (a closed door) stands in the way.
constexpr float kBlockedDistance = 0.3f;
constexpr int64_t kBlockFrames = 30;
// Driving: speeds in metres per second.
constexpr float kCruiseSpeed = 8.0f;
constexpr float kTurnSpeed = 4.5f;
constexpr float kArriveSpeed = 3.5f;
// Frames over which the car's speed is measured.
constexpr size_t kSpeedFrames = 10;
// A bend sharper than this (degrees) within `kBendAhead` metres slows the car to its turning speed.
constexpr float kBendDegrees = 30.0f;
constexpr float kBendAhead = 15.0f;
// A corner (a bend sharper than this) slows it further.
constexpr float kCornerDegrees = 60.0f;
constexpr float kCornerSpeed = 3.0f;
// Further than this from its way along the roads (metres), the car's way is planned again.
constexpr float kOffWay = 5.0f;
// The way ends with a step from the lane onto the objective: shorter than this (metres), it is not a bend.
constexpr float kLastStep = 4.0f;

float Planar(glm::vec3 v) {
  return std::hypot(v.x, v.z);
}

// Heading of a direction on the ground, degrees (0 along +z, 90 along +x).
float HeadingOf(glm::vec3 direction) {
  return glm::degrees(std::atan2(direction.x, direction.z));
}

float WrapDegrees(float angle) {
  while (angle > 180.0f) angle -= 360.0f;
  while (angle < -180.0f) angle += 360.0f;
  return angle;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Buttons are found by what they do (the operations their clicks call), not
// by their labels, so the autoplay plays in every language.
enum class ArgIs { ArgIs_Any, ArgIs_Positive, ArgIs_Negative };

bool Does(const ShownButton& b, std::string_view call, ArgIs arg = ArgIs::ArgIs_Any) {
  for (const ClickBinding& c : b.button->onClick) {
    if (c.call != call) continue;
    if (arg == ArgIs::ArgIs_Any || (arg == ArgIs::ArgIs_Positive && c.arg > 0) ||
        (arg == ArgIs::ArgIs_Negative && c.arg < 0))
      return true;
  }
  return false;
}

const ShownButton* Doing(const std::vector<ShownButton>& buttons,
                         std::initializer_list<std::string_view> calls,
                         ArgIs arg = ArgIs::ArgIs_Any) {
  for (const ShownButton& b : buttons)
    for (std::string_view call : calls)
      if (Does(b, call, arg)) return &b;
  return nullptr;
}

// The level selection's button of a level (0 to 19).
const ShownButton* LevelButton(const std::vector<ShownButton>& buttons, int level) {
  for (const ShownButton& b : buttons)
    for (const ClickBinding& c : b.button->onClick)
      if (c.call == "CLManager.LevelSelect" && c.arg == level) return &b;
  return nullptr;
}

bool IsUnder(const GameObject& object, const GameObject& root) {
  for (const GameObject* o = &object; o; o = o->GetParent())
    if (o == &root) return true;
  return false;
}

// Where a player heads for in a marker: the middle of its zone on the ground.
glm::vec3 GoalOf(const ShownMarker& marker) {
  if (!marker.boxCenter) return marker.position;
  glm::vec3 p = marker.object->GetTransform().TransformPoint(*marker.boxCenter);
  p.y = marker.position.y;
  return p;
}

}  // namespace

const char* StateWord(LevelState state) {
  switch (state) {
    case LevelState::LevelState_Completed: return "completed";
    case LevelState::LevelState_Failed: return "failed";
    case LevelState::LevelState_Stuck: return "stuck";
    default: return "playing";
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
    else if (const ShownButton* next = Doing(buttons, {"GameManager.NextLevel"}); next && Readable(*next) &&
             frame_ - lastPress_ >= kPressGap)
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
  if (const ShownButton* play = Doing(buttons, {"MainMenu.PlayLevel"}); play && Readable(*play)) Press(input, *play);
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
  const VehicleController* car = controlled ? controlled->GetComponent<VehicleController>() : nullptr;
  const bool driving = car && car->IsEnabled();
  // The member waits for the level's task to be read (its OK pressed) and
  // walks only while a joystick is on screen to walk it with.
  std::vector<Joystick*> sticks = view_.Joysticks();
  if (!controlled || !taskRead_ || (!driving && sticks.empty())) {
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

// The instruction's OK, the talks' Next and Close, Get in, and the pass the
// football line asks for. True while such a panel is up (the member waits).
bool AutoPlayer::PressPanelButton(InputState& input, const std::vector<ShownButton>& buttons) {
  bool panelUp = false;
  // The task's OK (its instruction read), the tutorial's and the info's OK, a talk's Next and Close.
  const std::initializer_list<std::string_view> panels[] = {
      {"GameManager.StartOk"},
      {"GameManager.InfoOk", "CharacterControls.Tutorial", "Tutorial.chaloOk"},
      {"ChatBox.LevelStatements", "L1Statements.LevelStatements"},
      {"ChatBox.BoxOff", "L1Statements.BoxOff"}};
  for (const auto& calls : panels) {
    const ShownButton* b = Doing(buttons, calls);
    if (!b) continue;
    panelUp = true;
    if (Readable(*b) && frame_ - lastPress_ >= kPressGap) {
      Press(input, *b);
      if (Does(*b, "GameManager.StartOk")) taskRead_ = true;
      return true;
    }
  }
  if (panelUp) return true;
  // A panel's own OK in a test level: a button that closes the panel it is on
  // (the task read, as with the instruction's OK).
  for (const ShownButton& b : buttons) {
    bool closesItsPanel = false;
    for (const ClickBinding& c : b.button->onClick)
      if (c.setActive && c.arg == 0)
        if (const GameObject* panel = c.target.Get())
          closesItsPanel = closesItsPanel || IsUnder(b.button->GetGameObject(), *panel);
    if (!closesItsPanel) continue;
    if (Readable(b) && frame_ - lastPress_ >= kPressGap) {
      Press(input, b);
      taskRead_ = true;
    }
    return true;
  }
  if (const ShownButton* getIn = Doing(buttons, {"CarPlayer.EnterInCar"})) {
    if (Readable(*getIn) && frame_ - lastPress_ >= kPressGap) Press(input, *getIn);
    return true;
  }
  // The pass the football line asks for: the hint on screen points to the
  // child asked for (FootBall's Left for the daughter, Right for the son).
  for (const ShownButton& b : buttons) {
    const bool toDaughter = Does(b, "FootBall.FatherToDaughter");
    if (!toDaughter && !Does(b, "FootBall.FatherToSon")) continue;
    const FootBall* ball = nullptr;
    for (const ClickBinding& c : b.button->onClick)
      if (GameObject* target = c.target.Get()) ball = ball ? ball : target->GetComponent<FootBall>();
    const GameObject* hint = ball ? (toDaughter ? ball->Left.Get() : ball->Right.Get()) : nullptr;
    if (!hint || !IsOnScreen(*hint)) continue;
    if (Readable(b) && frame_ - lastPress_ >= kPressGap) {
      Press(input, b);
      lastProgress_ = PlaySeconds();
    }
    return true;
  }
  return false;
}

const ShownMarker* AutoPlayer::ChooseTarget(const std::vector<ShownMarker>& markers,
                                            const GameObject& controlled, glm::vec3 from) {
  std::vector<const ShownMarker*> candidates;
  std::string shown;
  for (const ShownMarker& m : markers) {
    if (IsUnder(*m.object, controlled)) continue;
    candidates.push_back(&m);
    shown += m.path + '\n';
  }
  if (candidates.empty()) return nullptr;
  // The choice stands while the same markers are shown.
  if (shown == shownMarkers_)
    for (const ShownMarker* m : candidates)
      if (m->path == objective_) return m;
  shownMarkers_ = shown;
  if (candidates.size() == 1) return candidates[0];
  // The nearest by the way there, not as the crow flies.
  const NavigationSystem* nav = engine_.GetSystem<NavigationSystem>();
  const ShownMarker* best = nullptr;
  double bestDistance = 0.0;
  for (const ShownMarker* m : candidates) {
    glm::vec3 goal = GoalOf(*m);
    double d = Planar(goal - from);
    if (nav) {
      std::vector<glm::vec3> way = nav->FindPath(from, goal);
      if (!way.empty()) {
        d = Planar(way.front() - from) + Planar(goal - way.back());
        for (size_t i = 1; i < way.size(); ++i) d += Planar(way[i] - way[i - 1]);
      }
    }
    if (!best || d < bestDistance) {
      best = m;
      bestDistance = d;
    }
  }
  return best;
}

void AutoPlayer::HeadFor(const ShownMarker* target) {
  std::string objective = target ? target->path : std::string();
  if (objective == objective_) return;
  objective_ = objective;
  // Designers read in the trace where the autoplay was heading.
  if (engine_.GetTrace().IsOn())
    engine_.GetTrace().Emit("autoplay", {{"level", report_.level}, {"objective", objective}});
  bestLeft_ = 1e30;
  lastProgress_ = PlaySeconds();
  path_.clear();
  detours_ = 0;
}

void AutoPlayer::PlanDrive(glm::vec3 from, glm::vec3 heading, glm::vec3 to) {
  // Along the roads in the car's lane; off the roads, the navmesh's way.
  std::vector<glm::vec3> route = RoadMap::Of(engine_.GetActiveScene()).Route(from, heading, to);
  if (route.empty()) {
    PlanPath(from, to);
    return;
  }
  path_ = std::move(route);
  corner_ = 0;
  pathGoal_ = to;
  pathFrame_ = frame_;
  onRoads_ = true;
  offPath_ = 0.0f;
}

void AutoPlayer::PlanPath(glm::vec3 from, glm::vec3 to) {
  onRoads_ = false;
  offPath_ = 0.0f;
  path_.clear();
  corner_ = 0;
  pathGoal_ = to;
  pathFrame_ = frame_;
  if (const NavigationSystem* nav = engine_.GetSystem<NavigationSystem>())
    path_ = nav->FindPath(from, to);
  if (path_.empty()) path_.push_back(to);
}

double AutoPlayer::DistanceLeft(glm::vec3 from) const {
  if (path_.empty()) return Planar(pathGoal_ - from);
  double left = Planar(path_[corner_] - from);
  for (size_t i = corner_ + 1; i < path_.size(); ++i) left += Planar(path_[i] - path_[i - 1]);
  // A walk that stops short of the goal (the goal off the navmesh) still has that far to go.
  left += Planar(pathGoal_ - path_.back());
  return left;
}

void AutoPlayer::NoteProgress(double distanceLeft) {
  if (distanceLeft < bestLeft_ - kProgressStep) {
    bestLeft_ = distanceLeft;
    lastProgress_ = PlaySeconds();
  }
}

void AutoPlayer::Walk(InputState& input, GameObject& member, Joystick& stick,
                      const std::vector<ShownButton>& buttons) {
  glm::vec3 pos = member.GetTransform().GetPosition();
  std::vector<ShownMarker> markers = view_.Markers();
  const ShownMarker* target = ChooseTarget(markers, member, pos);
  HeadFor(target);
  if (!target || target->Contains(pos, kInsideMargin)) {
    StopControls(input);
    walking_ = false;
    return;
  }
  glm::vec3 goal = GoalOf(*target);
  if (path_.empty() || (frame_ - pathFrame_ >= kReplanFrames && detourUntil_ <= frame_) ||
      Planar(goal - pathGoal_) > 0.5f)
    PlanPath(pos, goal);
  while (corner_ + 1 < path_.size() && Planar(path_[corner_] - pos) < 0.35f) ++corner_;
  NoteProgress(DistanceLeft(pos));

  glm::vec3 aim = path_[corner_];
  glm::vec3 d = aim - pos;
  d.y = 0.0f;
  if (Planar(d) < 1e-3f) d = goal - pos, d.y = 0.0f;
  if (Planar(d) < 1e-3f) {
    StopControls(input);
    return;
  }
  d = glm::normalize(d);
  // Round something that moves (a parked car, a walker): a step to the side.
  if (detourUntil_ > frame_) d = glm::vec3(d.z, 0.0f, -d.x) * detourSide_;
  // The joystick pushes the member along its own axes; the look axis turns
  // the camera, which the member faces while it walks.
  glm::vec3 local = member.GetTransform().InverseTransformDirection(d);
  float length = std::hypot(local.x, local.z);
  glm::vec2 push = length > 0 ? glm::vec2(local.x, local.z) / length : glm::vec2(0.0f, 1.0f);
  // Held over to that side, the stick sends its deflection on its axes.
  stick.Drive(push);
  input.SetAxis(stick.horizontalAxis, push.x);
  input.SetAxis(stick.verticalAxis, push.y);
  float turn = WrapDegrees(HeadingOf(d) - HeadingOf(member.GetTransform().Forward()));
  input.SetAxis("Mouse X", std::clamp(turn / 30.0f, -1.0f, 1.0f));

  // A closed door stops the member: the door button opens it.
  if (!walking_) {
    walking_ = true;
    blockCheckAt_ = pos;
    blockCheckFrame_ = frame_;
  } else if (frame_ - blockCheckFrame_ >= kBlockFrames) {
    bool blocked = Planar(pos - blockCheckAt_) < kBlockedDistance;
    blockCheckAt_ = pos;
    blockCheckFrame_ = frame_;
    if (blocked) {
      if (const ShownButton* door = Doing(buttons, {"DoorManager.OpenDoorProccess"})) {
        if (frame_ - lastPress_ >= kPressGap) {
          Press(input, *door);
          walking_ = false;
        }
      } else if (detourUntil_ <= frame_) {
        // Each try goes the other way, and a little further.
        ++detours_;
        detourSide_ = detours_ % 2 ? 1.0f : -1.0f;
        detourUntil_ = frame_ + kBlockFrames * (1 + detours_ / 2);
        path_.clear();
      }
    }
  }
}

void AutoPlayer::Drive(InputState& input, GameObject& car, const std::vector<ShownButton>& buttons) {
  walking_ = false;
  const Transform& t = car.GetTransform();
  glm::vec3 pos = t.GetPosition();
  glm::vec3 forward = t.Forward();
  forward.y = 0.0f;
  forward = Planar(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  // The speed over the last few frames (a frame may hold no physics step, or two).
  carTrail_.push_back({pos, engine_.GetClock().time});
  if (carTrail_.size() > kSpeedFrames) carTrail_.erase(carTrail_.begin());
  float speed = 0.0f;
  if (double span = carTrail_.back().time - carTrail_.front().time; span > 1e-4)
    speed = glm::dot(pos - carTrail_.front().position, forward) / static_cast<float>(span);

  std::vector<ShownMarker> markers = view_.Markers();
  const ShownMarker* target = ChooseTarget(markers, car, pos);
  HeadFor(target);
  const ShownButton* go = Doing(buttons, {"VehicleController.SetThrottle"}, ArgIs::ArgIs_Positive);
  const ShownButton* brake = Doing(buttons, {"VehicleController.SetBrake"}, ArgIs::ArgIs_Positive);
  const ShownButton* reverse = Doing(buttons, {"VehicleController.SetThrottle"}, ArgIs::ArgIs_Negative);
  auto pedal = [&](Pedal want, const ShownButton* button) {
    if (pedal_ == want || !button) return;
    // Working the pedals is driving, not progress by itself.
    input.QueueClick(button->path);
    pedal_ = want;
  };
  Scrollbar* wheel = nullptr;
  if (const VehicleController* vc = car.GetComponent<VehicleController>()) wheel = vc->steeringWheel.Get();
  auto steer = [&](float amount) {
    // The steering slider, dragged as a finger would: 0.5 is straight ahead.
    if (!wheel || !IsOnScreen(wheel->GetGameObject())) return;
    const float value = 0.5f + 0.5f * std::clamp(amount, -1.0f, 1.0f);
    wheel->SetValue(value);
    if (onSlide_) onSlide_(wheel->GetGameObject().GetPath(), wheel->GetValue());
  };

  if (!target || target->Contains(pos, 0.5f)) {
    steer(0.0f);
    pedal(Pedal::Pedal_Brake, brake);
    return;
  }
  glm::vec3 goal = GoalOf(*target);
  // A way along the roads is kept while the car is on it (planned again
  // halfway round a corner, it would take the road the car points along).
  if (path_.empty() || Planar(goal - pathGoal_) > 0.5f || offPath_ > kOffWay ||
      (!onRoads_ && frame_ - pathFrame_ >= kReplanFrames))
    PlanDrive(pos, forward, goal);
  // The stretch of the way the car is on: the nearest to it of the next few.
  glm::vec3 onPath = path_.front();
  if (path_.size() >= 2) {
    corner_ = std::max<size_t>(corner_, 1);
    float nearest = 1e30f;
    const size_t until = std::min(path_.size(), corner_ + 4);
    // A later stretch takes over only when clearly nearer (where two meet, the car is on the first).
    for (size_t i = corner_; i < until; ++i) {
      glm::vec3 a = path_[i - 1], d = path_[i] - a;
      d.y = 0.0f;
      glm::vec3 rel = pos - a;
      rel.y = 0.0f;
      float along = std::clamp(glm::dot(rel, d) / std::max(glm::dot(d, d), 1e-6f), 0.0f, 1.0f);
      glm::vec3 q = a + d * along;
      float gap = Planar(pos - q);
      if (gap < nearest - 0.01f) {
        nearest = gap;
        corner_ = i;
        onPath = q;
      }
    }
    offPath_ = nearest;
  }
  double left = DistanceLeft(pos);
  NoteProgress(left);

  // Aim at the point a little way along the way ahead.
  float lookahead = std::clamp(std::abs(speed), 4.0f, 10.0f);
  glm::vec3 aim = path_.back();
  float bend = 0.0f;  // the sharpest turn of the way within kBendAhead metres
  {
    glm::vec3 from = onPath;
    float budget = lookahead, run = 0.0f;
    bool aimed = false;
    for (size_t i = corner_; i < path_.size(); ++i) {
      float seg = Planar(path_[i] - from);
      if (!aimed && seg >= budget) {
        aim = from + (path_[i] - from) * (budget / std::max(seg, 1e-4f));
        aimed = true;
      }
      budget -= seg;
      run += seg;
      // The last short step from the lane onto the objective is no bend to slow for.
      const bool lastStep = i + 2 == path_.size() && Planar(path_[i + 1] - path_[i]) < kLastStep;
      if (i + 1 < path_.size() && run < kBendAhead && i >= 1 && !lastStep) {
        float turn = WrapDegrees(HeadingOf(path_[i + 1] - path_[i]) - HeadingOf(path_[i] - path_[i - 1]));
        bend = std::max(bend, std::abs(turn));
      }
      from = path_[i];
    }
  }
  glm::vec3 toAim = aim - pos;
  toAim.y = 0.0f;
  float error = Planar(toAim) > 1e-3f ? WrapDegrees(HeadingOf(toAim) - HeadingOf(forward)) : 0.0f;

  // Backing out after running into something.
  if (reverseUntil_ > frame_) {
    steer(error > 0 ? -1.0f : 1.0f);
    pedal(Pedal::Pedal_Reverse, reverse);
    return;
  }
  if (pedal_ == Pedal::Pedal_Go && std::abs(speed) < 0.3f) {
    if (carStillSince_ < 0) carStillSince_ = frame_;
    if (frame_ - carStillSince_ > 90) {
      reverseUntil_ = frame_ + 90;
      carStillSince_ = -1;
      return;
    }
  } else {
    carStillSince_ = -1;
  }
  if (pedal_ == Pedal::Pedal_Reverse) pedal_ = Pedal::Pedal_None;

  steer(error / 30.0f);
  float wanted = kCruiseSpeed;
  if (std::abs(error) > 25.0f || bend > kBendDegrees) wanted = kTurnSpeed;
  if (bend > kCornerDegrees) wanted = kCornerSpeed;
  if (left < 12.0) wanted = std::min(wanted, kArriveSpeed);
  if (speed < wanted - 1.0f)
    pedal(Pedal::Pedal_Go, go);
  else if (speed > wanted + 1.5f)
    pedal(Pedal::Pedal_Brake, brake);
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
    engine_.GetTrace().Emit("autoplay", {{"level", report_.level},
                                         {"outcome", StateWord(state)},
                                         {"on", report_.stuckOn}});
}

void AutoPlayer::StopControls(InputState& input) {
  for (Joystick* stick : view_.Joysticks()) stick->Drive(std::nullopt);
  input.SetAxis("Horizontal", 0.0f);
  input.SetAxis("Vertical", 0.0f);
  input.SetAxis("Mouse X", 0.0f);
}

}  // namespace hearth::autoplay
