// AutoPlayer's way to the objective: the marker to head for (the nearest by
// the way there), the path planned to it over the navmesh or, for the car,
// along the roads in its lane, and the progress made along it. Uses the
// engine's navigation and road map.
#include "app/autoplay/AutoPlayer.h"
#include "app/autoplay/AutoPlayerParts.h"
#include "engine/hub/Engine.h"
#include "engine/navigation/Navigation.h"
#include "engine/navigation/Roads.h"

namespace hearth::autoplay {

using namespace parts;

namespace {

// Progress: the distance left must shrink by this much to count (metres).
constexpr double kProgressStep = 0.5;

}  // namespace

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

}  // namespace hearth::autoplay
