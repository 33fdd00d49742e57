// Roads: where cars drive.
//
// - [SECTION] RoadPath  a road's centre line in content
// - [SECTION] RoadMap   the roads joined up, and the way along them
//
// Contract:
// - A `RoadPath` gives a road's centre line as points in its object's space;
//   traffic keeps `lane` metres to the right of it, whichever way it goes
//   (0 for the middle, as on a drive). Roads meet where a point of one lies
//   on another (within `RoadMap::kJoin`): at a shared point, or where a side
//   road's end touches a road along its length.
// - `RoadMap::Route` is the way a car drives: from where it is, the way it
//   faces, along the roads in its lane, never turning back on a road except
//   at a road's dead end, to the road point nearest the goal and then to the
//   goal itself. A car cannot turn round on the spot, so a goal behind it
//   is reached round a loop of streets.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class Scene;

// [SECTION] RoadPath

class RoadPath : public Component {
 public:
  std::vector<glm::vec3> points;  // the centre line, in order, in the object's space
  float lane = 2.0f;              // metres to the right of the centre line that traffic keeps

  // A road needs two points or more (fewer are reported, and make no road).
  void OnLoaded() override;
  static void Register(TypeBuilder<RoadPath>& t);
};

// [SECTION] RoadMap

// A road's centre line in world space.
struct RoadLine {
  std::vector<glm::vec3> points;
  float lane = 2.0f;
};

class RoadMap {
 public:
  // Points closer than this are one junction (metres).
  static constexpr float kJoin = 0.75f;
  // A car or a goal further than this from every road is off the roads (metres).
  static constexpr float kOffRoad = 15.0f;

  RoadMap() = default;
  explicit RoadMap(const std::vector<RoadLine>& lines);
  // The roads of the scene's active, enabled `RoadPath`s.
  static RoadMap Of(const Scene& scene);

  bool IsEmpty() const { return edges_.empty(); }
  size_t JunctionCount() const { return nodes_.size(); }
  // How far `p` is from the nearest road's centre line on the ground (metres);
  // the largest float without roads.
  float DistanceFrom(glm::vec3 p) const;
  // The way for a car at `from` facing `heading` to `to`: the points to
  // drive through in its lane, `to` last. Empty when there are no roads, the
  // car is off them, or no way leads there.
  std::vector<glm::vec3> Route(glm::vec3 from, glm::vec3 heading, glm::vec3 to) const;

 private:
  struct Edge {
    int a, b;
    float lane, length;
  };
  struct Nearest {
    int edge = -1;
    float t = 0.0f;  // along the edge from its `a` (0) to its `b` (1)
    glm::vec3 point{0.0f};
    float distance = 0.0f;
  };
  int NodeAt(glm::vec3 p);
  Nearest NearestEdge(glm::vec3 p) const;

  std::vector<glm::vec3> nodes_;
  std::vector<Edge> edges_;
  std::vector<std::vector<int>> touching_;  // the edges at each node
};

}  // namespace hearth
