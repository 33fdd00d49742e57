// Navigation for scripts: agents that walk to a destination over the navmesh
// built when a scene loads. Agents move in frame step 6, before animation.
//
// Index
// - [SECTION] NavMeshAgent     destination, speed, acceleration, stopping distance
// - [SECTION] NavMeshSettings  optional per-scene build settings
// - [SECTION] NavigationSystem the navmesh and the crowd (engine side)
//
// Contract:
// - The navmesh is built from the scene's static solid colliders: the tops of
//   those marked `walkable` are floor, the others (unless navObstacle is off)
//   are cut out with the agents' radius around them. A scene without walkable
//   colliders has no navmesh: agents stay where they are, and loading warns
//   once if the scene has any.
// - An enabled agent on an active object with a destination moves its object
//   along the path each frame (turning it to face where it goes) and stops
//   within its stopping distance; the arrival is traced ("nav" line).
//   Switching it off stops it where it stands; moving its object by a script
//   puts the agent there.
#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/core/Registry.h"

namespace hearth {

// [SECTION] NavMeshAgent

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;             // metres per second
  float acceleration = 8.0f;      // metres per second squared
  float angularSpeed = 120.0f;    // degrees per second of turning towards the way it goes
  float stoppingDistance = 0.0f;  // metres from the destination
  float radius = 0.5f;            // metres, for keeping clear of other agents
  float height = 2.0f;            // metres
  bool updateRotation = true;
  // Content only: walk to this object, wherever it is (ambient walkers, test
  // scenes). SetDestination and ResetPath clear it.
  Ref<GameObject> goal;

  // Walks to the navmesh point nearest `target`. Kept while the agent is off
  // (it walks once switched on); false when there is no navmesh or no point near.
  bool SetDestination(glm::vec3 target);
  std::optional<glm::vec3> GetDestination() const { return destination_; }
  // Forgets the destination and stops.
  void ResetPath();
  // Along the path, metres; 0 once arrived or without a destination.
  float GetRemainingDistance() const { return remaining_; }
  bool HasPath() const { return destination_.has_value() && !arrived_; }
  glm::vec3 GetVelocity() const { return velocity_; }
  bool IsOnNavMesh() const { return crowdIndex_ >= 0; }

  void OnLoaded() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Register(TypeBuilder<NavMeshAgent>& t);

 private:
  friend class NavigationSystem;
  void Aim(glm::vec3 target);
  std::optional<glm::vec3> destination_;
  bool targetSent_ = false;  // the crowd has the current destination
  bool arrived_ = false;
  float remaining_ = 0.0f;
  glm::vec3 velocity_{0.0f};
  int crowdIndex_ = -1;
  uint64_t crowdBuild_ = 0;   // which navmesh the index belongs to
  glm::vec3 placedAt_{0.0f};  // where the agent last put its object
  bool warnedOffMesh_ = false;
};

// [SECTION] NavMeshSettings

// One per scene, anywhere (optional): how the navmesh is built.
class NavMeshSettings : public Component {
 public:
  float cellSize = 0.3f;        // metres
  float agentRadius = 0.3f;     // metres kept from walls and obstacles
  float agentHeight = 1.8f;     // metres of clearance
  float agentMaxClimb = 0.4f;   // metres
  float agentMaxSlope = 45.0f;  // degrees
  static void Register(TypeBuilder<NavMeshSettings>& t);
};

// [SECTION] NavigationSystem

class NavigationSystem : public EngineSystem {
 public:
  NavigationSystem();
  ~NavigationSystem() override;
  static NavigationSystem* Find();

  void OnSceneLoaded(Scene& scene) override;
  void EngineUpdate(float dt) override;

  // Builds the navmesh of `scene` now (scenes made in code; loading does it
  // by itself). False, with a warning if the scene has agents, when there is
  // nothing to walk on.
  bool Build(Scene& scene);
  bool HasNavMesh() const;
  int GetPolygonCount() const;
  // The navmesh point nearest `point` (within 2 m across, 4 m up or down).
  std::optional<glm::vec3> FindNearestPoint(glm::vec3 point) const;
  // The corners of the shortest walk from `from` to `to` over the navmesh
  // (both snapped to it), the end included; empty without a navmesh or with
  // either point off it. When `to` cannot be reached the walk ends at the
  // reachable point nearest to it.
  std::vector<glm::vec3> FindPath(glm::vec3 from, glm::vec3 to) const;

  void Add(NavMeshAgent& agent);
  void Remove(NavMeshAgent& agent);

 private:
  bool Place(NavMeshAgent& agent);
  void Steer(NavMeshAgent& agent);
  void Follow(NavMeshAgent& agent, float dt);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Registers the navigation types; adds the navigation system to `world` once.
void RegisterNavigationTypes();
void InstallNavigationSystem(World& world);

}  // namespace hearth
