// PhysicsSystem: the engine side of physics. It keeps the Bullet world in step
// with the scene: colliders, bodies and movers enter it when they are enabled
// on an active object and leave it when they stop being so; every fixed step
// it follows the transforms scripts moved, steps the bodies, writes their
// poses back and reports trigger contacts.
//
// Contract:
// - Components attach and detach themselves from OnEnable / OnDisable /
//   OnDestroy; the world is brought up to date lazily (before a step, a line
//   test or a Move), but contacts of a detached collider end at once.
// - FixedStep: transforms -> world, forces and drag, Bullet step, dynamic
//   bodies -> transforms. ReportContacts: the overlaps at the new poses, then
//   enter, stay and exit reports in that order, each pair in a fixed order.
// - The system watches the transforms of the objects it keeps (Transform.h):
//   only objects that moved, or whose parents moved, are brought up to date;
//   collider fields are compared with what was built at the first step after
//   any of them was written (ColliderField counts writes).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace hearth {

namespace detail {
class PhysicsWorld;
struct OverlapPair;
}  // namespace detail

class PhysicsSystem : public EngineSystem {
 public:
  PhysicsSystem(World& engine, glm::vec3 gravity);
  ~PhysicsSystem() override;

  // The system of the running engine, or nullptr (no engine, or none installed).
  static PhysicsSystem* Find();

  // [SECTION] Frame hooks
  void FixedStep(float dt) override;
  void ReportContacts() override;

  // [SECTION] Components (called from their hooks)
  void Attach(Collider& collider);
  void Detach(Collider& collider);
  void Attach(Rigidbody& body);
  void Detach(Rigidbody& body);
  // The object's representation changes (a body's colliders, kinematic flag...).
  void MarkDirty(GameObject& object);

  uint8_t Move(CharacterController& mover, glm::vec3 motion, glm::vec3& velocity);
  std::optional<RaycastHit> Linecast(glm::vec3 start, glm::vec3 end);
  std::vector<RaycastHit> LinecastAll(glm::vec3 start, glm::vec3 end);
  glm::vec3 GetGravity() const;
  void SetGravity(glm::vec3 gravity);

  // Bodies: reads and writes go to the world while the body is in it.
  glm::vec3 GetVelocity(const Rigidbody& body);
  void SetVelocity(Rigidbody& body, glm::vec3 velocity);
  glm::vec3 GetAngularVelocity(const Rigidbody& body);
  void SetAngularVelocity(Rigidbody& body, glm::vec3 velocity);
  void AddForce(Rigidbody& body, glm::vec3 force);
  void ApplySettings(Rigidbody& body);  // mass, drag, gravity, frozen rotation, kinematic

  // [SECTION] Inspection (tests, benchmarks, the vehicle)
  detail::PhysicsWorld& GetWorld() { return *world_; }
  size_t GetContactCount() const { return contacts_.size(); }
  // Brings the world up to date with the scene now.
  void Sync();

 private:
  struct Record;
  Record* FindRecord(const GameObject& object);
  Record& GetRecord(GameObject& object);
  void Rebuild(Record& record);
  void RemoveFromWorld(Record& record);
  void SyncPoses(bool shapes);
  void WriteBackBodies();
  static void OnMoved(void* self, GameObject& moved);
  void MarkMoved(GameObject& object);
  // Watches the record's object while something is attached to it.
  void UpdateWatch(Record& record);
  // Rebuilds the records whose collider fields were edited since they were built.
  void CheckShapes();
  void Purge(uint64_t key);
  uint64_t BodyWorldId(const Rigidbody& body);
  GameObject* ObjectOfKey(uint64_t key) const;

  World& engine_;
  std::unique_ptr<detail::PhysicsWorld> world_;
  std::unordered_map<uint64_t, std::unique_ptr<Record>> records_;  // by object handle
  std::vector<Record*> order_;  // records in the order they were made
  bool anyDirty_ = false;
  std::vector<Record*> moved_;  // records whose object (or a parent) moved since the last step
  GameObject* writingBack_ = nullptr;  // the object whose body's pose is being written to it
  // Every attached collider with the shape it was built with, in one array
  // (remade after any rebuild), so the step's comparison walks memory in order.
  struct ShapeCheck {
    Collider* collider;
    Record* record;
    ColliderShape shape;
    bool trigger;
  };
  std::vector<ShapeCheck> shapeChecks_;
  bool checksStale_ = true;
  uint64_t comparedEdits_ = ~uint64_t{0};  // the collider edits counted at the last comparison
  std::vector<Record*> bodyRecords_;  // records with a body in the world, made with the checks
  bool bodiesStale_ = true;
  std::vector<Record*> reshaped_;  // scratch
  // Contacts by (trigger key, other key), sorted; exits of this report still
  // to deliver, sorted; and the report's scratch lists.
  using ContactPair = std::pair<uint64_t, uint64_t>;
  std::vector<ContactPair> contacts_;
  std::vector<ContactPair> exiting_;
  std::vector<ContactPair> now_, enters_, stays_, exits_;
  std::vector<detail::OverlapPair> overlaps_;  // scratch
};

// Registers the physics types; adds the physics system to `world` once,
// falling at `gravity` (the project's setting, from the scene list).
void RegisterPhysicsTypes();
void InstallPhysicsSystem(World& world, glm::vec3 gravity);

}  // namespace hearth
