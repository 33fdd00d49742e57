/*
 * Builds a navmesh from a scene's static colliders and moves agents over it with a crowd
 * simulation. Agents only record what they want; each EngineUpdate passes that to the crowd
 * (Steer), advances the crowd once, then copies the results back to the objects (Follow). Every
 * Build raises a counter, and an agent's crowd index counts only while its stored build number
 * matches, so a rebuild makes old indices stale without visiting the agents. Steer then places
 * them again.
 */
#include "engine/navigation/Navigation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Numbers.h"
#include "engine/navigation/detail/NavMesh.h"
#include "engine/physics/Physics.h"

namespace hearth {

namespace {

// Agents closer than this to their destination (or their stopping distance) have arrived.
constexpr float kArrival = 0.05f;
// Slowest approach while braking, so an agent never crawls for ever.
constexpr float kMinApproachSpeed = 0.2f;
// Fastest an agent moves, whatever its speed field says.
constexpr float kMaxAgentSpeed = 1000.0f;
// A crowd holds at least this many agents; a scene with more gets room for all of them.
constexpr size_t kMinCrowd = 128;

// The top speed is a parameter of its own because Steer passes a lowered one while the agent
// brakes, leaving the public speed field untouched.
detail::NavAgentParams ParamsOf(const NavMeshAgent& a, float maxSpeed) {
  // Scripts may write any number into the public fields: Detour gets sane ones.
  return {.radius = Between(a.radius, 0.05f, 10.0f),
          .height = Between(a.height, 0.1f, 20.0f),
          .maxSpeed = Between(maxSpeed, 0.0f, kMaxAgentSpeed),
          .maxAcceleration = Between(a.acceleration, 0.01f, 1e4f)};
}

// A collider as a solid box in world space (spheres and capsules by their bounds).
detail::NavGeometry::Box BoxOf(const Collider& c) {
  const Transform& t = c.GetTransform();
  ColliderShape s = c.GetShape();
  glm::vec3 scale = glm::abs(t.GetLossyScale());
  glm::vec3 half(0.5f);
  switch (s.kind) {
    case ColliderKind::ColliderKind_Box:
      half = s.size * 0.5f * scale;
      break;
    case ColliderKind::ColliderKind_Sphere:
      half = glm::vec3(s.radius * std::max({scale.x, scale.y, scale.z}));
      break;
    case ColliderKind::ColliderKind_Capsule: {
      int d = std::clamp(s.direction, 0, 2);
      // The radius grows with the larger scale of the two axes across the capsule, and the half
      // length never falls below it. Radius 0.5, height 2, direction 1 and scale 1 give half
      // extents (0.5, 1, 0.5).
      float r = s.radius * std::max(scale[(d + 1) % 3], scale[(d + 2) % 3]);
      half = glm::vec3(r);
      half[d] = std::max(s.height * scale[d] * 0.5f, r);
      break;
    }
  }
  return {t.TransformPoint(s.center), glm::abs(half), t.GetRotation(), c.walkable};
}

}  // namespace

// [SECTION] NavMeshAgent

void NavMeshAgent::Aim(glm::vec3 target) {
  // The walker sets the same destination every frame: that is no new path.
  bool same = destination_ && glm::length(*destination_ - target) < 0.01f;
  destination_ = target;
  // Clearing both flags makes Steer send the new destination on its next pass, even if the agent
  // had arrived at the old one.
  if (!same) {
    targetSent_ = false;
    arrived_ = false;
  }
}

bool NavMeshAgent::SetDestination(glm::vec3 target) {
  // A goal left in place would overwrite this target in the next Steer.
  goal = nullptr;
  Aim(target);
  NavigationSystem* s = NavigationSystem::Find();
  // The result is only a report: the destination is kept even when this is false.
  return s && s->HasNavMesh() && s->FindNearestPoint(target).has_value();
}

void NavMeshAgent::ResetPath() {
  goal = nullptr;
  destination_.reset();
  targetSent_ = false;
  arrived_ = false;
  remaining_ = 0.0f;
  velocity_ = glm::vec3(0.0f);
  if (NavigationSystem* s = NavigationSystem::Find()) {
    // Leaving the crowd drops the old target along with the slot. Added back, the agent has no
    // valid build number, so the next Steer places it afresh where its object stands.
    s->Remove(*this);
    if (IsActiveAndEnabled()) s->Add(*this);
  }
}

void NavMeshAgent::OnLoaded() {
  speed = AtLeast(speed, 0.0f);
  acceleration = AtLeast(acceleration, 0.01f);
  stoppingDistance = AtLeast(stoppingDistance, 0.0f);
  radius = AtLeast(radius, 0.05f);
  height = AtLeast(height, 0.1f);
}

void NavMeshAgent::OnEnable() {
  if (NavigationSystem* s = NavigationSystem::Find()) s->Add(*this);
}

void NavMeshAgent::OnDisable() {
  if (NavigationSystem* s = NavigationSystem::Find()) s->Remove(*this);
  // Stops where it stands; a destination set from now on waits for the next switch-on.
  destination_.reset();
  targetSent_ = false;
  arrived_ = false;
  velocity_ = glm::vec3(0.0f);
}

void NavMeshAgent::Register(TypeBuilder<NavMeshAgent>& t) {
  t.Field("speed", &NavMeshAgent::speed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height)
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .Field("goal", &NavMeshAgent::goal);
}

void NavMeshSettings::Register(TypeBuilder<NavMeshSettings>& t) {
  t.Field("cellSize", &NavMeshSettings::cellSize)
      .Field("agentRadius", &NavMeshSettings::agentRadius)
      .Field("agentHeight", &NavMeshSettings::agentHeight)
      .Field("agentMaxClimb", &NavMeshSettings::agentMaxClimb)
      .Field("agentMaxSlope", &NavMeshSettings::agentMaxSlope);
}

// [SECTION] NavigationSystem

struct NavigationSystem::Impl {
  std::unique_ptr<detail::NavMesh> mesh;
  // Declared after the mesh it is built from, so it is destroyed first; Build resets the two in
  // the same order.
  std::unique_ptr<detail::NavCrowd> crowd;
  std::vector<NavMeshAgent*> agents;  // enabled on active objects, in the order they came
  // Raised before each build, so a placed agent holds 1 or more and 0 can mean not placed.
  uint64_t build = 0;
};

NavigationSystem::NavigationSystem() : impl_(std::make_unique<Impl>()) {}
// Defined here because Impl is an incomplete type in the header, and unique_ptr needs the full
// type to delete it.
NavigationSystem::~NavigationSystem() = default;

NavigationSystem* NavigationSystem::Find() {
  World* e = World::TryGet();
  return e ? e->GetSystem<NavigationSystem>() : nullptr;
}

void NavigationSystem::OnSceneLoaded(Scene& scene) {
  Build(scene);
}

bool NavigationSystem::Build(Scene& scene) {
  impl_->crowd.reset();
  impl_->mesh.reset();
  ++impl_->build;

  detail::NavBuildSettings settings;
  if (auto* custom = scene.FindComponent<NavMeshSettings>()) {
    settings.cellSize = Between(custom->cellSize, 0.05f, 10.0f);
    settings.agentRadius = Between(custom->agentRadius, 0.0f, 10.0f);
    settings.agentHeight = Between(custom->agentHeight, 0.1f, 20.0f);
    settings.agentMaxClimb = Between(custom->agentMaxClimb, 0.0f, 10.0f);
    settings.agentMaxSlope = Between(custom->agentMaxSlope, 0.0f, 89.0f);
  }
  detail::NavGeometry geometry;
  for (Collider* c : scene.FindComponents<Collider>()) {
    // A walkable collider is taken whatever its navObstacle flag says; one with both flags off
    // leaves no mark on the mesh.
    if (!c->IsStaticSolid() || (!c->walkable && !c->navObstacle)) continue;
    detail::NavGeometry::Box box = BoxOf(*c);
    geometry.AddBox(box.center, box.halfExtents, box.rotation, box.walkable);
  }
  std::string why;
  impl_->mesh = detail::NavMesh::Build(geometry, settings, &why);
  if (!impl_->mesh) {
    if (!scene.FindComponents<NavMeshAgent>(true).empty())
      World::Get().LogWarning(
          "scene '" + scene.GetName() + "' has no navmesh (" + why +
          "): its navigation agents will not move; mark its floors `walkable`");
    return false;
  }
  // Room for every agent the scene holds (inactive ones too, and those that
  // came along from the scene before), and never fewer than 128.
  const size_t known = scene.FindComponents<NavMeshAgent>(true).size() + impl_->agents.size();
  impl_->crowd = std::make_unique<detail::NavCrowd>(
      *impl_->mesh, static_cast<int>(std::max<size_t>(kMinCrowd, known)), 2.0f);
  return true;
}

bool NavigationSystem::HasNavMesh() const {
  return impl_->mesh != nullptr;
}
int NavigationSystem::GetPolygonCount() const {
  return impl_->mesh ? impl_->mesh->GetPolygonCount() : 0;
}

std::optional<glm::vec3> NavigationSystem::FindNearestPoint(glm::vec3 point) const {
  return impl_->mesh ? impl_->mesh->FindNearestPoint(point) : std::nullopt;
}

std::vector<glm::vec3> NavigationSystem::FindPath(glm::vec3 from, glm::vec3 to) const {
  return impl_->mesh ? impl_->mesh->FindPath(from, to) : std::vector<glm::vec3>{};
}

void NavigationSystem::Add(NavMeshAgent& agent) {
  // Listed once, an agent is steered and followed once a frame. It gets its crowd slot later, in
  // Steer.
  if (std::find(impl_->agents.begin(), impl_->agents.end(), &agent) == impl_->agents.end())
    impl_->agents.push_back(&agent);
}

void NavigationSystem::Remove(NavMeshAgent& agent) {
  std::erase(impl_->agents, &agent);
  // An index from an earlier build must not be used on this crowd, where the same number may
  // belong to another agent.
  if (impl_->crowd && agent.crowdBuild_ == impl_->build)
    impl_->crowd->RemoveAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
  agent.crowdBuild_ = 0;  // placed again when it comes back
}

bool NavigationSystem::Place(NavMeshAgent& agent) {
  // The old slot is given up first, so a teleported agent does not need a second one in a full
  // crowd. The crowd must exist here; EngineUpdate checks that before steering.
  if (impl_->crowd && agent.crowdBuild_ == impl_->build)
    impl_->crowd->RemoveAgent(agent.crowdIndex_);
  glm::vec3 at = agent.GetTransform().GetPosition();
  agent.crowdIndex_ = impl_->crowd->AddAgent(at, ParamsOf(agent, agent.speed));
  // Build number and position are recorded even when adding failed: Steer reads them as "already
  // tried here" and does not try again every frame.
  agent.crowdBuild_ = impl_->build;
  agent.placedAt_ = at;
  agent.targetSent_ = false;
  agent.arrived_ = false;
  if (agent.crowdIndex_ < 0 && impl_->crowd->GetAgentCount() >= impl_->crowd->GetCapacity()) {
    // Made at run time past the room the scene's agents were given.
    if (!agent.warnedOffMesh_) {
      agent.warnedOffMesh_ = true;
      World::Get().ReportContentError(
          "navigation agent " + agent.GetGameObject().GetPath() + " is one more than the " +
          std::to_string(impl_->crowd->GetCapacity()) +
          " agents the scene's crowd holds: it stays where it is");
    }
  } else if (agent.crowdIndex_ < 0 && !agent.warnedOffMesh_) {
    agent.warnedOffMesh_ = true;
    World::Get().LogWarning("navigation agent " + agent.GetGameObject().GetPath() +
                             " is not on the navmesh: it stays where it is");
  }
  return agent.crowdIndex_ >= 0;
}

// Before the crowd moves: placement, teleports by scripts, speed, destination.
void NavigationSystem::Steer(NavMeshAgent& agent) {
  bool placed = agent.crowdBuild_ == impl_->build && agent.crowdIndex_ >= 0;
  bool teleported =
      placed && glm::length(agent.GetTransform().GetPosition() - agent.placedAt_) > 1e-3f;
  if (!placed || teleported) {
    // An agent off the mesh tries again only when its object moves.
    if (!placed && agent.crowdBuild_ == impl_->build &&
        glm::length(agent.GetTransform().GetPosition() - agent.placedAt_) <= 1e-3f)
      return;
    if (!Place(agent)) return;
  }
  if (GameObject* goal = agent.goal.Get()) agent.Aim(goal->GetTransform().GetPosition());
  detail::NavCrowd& crowd = *impl_->crowd;
  float maxSpeed = Between(agent.speed, 0.0f, kMaxAgentSpeed);
  float remaining = crowd.GetRemainingDistance(agent.crowdIndex_);
  // Brakes so that it comes to rest at its stopping distance.
  if (agent.stoppingDistance > 0.0f && remaining >= 0.0f) {
    float room = AtLeast(remaining - agent.stoppingDistance, 0.0f);
    // Speed from which the agent can just stop within the room left, v = sqrt(2 * a * d). With
    // acceleration 8, a room of 2 m gives 5.7 m/s, capped at a speed of 3.5, and 0.25 m gives 2
    // m/s.
    float braking = std::sqrt(2.0f * Between(agent.acceleration, 0.01f, 1e4f) * room);
    // The lower bound is itself capped by maxSpeed, so an agent with speed 0 stays still instead
    // of creeping at 0.2.
    maxSpeed = Between(braking, std::min(kMinApproachSpeed, maxSpeed), maxSpeed);
  }
  crowd.SetParams(agent.crowdIndex_, ParamsOf(agent, maxSpeed));
  if (agent.destination_ && !agent.targetSent_ && !agent.arrived_) {
    agent.targetSent_ = true;
    if (!crowd.SetTarget(agent.crowdIndex_, *agent.destination_))
      agent.arrived_ = true;  // nowhere to go
  }
}

// After the crowd moved: the object follows, turns, and stops on arrival.
void NavigationSystem::Follow(NavMeshAgent& agent, float dt) {
  if (agent.crowdBuild_ != impl_->build || agent.crowdIndex_ < 0) return;
  detail::NavCrowd& crowd = *impl_->crowd;
  Transform& t = agent.GetTransform();
  glm::vec3 p = crowd.GetPosition(agent.crowdIndex_);
  t.SetPosition(p);
  // Read back from the transform rather than taken from p, so that Steer compares like with like
  // and does not take this move for a teleport.
  agent.placedAt_ = t.GetPosition();
  agent.velocity_ = crowd.GetVelocity(agent.crowdIndex_);

  glm::vec3 flat(agent.velocity_.x, 0.0f, agent.velocity_.z);
  if (agent.updateRotation && glm::length(flat) > 0.1f && dt > 0.0f) {
    // Yaw 0 faces +z and 90 faces +x, hence x before z.
    float want = glm::degrees(std::atan2(flat.x, flat.z));
    glm::vec3 euler = t.GetEulerAngles();
    // Takes the shorter way round: from 350 to 10 degrees the difference is -340, which becomes a
    // turn of +20.
    float turn = std::remainder(want - euler.y, 360.0f);
    float most = AtLeast(agent.angularSpeed, 0.0f) * dt;
    euler.y += std::clamp(turn, -most, most);
    // Pitch and roll are set to zero, so a turning agent stands upright.
    t.SetEulerAngles({0.0f, euler.y, 0.0f});
  }

  float remaining = crowd.GetRemainingDistance(agent.crowdIndex_);
  if (remaining >= 0.0f) agent.remaining_ = remaining;
  // Until the target is sent, the crowd's distance says nothing about this destination. With a
  // stopping distance of 0, the agent arrives within 0.05 m.
  if (agent.destination_ && agent.targetSent_ && !agent.arrived_ && remaining >= 0.0f &&
      remaining <= std::max(agent.stoppingDistance, kArrival)) {
    // Stays set until a new destination or placement, so each arrival halts the agent and is
    // traced once.
    agent.arrived_ = true;
    crowd.Halt(agent.crowdIndex_);
    agent.velocity_ = glm::vec3(0.0f);
    World::Get().GetTrace().Emit("nav", {{"path", agent.GetGameObject().GetPath()},
                                          {"event", "arrived"},
                                          {"x", agent.placedAt_.x},
                                          {"z", agent.placedAt_.z}});
  }
}

void NavigationSystem::EngineUpdate(float dt) {
  // Written as a negation so that a NaN dt is turned away as well as zero and negative ones.
  if (!impl_->crowd || !(dt > 0.0f)) return;
  // The loops run over a copy, so a change to the list during the update cannot invalidate their
  // iterators.
  std::vector<NavMeshAgent*> agents = impl_->agents;
  for (NavMeshAgent* a : agents) Steer(*a);
  impl_->crowd->Update(dt);
  for (NavMeshAgent* a : agents) Follow(*a, dt);
}

void InstallNavigationSystem(World& engine) {
  // Calling this again is harmless: a second system would hold its own mesh and list of agents.
  if (!engine.GetSystem<NavigationSystem>()) engine.AddSystem(std::make_unique<NavigationSystem>());
}

}  // namespace hearth
