// NavMesh and NavCrowd: the navigation mesh (Recast, Detour) and the agents
// walking on it (DetourCrowd). Internal to engine/: scripts use NavMeshAgent
// (engine/navigation/Navigation.h). No Recast or Detour type appears here.
//
// Contract:
// - NavMesh::Build rasterises the geometry's walkable triangles as floor and
//   its obstacle triangles as solid that nothing may stand on or pass; it
//   returns nullptr (with the reason) if nothing walkable is left.
// - A NavCrowd walks its agents on one NavMesh, which must outlive it.
//   Agent handles are small integers, -1 for none; every call accepts a
//   handle that is not (or no longer) an agent and does nothing.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hearth::detail {

struct NavBuildSettings {
  float cellSize = 0.3f;     /// horizontal voxel size, metres
  float cellHeight = 0.1f;   /// vertical voxel size, metres
  float agentHeight = 1.8f;  /// clearance an agent needs, metres
  float agentRadius =
      0.3f;  /// the mesh keeps this far from walls, metres (a 0.6 m doorway stays open)
  float agentMaxClimb = 0.4f;         /// highest ledge an agent steps onto, metres
  float agentMaxSlope = 45.0f;        /// steepest walkable slope, degrees
  float regionMinSize = 8.0f;         /// smaller islands are dropped, cells (side)
  float regionMergeSize = 20.0f;      /// smaller regions merge into neighbours, cells (side)
  float edgeMaxLength = 12.0f;        /// longest polygon edge along walls, metres
  float edgeMaxError = 1.3f;          /// contour simplification, cells
  float detailSampleDistance = 6.0f;  /// height detail sampling, cells (at least 1)
  float detailSampleMaxError = 1.0f;  /// height detail error, cells
  int tileSize = 64;                  /// tile side, cells; tiles are built in parallel
};

// Solid oriented boxes in world space: floors (their top is walkable where it
// is flat enough) and obstacles (nothing stands on or inside them). A box
// fills its whole volume, so nothing walks inside a hollow.
struct NavGeometry {
  struct Box {
    glm::vec3 center{0.0f};       /// world, metres
    glm::vec3 halfExtents{0.5f};  /// metres
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool walkable = false;
  };
  std::vector<Box> boxes;

  void AddBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation, bool isWalkable) {
    boxes.push_back({center, glm::abs(halfExtents), glm::normalize(rotation), isWalkable});
  }
  bool HasWalkable() const;
};

class NavMesh {
 public:
  ~NavMesh();
  static std::unique_ptr<NavMesh> Build(const NavGeometry& geometry,
                                        const NavBuildSettings& settings,
                                        std::string* error = nullptr);

  int GetPolygonCount() const;
  // The closest point of the mesh within `extents` (half size of a search box).
  std::optional<glm::vec3> FindNearestPoint(glm::vec3 point,
                                            glm::vec3 extents = {2.0f, 4.0f, 2.0f}) const;
  // Corners of the shortest path from `from` to `to` (both snapped to the
  // mesh), end included; empty if either is off the mesh. A partial path ends
  // at the reachable point closest to `to`.
  std::vector<glm::vec3> FindPath(glm::vec3 from, glm::vec3 to) const;

 private:
  friend class NavCrowd;
  NavMesh();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

struct NavAgentParams {
  float radius = 0.4f;        /// metres
  float height = 1.8f;        /// metres
  float maxSpeed = 3.5f;      /// metres/second
  float maxAcceleration = 8;  /// metres/second^2
};

class NavCrowd {
 public:
  NavCrowd(const NavMesh& mesh, int maxAgents = 128, float maxAgentRadius = 1.0f);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  // Places an agent at the mesh point nearest `position`; -1 if none is near.
  int AddAgent(glm::vec3 position, const NavAgentParams& params);
  void RemoveAgent(int agent);
  bool IsAgent(int agent) const;
  void SetParams(int agent, const NavAgentParams& params);
  // Walks to the mesh point nearest `target`; false if none is near.
  bool SetTarget(int agent, glm::vec3 target);
  // Stops steering; the agent slows down at its acceleration.
  void ClearTarget(int agent);
  // Stops dead.
  void Halt(int agent);
  void Update(float dt);

  glm::vec3 GetPosition(int agent) const;
  glm::vec3 GetVelocity(int agent) const;
  // Along the path's corners to the target; negative while no path is known.
  float GetRemainingDistance(int agent) const;
  bool HasTarget(int agent) const;
  int GetAgentCount() const;
  // The most agents it holds at once (the maxAgents it was made with).
  int GetCapacity() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hearth::detail
