#include "engine/navigation/Roads.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <map>
#include <queue>
#include <string>
#include <tuple>

#include "engine/core/World.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace hearth {

namespace {

float Planar(glm::vec3 v) {
  return std::hypot(v.x, v.z);
}

glm::vec3 Flat(glm::vec3 v) {
  return {v.x, 0.0f, v.z};
}

// The driver's right hand when facing `d` along the ground (y up, left-handed).
glm::vec3 RightOf(glm::vec3 d) {
  return {d.z, 0.0f, -d.x};
}

// Where the lines `p + s*d` and `q + u*e` cross on the ground; `q` when they
// run (nearly) parallel.
glm::vec3 Crossing(glm::vec3 p, glm::vec3 d, glm::vec3 q, glm::vec3 e) {
  const float denom = d.x * e.z - d.z * e.x;
  if (std::abs(denom) < 0.1f) return q;
  const glm::vec3 w = q - p;
  const float s = (w.x * e.z - w.z * e.x) / denom;
  return p + d * s;
}

}  // namespace

// [SECTION] RoadPath

void RoadPath::OnLoaded() {
  if (points.size() < 2)
    World::Get().ReportContentError(GetGameObject().GetPath() + ": RoadPath needs two points or more, has " +
                                     std::to_string(points.size()) + "; no road is made of it");
}

void RoadPath::Register(TypeBuilder<RoadPath>& t) {
  t.Field("points", &RoadPath::points).Field("lane", &RoadPath::lane);
}

// [SECTION] RoadMap

int RoadMap::NodeAt(glm::vec3 p) {
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (Planar(nodes_[i] - p) < kJoin) return static_cast<int>(i);
  nodes_.push_back(p);
  touching_.emplace_back();
  return static_cast<int>(nodes_.size() - 1);
}

RoadMap::RoadMap(const std::vector<RoadLine>& lines) {
  for (const RoadLine& line : lines)
    for (glm::vec3 p : line.points) NodeAt(p);
  // Each stretch between two points is cut wherever another road's point lies on it.
  for (const RoadLine& line : lines)
    for (size_t i = 0; i + 1 < line.points.size(); ++i) {
      const glm::vec3 p = line.points[i], q = line.points[i + 1];
      const glm::vec3 d = Flat(q - p);
      const float length2 = glm::dot(d, d);
      if (length2 < kJoin * kJoin) continue;
      std::vector<std::pair<float, int>> along;
      for (size_t n = 0; n < nodes_.size(); ++n) {
        const float t = glm::dot(Flat(nodes_[n] - p), d) / length2;
        if (t < -0.01f || t > 1.01f) continue;
        if (Planar(p + (q - p) * std::clamp(t, 0.0f, 1.0f) - nodes_[n]) < kJoin)
          along.push_back({t, static_cast<int>(n)});
      }
      std::sort(along.begin(), along.end());
      for (size_t k = 0; k + 1 < along.size(); ++k) {
        const int a = along[k].second, b = along[k + 1].second;
        if (a == b) continue;
        const float length = Planar(nodes_[b] - nodes_[a]);
        touching_[a].push_back(static_cast<int>(edges_.size()));
        touching_[b].push_back(static_cast<int>(edges_.size()));
        edges_.push_back({a, b, line.lane, length});
      }
    }
}

RoadMap RoadMap::Of(const Scene& scene) {
  std::vector<RoadLine> lines;
  for (const RoadPath* road : scene.FindComponents<RoadPath>()) {
    if (!road->IsActiveAndEnabled()) continue;
    RoadLine line;
    line.lane = road->lane;
    const Transform& t = road->GetGameObject().GetTransform();
    for (glm::vec3 p : road->points) line.points.push_back(t.TransformPoint(p));
    lines.push_back(std::move(line));
  }
  return RoadMap(lines);
}

RoadMap::Nearest RoadMap::NearestEdge(glm::vec3 p) const {
  Nearest best;
  best.distance = std::numeric_limits<float>::max();
  for (size_t e = 0; e < edges_.size(); ++e) {
    const glm::vec3 a = nodes_[edges_[e].a], b = nodes_[edges_[e].b];
    const glm::vec3 d = Flat(b - a);
    const float t = std::clamp(glm::dot(Flat(p - a), d) / std::max(glm::dot(d, d), 1e-6f), 0.0f, 1.0f);
    const glm::vec3 on = a + (b - a) * t;
    const float distance = Planar(on - p);
    if (distance < best.distance) best = {static_cast<int>(e), t, on, distance};
  }
  return best;
}

float RoadMap::DistanceFrom(glm::vec3 p) const {
  return NearestEdge(p).distance;
}

std::vector<glm::vec3> RoadMap::Route(glm::vec3 from, glm::vec3 heading, glm::vec3 to) const {
  if (edges_.empty()) return {};
  const Nearest start = NearestEdge(from), goal = NearestEdge(to);
  if (start.distance > kOffRoad) return {};
  const Edge& first = edges_[start.edge];
  const glm::vec3 firstDir = Flat(nodes_[first.b] - nodes_[first.a]);
  const bool towardsB = glm::dot(firstDir, Flat(heading)) >= 0.0f;
  const int ahead = towardsB ? first.b : first.a;

  // The centre line driven (with the lane of each stretch), found by the
  // shortest way over (junction, road arrived by) so that no road is driven
  // back along, except out of a dead end.
  using State = std::pair<int, int>;  // junction, the edge the car came in by
  std::map<State, float> cost;
  std::map<State, State> cameFrom;
  using Entry = std::tuple<float, int, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  float best = std::numeric_limits<float>::max();
  State bestLast{-1, -1};  // the state the goal's edge was entered from; {-1,-1}: straight along the first edge
  // The goal may lie ahead on the road the car is on.
  if (goal.edge == start.edge && (towardsB ? goal.t >= start.t : goal.t <= start.t))
    best = Planar(goal.point - start.point);
  const State origin{ahead, start.edge};
  cost[origin] = Planar(nodes_[ahead] - start.point);
  open.push({cost[origin], ahead, start.edge});
  while (!open.empty()) {
    const auto [c, node, via] = open.top();
    open.pop();
    if (c >= best) break;
    if (c > cost[{node, via}]) continue;
    const bool deadEnd = touching_[node].size() == 1;
    for (int e : touching_[node]) {
      if (e == via && !deadEnd) continue;
      const Edge& edge = edges_[e];
      const int other = edge.a == node ? edge.b : edge.a;
      if (e == goal.edge) {
        const float total = c + Planar(goal.point - nodes_[node]);
        if (total < best) {
          best = total;
          bestLast = {node, via};
        }
      }
      const State next{other, e};
      const float nc = c + edge.length;
      auto it = cost.find(next);
      if (it != cost.end() && it->second <= nc) continue;
      cost[next] = nc;
      cameFrom[next] = {node, via};
      open.push({nc, other, e});
    }
  }
  if (best == std::numeric_limits<float>::max()) return {};

  // The centre line: the car's place on its road, the junctions, the goal's place on its road.
  std::vector<glm::vec3> centre{start.point};
  std::vector<float> lanes;  // of each stretch of `centre`
  if (bestLast.first >= 0) {
    std::vector<State> chain;
    for (State s = bestLast;; s = cameFrom.at(s)) {
      chain.push_back(s);
      if (s == origin) break;
    }
    std::reverse(chain.begin(), chain.end());
    for (const State& s : chain) {
      centre.push_back(nodes_[s.first]);
      lanes.push_back(edges_[s.second].lane);
    }
  }
  centre.push_back(goal.point);
  lanes.push_back(edges_[goal.edge].lane);

  // Keep to the lane: each stretch moved to its right, the corners where the moved stretches cross.
  std::vector<glm::vec3> dirs;
  std::vector<glm::vec3> pts;
  std::vector<float> keep;
  for (size_t i = 0; i + 1 < centre.size(); ++i) {
    const glm::vec3 d = Flat(centre[i + 1] - centre[i]);
    if (Planar(d) < 0.05f) continue;
    dirs.push_back(glm::normalize(d));
    pts.push_back(centre[i]);
    keep.push_back(lanes[i]);
  }
  std::vector<glm::vec3> way;
  if (dirs.empty()) {
    way.push_back(goal.point);
  } else {
    way.push_back(pts[0] + RightOf(dirs[0]) * keep[0]);
    for (size_t i = 1; i < dirs.size(); ++i) {
      const glm::vec3 before = pts[i - 1] + RightOf(dirs[i - 1]) * keep[i - 1];
      const glm::vec3 after = pts[i] + RightOf(dirs[i]) * keep[i];
      // Turning round at a dead end: across from one lane to the other.
      if (glm::dot(dirs[i - 1], dirs[i]) < -0.5f) {
        way.push_back(pts[i] + RightOf(dirs[i - 1]) * keep[i - 1]);
        way.push_back(after);
        continue;
      }
      way.push_back(Crossing(before, dirs[i - 1], after, dirs[i]));
    }
    way.push_back(goal.point + RightOf(dirs.back()) * keep.back());
  }
  way.push_back(to);
  return way;
}

}  // namespace hearth
