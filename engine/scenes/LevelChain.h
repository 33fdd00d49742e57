// A level's chain of objectives as `hearth check` follows it: from what the
// level's start switches on, through the links each component holds (the next
// checkpoint, the objects a task switches on, the end of a talk, the car's
// markers...), to what ends the level with success. Each component type says
// its part next to its class (Registry: Link(), Objective(), ChainLevels(),
// OnReached(), Talks()); this file holds no knowledge of any one type.
//
// What is reported, each at the file:line:col where it is written:
// - a level none of whose reachable objectives wins it;
// - an objective met on foot that the navmesh does not reach from the level's
//   start (objectives met in the car are skipped, with one note: the car may
//   drive anywhere on the ground, so there is no drivable area to check);
// - a talk that an objective starts but that has no lines, and objectives
//   that start more talks than the level has; each talk is a step of its own,
//   started by the zone that comes to it in the chain's order;
// - objectives the level places that no chain reaches;
// - links that cannot work in play: to the linking object itself or a part of
//   it already on with it, back up the chain (a loop), to an objective that is
//   on from the level's start, to a level's zone (or what holds the zones),
//   into another level; a talk whose end names the zone that starts it;
// - what a reached component needs (Needed fields, per-level lists, waits,
//   and each type's own checks, TypeBuilder::Checks).
// A level that can be finished while objectives it reaches lead nowhere near
// its finish is a warning. The chain is also kept as a graph (LevelGraph) of
// its steps and the links between them, for pictures and tools.
//
// Index
// - [SECTION] LevelChain   what the hooks call
// - [SECTION] Checking     the check over a loaded scene
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"

namespace hearth {

class World;
class Component;
class GameObject;
struct ContentReport;
struct SceneDocument;

// [SECTION] LevelChain

enum class ChainMode {
  ChainMode_Same,  // as the objective that switches it on (on foot, or in the car)
  ChainMode_Car,   // shown once the player is in the car
};

class LevelChain {
 public:
  virtual ~LevelChain() = default;
  // The level being followed (0 .. the root's level count - 1).
  int GetLevel() const { return level_; }

  // Level roots (the `start` hook): the level's zone, where the level is
  // written, and the marker the controlled member starts at.
  virtual void Zone(const GameObject* zone, std::string_view via) = 0;
  virtual void StartAt(const GameObject* marker) = 0;

  // `object` is switched on, with its children that are on by their own flag.
  // `via` names the link for messages ("Checkpoint.nextCheckpoint").
  virtual void Reach(const GameObject* object, std::string_view via,
                     ChainMode mode = ChainMode::ChainMode_Same) = 0;
  template <class T>
  void Reach(const Ref<T>& ref, std::string_view via, ChainMode mode = ChainMode::ChainMode_Same) {
    if (const T* target = ref.Get()) {
      if constexpr (std::is_same_v<T, GameObject>)
        Reach(target, via, mode);
      else
        Reach(&target->GetGameObject(), via, mode);
    }
  }
  void Reach(const std::vector<Ref<GameObject>>& objects, std::string_view via,
             ChainMode mode = ChainMode::ChainMode_Same) {
    for (const auto& o : objects) Reach(o, via, mode);
  }

  // About the objective being reached (the `reached` hook):
  virtual void Drives() = 0;  // it is met in the car, not on foot
  virtual void NoWalk() = 0;  // the player does not walk to where it is written (it moves, or
                              // another member comes to it)
  virtual void GetsIn() = 0;  // the player gets into the car here
  virtual void Wins(std::string_view how) = 0;  // reaching it ends the level with success
  // Reaching `needed` objectives that count for `counter` wins the level.
  virtual void CountsToWin(std::string_view counter, int needed) = 0;
  // It starts the next talk of the scene's component of type `holderType`.
  virtual void StartsTalk(std::string_view holderType) = 0;

  // Talk holders (the `talks` hook) name the field that holds the current
  // level's talks ("Lvl_Num[5]"; for messages), and list them in play
  // order: the field that holds each ("Lvl_Num[5].talk[0]"), its line count,
  // whether closing it wins, and what its end switches on.
  virtual void TalkField(std::string field) = 0;
  virtual void Talk(std::string field, int lines, bool wins,
                    std::vector<const GameObject*> afterTalk, std::string firstLine = {}) = 0;

  // For a type's own checks (the `check` hook): a fault of the component
  // being checked, reported where `field` is written ("Delay"; empty: the
  // component). `message` says what play would meet, with the numbers.
  virtual void Fault(std::string_view field, std::string message) = 0;
  // The object is a step of a chain (carries an objective type).
  static bool IsObjective(const GameObject& object);
  // Objects a step switches on (`on`) and then off (`off`) at once end off:
  // the same object, or one inside an object switched off, is a Fault.
  void OnThenOff(const std::vector<Ref<GameObject>>& on, const std::vector<Ref<GameObject>>& off,
                 std::string_view onField, std::string_view offField);

 protected:
  int level_ = 0;
};

// [SECTION] Checking

// One level's chain as a graph: its start, the steps it reaches (and those
// placed that it does not), and the links between them.
struct ChainNode {
  std::string
      path;  // the object; for a talk, the field that holds it ("ChatBox.Lvl_Num[5].talk[0]")
  std::string kind;   // start, walk, drive, talk, task, catch, pitch, garage, finish
  std::string label;  // a talk's first line
  bool reached = false;
  bool wins = false;  // reaching it (closing it, for a talk) ends the level with success
};
struct ChainEdge {
  int from = 0;  // node indices
  int to = 0;
  std::string via;  // the field (or the step) that makes the link
  bool off = false;  // the link switches `to` off rather than on
};
struct LevelGraph {
  std::string scene;  // the scene it is in (set by the caller)
  int level = 0;
  std::string zone;              // the level's zone
  std::vector<ChainNode> nodes;  // nodes[0] is the start
  std::vector<ChainEdge> edges;
};

// Follows every level of every level root in the engine's active scene, which
// was made from `document` (for the places of messages). Faults go to
// `report` as errors; objectives not checked on the navmesh are counted in
// `carObjectives`; each level's graph goes to `graphs` when given. Returns
// the number of levels followed.
int CheckLevelChains(World& engine, const SceneDocument& document, ContentReport& report,
                     int& carObjectives, std::vector<LevelGraph>* graphs = nullptr);

}  // namespace hearth
