/*
 * Follows each level of a scene from its start through what switches on what, and reports levels
 * that cannot be finished, objectives nothing reaches, links that cannot work and fields that play
 * needs. CheckLevelChains finds the root components, learns the zones, follows the levels one by
 * one and then checks the scene as a whole. The hooks of the component types get the Follower as a
 * LevelChain and call back into it; what such a call means depends on current_, set around each
 * hook. Reached objects pass through a queue into Visit, which also draws the level's graph.
 */
#include "engine/scenes/LevelChain.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/World.h"
#include "engine/core/Registry.h"
#include "engine/navigation/Navigation.h"
#include "engine/navigation/Roads.h"
#include "engine/physics/Physics.h"
#include "engine/scenes/Content.h"

namespace hearth {

namespace {

// Objectives named in a message before the rest are counted.
constexpr size_t kNamedInMessage = 6;
// How far outside its trigger volume a walk may end and still enter it, metres
// (the walker's own radius and a step).
constexpr float kReachSlack = 0.6f;
// How far from a road's centre line a car still is on the road: half a
// carriageway and a lay-by (metres).
constexpr float kRoadSide = 6.5f;
// The longest wait a step may have, seconds: no level's play lasts longer.
constexpr float kLongestWait = 300.0f;

// Eight names give the first six and " and 2 more"; with six or fewer there is no tail.
std::string NameList(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size() && i < kNamedInMessage; ++i)
    out += (i ? ", " : "") + names[i];
  if (names.size() > kNamedInMessage)
    out += " and " + std::to_string(names.size() - kNamedInMessage) + " more";
  return out;
}

// A link's target as an object (a component reference names its object), or
// nullptr when the field holds none.
const GameObject* TargetOf(World& engine, const FieldType& t, const void* addr) {
  if (!t.readHandle) return nullptr;
  const Handle h = t.readHandle(addr);
  // Index 0 is an empty field. A component handle that does not resolve gives nullptr as well, so
  // callers see both as not assigned.
  if (h.index == 0) return nullptr;
  if (t.kind == FieldKind::FieldKind_Object) return engine.ResolveObject(h);
  const Component* c = engine.ResolveComponent(h);
  return c ? &c->GetGameObject() : nullptr;
}

// Tells which fields TargetOf can read directly. An array is not one: callers test its element
// type and go through the entries.
bool IsReference(const FieldType& t) {
  return t.kind == FieldKind::FieldKind_Object || t.kind == FieldKind::FieldKind_Component;
}

// An object counts as under itself, which callers rely on to catch a link to the very object as
// well as to a part of it. A null `o` gives false.
bool IsUnder(const GameObject* o, const GameObject* ancestor) {
  for (; o; o = o->GetParent())
    if (o == ancestor) return true;
  return false;
}

// The first objective type of an object, or nullptr.
const TypeInfo* ObjectiveType(const GameObject& o) {
  // Components without a registered type are passed over. When an object carries several objective
  // types, the first in its component list decides its kind in the graph.
  for (const auto& c : o.GetComponentList())
    if (c->GetType() && c->GetType()->chain.objective) return c->GetType();
  return nullptr;
}

// Follows one level at a time, as the hooks describe it.
class Follower final : public LevelChain {
 public:
  Follower(World& engine, const ContentLocator& where, ContentReport& report)
      : engine_(engine), where_(where), report_(report) {}

  // A running total over the levels: CheckLevelChains puts the caller's count in, CheckWalks adds
  // to it, and the sum is handed back.
  int carObjectives = 0;
  using LevelChain::Reach;

  // Every level's zone, before any level is followed: links into another
  // level, or to a zone, are faults.
  void LearnZones(Component& root, int levels) {
    // Each start hook is run just to hear which zone it names. There is no graph yet, and what the
    // hook puts in the queue is dropped with the state before the next level.
    for (int level = 0; level < levels; ++level) {
      s_ = State{};
      level_ = level;
      current_ = Current{&root.GetGameObject(), nullptr, false};
      root.GetType()->chain.start(root, *this);
      if (s_.zone) zones_.push_back({s_.zone, level});
    }
    s_ = State{};
    current_ = {};
  }

  void Follow(Component& root, int level, LevelGraph& graph) {
    s_ = State{};
    level_ = level;
    graph = LevelGraph{};
    graph.level = level;
    graph_ = &graph;
    // The start has to be node 0: CheckAfterFinish begins its search there. Its path is filled in
    // once the hook has named the zone and perhaps a start marker.
    AddNode({"", "start", "", true, false});
    current_ = Current{&root.GetGameObject(), nullptr, false};
    current_.node = 0;
    root.GetType()->chain.start(root, *this);
    current_ = {};
    if (s_.zone) {  // a level the root has no zone for: nothing to follow
      graph.zone = s_.zone->GetPath();
      graph.nodes[0].path = s_.start ? s_.start->GetPath() : graph.zone;
      // The queue must be empty before Finish, which judges the level by what was visited, counted
      // and left waiting.
      Drain();
      Finish();
    }
    // The graph belongs to the caller, who may move it away after this call, so the pointer is not
    // kept.
    graph_ = nullptr;
  }

  // What every component on an object that is on at load needs, each type's
  // own checks, the per-level lists of the scene, and the links out of each
  // level. The per-level lists must be as long as the longest of them (at
  // most the root's level count): a test scene may hold fewer levels than the game.
  void CheckScene(int levels) {
    // The first pass measures, the second checks. If a root counts 12 levels but the longest
    // per-level list has 3 entries, lists are held to 3, and one with 2 is a fault.
    size_t longest = 0;
    engine_.GetActiveScene().ForEachObject([&](GameObject& o) {
      for (const auto& c : o.GetComponentList())
        if (const TypeInfo* type = c->GetType())
          for (const FieldInfo& f : type->fields)
            if (f.perLevel && f.type->kind == FieldKind::FieldKind_Array)
              longest = std::max(longest, f.type->arraySize(type->FieldAddress(*c, f)));
    });
    levels = std::min(levels, static_cast<int>(longest));
    engine_.GetActiveScene().ForEachObject([&](GameObject& o) {
      for (const auto& c : o.GetComponentList()) {
        const TypeInfo* type = c->GetType();
        if (!type) continue;
        for (const FieldInfo& f : type->fields)
          if (f.perLevel) CheckPerLevel(*c, *type, f, levels);
        // Components on objects that are off at load are left out here; Visit checks those the
        // chain switches on.
        if (o.IsActiveInHierarchy()) CheckComponent(*c, *type);
      }
    });
    for (const LevelZone& z : zones_) CheckLinksOut(z);
  }

  // [SECTION] What the hooks call

  void Zone(const GameObject* zone, std::string_view via) override {
    s_.zone = zone;
    Reach(zone, via, ChainMode::ChainMode_Same);
  }
  void StartAt(const GameObject* marker) override { s_.start = marker; }

  void Reach(const GameObject* object, std::string_view via, ChainMode mode) override {
    // Hooks and fields may hand in an empty link; nothing is reached then. Whether a field may be
    // empty is for CheckNeeded to say.
    if (!object) return;
    // A component's link or the end of a talk counts as switching on; a root's start hook does
    // not, having neither type nor talk set. This is noted even when the object was visited
    // before, since CheckSwitchedOff asks whether anything switches it on again.
    if (current_.object && (current_.type || current_.talk))
      s_.onBy[object].insert(current_.object);
    if (current_.type || current_.talk) {
      current_.via = std::string(via);
      CheckLink(*object, via);
    }
    // Travel by car is passed on: whatever is reached from a step met in the car, or from a
    // component that called Drives, is met in the car too.
    bool car = mode == ChainMode::ChainMode_Car || current_.car || current_.drives;
    Item item{object,           car,           mode == ChainMode::ChainMode_Car,
              std::string(via), current_.node, current_.object};
    // A link in car mode waits until some step calls GetsIn. If that never happens the item stays
    // in `pending`, is never visited, and is named when the level has no finish.
    if (item.afterGetIn && !s_.gotIn)
      s_.pending.push_back(std::move(item));
    else
      s_.queue.push_back(std::move(item));
  }
  // Holds until Visit sets up the next component. The reached hook runs before the fields are
  // followed, so a call there also puts the component's field links in the car.
  void Drives() override { current_.drives = true; }
  void NoWalk() override { current_.noWalk = true; }
  // Works once a level. The waiting items join the queue in the order they were reached, and later
  // car links go straight to the queue.
  void GetsIn() override {
    if (s_.gotIn) return;
    s_.gotIn = true;
    for (auto& item : s_.pending) s_.queue.push_back(std::move(item));
    s_.pending.clear();
  }
  void Wins(std::string_view how) override {
    s_.wins.emplace_back(how);
    // For an object that is no objective the node is that of the step that reached it, so the win
    // is marked there. It is -1 when no graph is being drawn.
    if (current_.node >= 0 && graph_) graph_->nodes[static_cast<size_t>(current_.node)].wins = true;
  }
  // Nothing is decided yet: the level may reach more objectives that count. Finish compares count
  // and needed when the queue is empty.
  void CountsToWin(std::string_view counter, int needed) override {
    Counter& c = s_.counters[std::string(counter)];
    c.needed = needed;
    ++c.count;
    c.nodes.push_back(current_.node);
  }
  void StartsTalk(std::string_view holderType) override {
    // The order of starters matters: CheckTalks pairs the first with the holder's first talk, the
    // second with the second, and so on.
    if (current_.object) s_.starts[std::string(holderType)].push_back(current_.object->GetPath());
    OpenNextTalk(std::string(holderType));
  }
  void TalkField(std::string field) override {
    // Heard only while List runs a holder's talks hook; at other times there is no holder to fill
    // and the call does nothing. The same goes for Talk.
    if (listing_) listing_->field = std::move(field);
  }
  void Talk(std::string field, int lines, bool wins, std::vector<const GameObject*> afterTalk,
            std::string firstLine) override {
    if (listing_)
      listing_->talks.push_back(
          {std::move(field), lines, wins, std::move(afterTalk), std::move(firstLine)});
  }
  void Fault(std::string_view field, std::string message) override {
    // Heard only while CheckComponent runs a type's check hook, which gives the fault its
    // component and so its place in the file.
    if (!checking_) return;
    const Component& c = *checking_;
    Error(where_.Find(c.GetGameObject().GetPath(), c.GetType()->name, field),
          c.GetGameObject().GetPath() + ": " + std::move(message));
  }

 private:
  struct Item {
    const GameObject* object;
    bool car;         // met in the car
    bool afterGetIn;  // waits for the player to get into the car
    std::string via;
    int from = -1;                       // the graph node whose link reached it
    const GameObject* parent = nullptr;  // the object whose link (or part) reached it
  };
  struct TalkEntry {
    std::string field;
    int lines;
    bool wins;
    std::vector<const GameObject*> afterTalk;
    std::string firstLine;
    // Set when a start opens the talk. Talks still false at the end are drawn in the graph as not
    // reached.
    bool opened = false;
  };
  // What the hooks' calls refer to at the moment. `type` is null while a root's start hook runs
  // and while a talk's end is followed; in the second case `talk` is set instead.
  struct Current {
    const GameObject* object = nullptr;
    const TypeInfo* type = nullptr;
    bool car = false;
    bool drives = false;
    bool noWalk = false;
    int node = -1;
    const TalkEntry* talk = nullptr;  // the talk whose end reaches
    std::string linkField;            // the field being followed (for messages)
    std::string via;                  // the link being checked, as its hook names it
  };
  struct Objective {
    const GameObject* object;
    const TypeInfo* type;
    bool car;
    bool noWalk;
  };
  struct Counter {
    int needed = 0;
    int count = 0;
    std::vector<int> nodes;
  };
  // `next` runs past the end of `talks` when a level starts more talks than the holder has. A null
  // `component` after listing means the scene has no such holder.
  struct Holder {
    Component* component = nullptr;
    std::string field;  // that holds the level's talks
    std::vector<TalkEntry> talks;
    bool listed = false;
    size_t next = 0;  // the talk the next start opens
  };
  struct Off {
    const GameObject* step;  // switches `object` off when done
    const GameObject* object;
    std::string type, field;
  };
  struct LevelZone {
    const GameObject* zone;
    int level;
  };

  void Drain() {
    while (!s_.queue.empty()) {
      // Taken out of the queue before the visit, because Visit inserts into the queue and a
      // reference to its front would not survive that.
      Item item = std::move(s_.queue.front());
      s_.queue.pop_front();
      Visit(item);
    }
  }

  int AddNode(ChainNode node) {
    // Without a graph the index is -1, which AddEdge ignores, so the walk runs the same way
    // whether or not a graph is drawn.
    if (!graph_) return -1;
    graph_->nodes.push_back(std::move(node));
    return static_cast<int>(graph_->nodes.size()) - 1;
  }
  void AddEdge(int from, int to, std::string via, bool off = false) {
    if (!graph_ || from < 0 || to < 0) return;
    // The same link is drawn once: two entries of one array that name the same object give one
    // edge. A switch-off link is kept apart from a switch-on link by `off`.
    for (const ChainEdge& e : graph_->edges)
      if (e.from == from && e.to == to && e.via == via && e.off == off) return;
    graph_->edges.push_back({from, to, std::move(via), off});
  }

  // A type with no kind counts as "walk", and "walk" in the car becomes "drive". Other kinds keep
  // their name in the car.
  static std::string KindOf(const TypeInfo& type, bool car) {
    std::string kind = type.chain.kind.empty() ? "walk" : type.chain.kind;
    return kind == "walk" && car ? "drive" : kind;
  }

  void Visit(const Item& item) {
    // Marked before anything is followed, so each object is visited once a level and a loop of
    // links comes to an end.
    if (!s_.visited.insert(item.object).second) {
      // Reached again (a join, or switched on once more): the link is drawn too.
      auto known = s_.nodeOf.find(item.object);
      // The link is drawn only to an objective, as other objects have no node of their own but
      // share that of their reacher. The test against item.from keeps a step from pointing to
      // itself.
      if (known != s_.nodeOf.end() && known->second != item.from && ObjectiveType(*item.object))
        AddEdge(item.from, known->second, item.via);
      return;
    }
    // Keeps who reached the object first. IsPassed and IsPassedFrom climb these entries to tell
    // what lies behind a step.
    s_.parentOf[item.object] = item.parent;
    int node = item.from;
    const TypeInfo* objective = ObjectiveType(*item.object);
    bool car = item.car;
    if (objective) {
      node = AddNode({item.object->GetPath(), KindOf(*objective, car), "", true, false});
      AddEdge(item.from, node, item.via);
    }
    s_.nodeOf[item.object] = node;
    // Its parts that are on with it come on at once, before what its links
    // switch on later: they go ahead of those in the queue.
    const size_t partsAt = s_.queue.size();
    for (const auto& owned : item.object->GetComponentList()) {
      Component& c = *owned;
      const TypeInfo* type = c.GetType();
      if (!type) continue;
      // Set afresh for each component, so that Drives or NoWalk called by one says nothing about
      // the next on the same object.
      current_ = Current{item.object, type, item.car};
      current_.node = node;
      // Has to come before the fields: what the hook says about driving decides how their links
      // are reached.
      if (type->chain.reached) type->chain.reached(c, *this);
      for (const FieldInfo& f : type->fields) {
        if (f.chainLink) FollowLink(c, *type, f);
        if (f.switchesOff) NoteOff(c, *type, f);
      }
      if (type->chain.objective) {
        // Noted after the hook and the links, when it is known whether the component drives or
        // takes no walk.
        s_.objectives.push_back(
            {item.object, type, current_.car || current_.drives, current_.noWalk});
        // The node got its kind before the hook could call Drives, so a "walk" is turned into
        // "drive" here.
        if (current_.drives && graph_ && node >= 0)
          graph_->nodes[static_cast<size_t>(node)].kind = KindOf(*type, true);
      }
      // Reaches components that CheckScene passes over because their object is off at load.
      CheckComponent(c, *type);
    }
    // Children switched on by their own flag come on with their parent.
    current_ = Current{item.object, nullptr, car};
    // The label for edges to child objectives. Below an object that is no objective the label of
    // the link that reached it is kept, since the edge still starts at that earlier step.
    const std::string via = item.object == s_.zone ? "on from the level's start"
                            : objective            ? "a part of it"
                                                   : item.via;
    // If the queue held A, B and the links added C, `partsAt` is 2 and children P, Q give A, B, P,
    // Q, C. Each insert makes older iterators invalid, so the returned one plus 1 is used for the
    // next child, which also keeps the children in order.
    auto at = s_.queue.begin() + static_cast<std::ptrdiff_t>(std::min(partsAt, s_.queue.size()));
    // Children go into the queue without passing through Reach, because coming on with a parent is
    // not a link: it is neither checked by CheckLink nor counted as switching on. A child that is
    // off is left for a link to reach.
    for (const GameObject* child : item.object->GetChildren())
      if (child->IsActiveSelf())
        at = s_.queue.insert(at, {child, car, false, via, node, item.object}) + 1;
    current_ = {};
  }

  void FollowLink(Component& c, const TypeInfo& type, const FieldInfo& f) {
    void* addr = type.FieldAddress(c, f);
    std::string via = type.name + "." + f.name;
    const FieldType& t = *f.type;
    // While this is set, faults are placed at this field and CheckLink also looks for links to the
    // object's own parts. It is cleared at the end so that links made by hooks are not taken for
    // this field's.
    current_.linkField = f.name;
    if (IsReference(t)) {
      Reach(TargetOf(engine_, t, addr), via, ChainMode::ChainMode_Same);
    } else if (t.kind == FieldKind::FieldKind_Array && IsReference(*t.element)) {
      for (size_t i = 0; i < t.arraySize(addr); ++i)
        Reach(TargetOf(engine_, *t.element, t.arrayAt(addr, i)), via, ChainMode::ChainMode_Same);
    }
    current_.linkField.clear();
  }

  // The objectives a reached step switches off, to be sure another step
  // switches them on again.
  void NoteOff(Component& c, const TypeInfo& type, const FieldInfo& f) {
    void* addr = type.FieldAddress(c, f);
    const FieldType& t = *f.type;
    // Only lists of references are noted; a single reference marked this way is passed over.
    if (t.kind != FieldKind::FieldKind_Array || !IsReference(*t.element)) return;
    for (size_t i = 0; i < t.arraySize(addr); ++i) {
      const GameObject* off = TargetOf(engine_, *t.element, t.arrayAt(addr, i));
      // Left out are the step itself, whatever holds it, and targets that are no objectives.
      if (off && off != current_.object && !IsUnder(current_.object, off) && ObjectiveType(*off))
        s_.offs.push_back({current_.object, off, type.name, f.name});
    }
  }

  // An objective a step switches off that no other step switches on again
  // is gone for the rest of the level, with all that lies past it.
  void CheckSwitchedOff() {
    std::set<const GameObject*> said;
    for (const Off& o : s_.offs) {
      auto by = s_.onBy.find(o.object);
      bool again = false;
      bool itself = false;  // on and off in its own step: the type's own check says it
      if (by != s_.onBy.end())
        for (const GameObject* on : by->second) {
          // The set holds what switches the object on. Another object than the step is enough to
          // bring it back; the step itself means on and off in one go, which is left to the type's
          // own check.
          again = again || on != o.step;
          itself = itself || on == o.step;
        }
      // The order of the tests matters: the object is put in `said` last, when the fault is about
      // to be reported, so a record that is excused does not hide a later one. An objective passed
      // on the way to the step is excused, as it is behind the player.
      if (again || itself || IsPassedFrom(*o.object, *o.step) || !said.insert(o.object).second)
        continue;
      Error(where_.Find(o.step->GetPath(), o.type, o.field),
            LevelName() + ": " + o.step->GetPath() + ": " + o.type + "." + o.field + " switches " +
                o.object->GetPath() +
                " off, and no other step switches it on again: what lies past it is never reached");
    }
  }
  // `target` was reached on the way to `from`.
  bool IsPassedFrom(const GameObject& target, const GameObject& from) const {
    // Climbs from the step to what first reached it, and so on. `seen` ends the climb if the
    // entries ever lead back to an object met before. `from` itself counts as passed.
    std::set<const GameObject*> seen;
    for (const GameObject* o = &from; o && seen.insert(o).second;) {
      if (o == &target) return true;
      auto it = s_.parentOf.find(o);
      o = it == s_.parentOf.end() ? nullptr : it->second;
    }
    return false;
  }

  // [SECTION] Talks

  // The next talk of the holder opens where the chain has come: its end
  // reaches what it names, from the zone that started it.
  void OpenNextTalk(const std::string& holderType) {
    Holder& h = s_.holders[holderType];
    // Marked as listed before the search, so a holder that is not found is looked for once a level
    // and not at each start.
    if (!h.listed) {
      h.listed = true;
      List(holderType, h);
    }
    // More starts than talks: there is nothing to open or draw. CheckTalks reports the surplus
    // from the list of starters.
    if (h.next >= h.talks.size()) {
      ++h.next;
      return;
    }
    TalkEntry& t = h.talks[h.next++];
    t.opened = true;
    // This is called from the middle of a hook. What the hook calls afterwards belongs to the
    // starter again, so the state is put back at the end.
    const Current saved = current_;
    const int node = AddNode({holderType + "." + t.field, "talk", t.firstLine, true, false});
    AddEdge(saved.node, node, "starts the talk");
    // The starter stays the object, while the type is left null and `talk` is set: a faulty link
    // at the talk's end is then placed in the holder's field and worded as the talk's.
    current_ = Current{saved.object, nullptr, saved.car};
    current_.node = node;
    current_.talk = &t;
    talkHolder_ = &h;
    talkHolderType_ = holderType;
    // Called with the talk's node current, so the talk, and not the step that started it, is
    // marked as ending the level.
    if (t.wins) Wins("closing the talk " + holderType + "." + t.field);
    for (const GameObject* o : t.afterTalk) Reach(o, "its end", ChainMode::ChainMode_Same);
    current_ = saved;
    talkHolder_ = nullptr;
  }

  void List(const std::string& holderType, Holder& h) {
    const TypeInfo* type = Registry::Get().Find(holderType);
    // Leaves `component` null, which CheckTalks reports as a scene without this holder.
    if (!type || !type->chain.talks) return;
    engine_.GetActiveScene().ForEachObject([&](GameObject& o) {
      // ForEachObject goes on to the end of the scene, so objects after the first with a holder
      // are skipped here.
      if (h.component) return;
      for (const auto& c : o.GetComponentList())
        if (c->GetType() == type) h.component = c.get();
    });
    if (!h.component) return;
    // The hook answers through TalkField and Talk, which write into the holder that this points
    // to.
    listing_ = &h;
    type->chain.talks(*h.component, *this);
    listing_ = nullptr;
  }

  // [SECTION] Links

  // Where the link being followed is written, and how to name it.
  ContentLocator::Place LinkPlace() const {
    // The end of a talk is written in the holder, not in the starter, so it is placed there by the
    // talk's field.
    if (current_.talk && talkHolder_ && talkHolder_->component)
      return where_.Find(talkHolder_->component->GetGameObject().GetPath(), talkHolderType_,
                         current_.talk->field);
    if (!current_.object) return {};
    const std::string type = current_.type ? current_.type->name : "";
    // A hook's link names its field in `via` ("Checkpoint.nextCheckpoint").
    std::string field = current_.linkField;
    // With type "Checkpoint" and via "Checkpoint.nextCheckpoint" the field becomes
    // "nextCheckpoint". A via worded otherwise leaves the field empty, and the place is looked up
    // by object and type alone.
    if (field.empty() && !type.empty() && current_.via.starts_with(type + "."))
      field = current_.via.substr(type.size() + 1);
    return where_.Find(current_.object->GetPath(), type, field);
  }
  std::string LinkName(std::string_view via) const {
    if (current_.talk) return "the end of the talk " + talkHolderType_ + "." + current_.talk->field;
    return current_.object->GetPath() + ": " + std::string(via);
  }

  // A link the level's chain follows that cannot work in play.
  void CheckLink(const GameObject& target, std::string_view via) {
    const GameObject* self = current_.object;
    if (!self) return;
    std::string fault;
    // The tests run from the narrowest to the widest and the first that fits words the fault. An
    // object is also under itself and can be passed by itself, so the link to itself has to be
    // tested first.
    if (&target == self) {
      fault = current_.talk ? "names the zone that starts it, " + self->GetPath() +
                                  ": the zone starts the level's next talk again"
                            : "names its own object: what it switches on is already there";
    } else if (!current_.linkField.empty() && IsUnder(&target, self) && IsOnWith(target, *self)) {
      fault = "names " + target.GetPath() + ", a part of " + self->GetPath() +
              " that is already on with it";
    } else if (IsPassed(target)) {
      fault = "names " + target.GetPath() +
              ", which the chain has already passed on the way here: a loop back up the chain";
    } else if (IsOnFromStart(target)) {
      fault = "switches on " + target.GetPath() +
              ", an objective that is already on from the level's start";
    }
    if (fault.empty()) return;
    // The key holds no level, so a link that several levels follow is reported for the first of
    // them only.
    const std::string key = LinkName(via) + "|" + target.GetPath();
    if (!linkFaults_.insert(key).second) return;
    Error(LinkPlace(), LevelName() + ": " + LinkName(via) + " " + fault);
  }

  // Every object from `part` up to `whole` is on by its own flag.
  static bool IsOnWith(const GameObject& part, const GameObject& whole) {
    // The flag of `whole` itself is not looked at. Callers first make sure with IsUnder that
    // `part` lies below it; otherwise the climb would go on to the top of the scene.
    for (const GameObject* o = &part; o && o != &whole; o = o->GetParent())
      if (!o->IsActiveSelf()) return false;
    return true;
  }
  // `target` was reached on the way to the object being followed.
  bool IsPassed(const GameObject& target) const {
    // An object not visited yet cannot be behind this one, which spares the climb for most links.
    if (!s_.visited.count(&target)) return false;
    std::set<const GameObject*> seen;
    for (const GameObject* o = current_.object; o && seen.insert(o).second;) {
      // Coming back to an object that is no objective is not called a loop.
      if (o == &target) return ObjectiveType(target) != nullptr;
      auto it = s_.parentOf.find(o);
      o = it == s_.parentOf.end() ? nullptr : it->second;
    }
    return false;
  }
  // `target` is an objective of the level that comes on with its zone.
  bool IsOnFromStart(const GameObject& target) const {
    // With no zone known IsUnder gives false, so s_.zone is not dereferenced in the last test; the
    // order has to stay.
    return ObjectiveType(target) && IsUnder(&target, s_.zone) && IsOnWith(target, *s_.zone);
  }

  // References from a level's objects to a level's zone (or what holds the
  // zones), or into another level, which play would switch or move.
  void CheckLinksOut(const LevelZone& z) {
    // Goes through all objects below the zone, on or off, and through their reference fields
    // whether or not the chain follows them.
    std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
      for (const auto& c : o.GetComponentList()) {
        const TypeInfo* type = c->GetType();
        if (!type) continue;
        for (const FieldInfo& f : type->fields) {
          void* addr = type->FieldAddress(*c, f);
          const FieldType& t = *f.type;
          if (IsReference(t)) {
            CheckLinkOut(z, o, *type, f.name, TargetOf(engine_, t, addr));
          } else if (t.kind == FieldKind::FieldKind_Array && IsReference(*t.element)) {
            for (size_t i = 0; i < t.arraySize(addr); ++i)
              CheckLinkOut(z, o, *type, f.name, TargetOf(engine_, *t.element, t.arrayAt(addr, i)));
          }
        }
      }
      for (const GameObject* child : o.GetChildren()) walk(*child);
    };
    walk(*z.zone);
  }
  void CheckLinkOut(const LevelZone& z, const GameObject& o, const TypeInfo& type,
                    const std::string& field, const GameObject* target) {
    if (!target) return;
    std::string fault;
    for (const LevelZone& other : zones_) {
      // Asks whether the zone lies under the target, so it catches the zone itself and anything
      // that holds it. The level's own zone is in the list too and is refused alike.
      if (IsUnder(other.zone, target)) {
        fault = other.zone == target
                    ? "names the level zone " + target->GetPath()
                    : "names " + target->GetPath() + ", which holds the level zones";
        break;
      }
      // Two levels may share one zone; the second comparison keeps their common objects from
      // counting as another level's.
      if (other.level != z.level && other.zone != z.zone && IsUnder(target, other.zone)) {
        fault =
            "names " + target->GetPath() + ", an object of level " + std::to_string(other.level);
        break;
      }
    }
    if (fault.empty()) return;
    Error(where_.Find(o.GetPath(), type.name, field),
          "level " + std::to_string(z.level) + " (" + z.zone->GetPath() + "): " + o.GetPath() +
              ": " + type.name + "." + field + " " + fault +
              ": a level's objects link only to its own objects and the scene's shared ones");
  }

  // [SECTION] What a component needs

  void CheckComponent(Component& c, const TypeInfo& type) {
    // Visit and CheckScene can both come to a component, and several levels can share it. checked_
    // lasts for the whole run, so its faults are reported once.
    if (!checked_.insert(&c).second) return;
    const std::string path = c.GetGameObject().GetPath();
    for (const FieldInfo& f : type.fields) {
      void* addr = type.FieldAddress(c, f);
      const FieldType& t = *f.type;
      if (f.needed) {
        if (IsReference(t)) {
          CheckNeeded(c, type, f, f.name, TargetOf(engine_, t, addr));
        } else if (t.kind == FieldKind::FieldKind_Array && IsReference(*t.element)) {
          // Each entry must be assigned, and the message names the one at fault, such as
          // "doors[2]". An empty array passes.
          for (size_t i = 0; i < t.arraySize(addr); ++i)
            CheckNeeded(c, type, f, f.name + "[" + std::to_string(i) + "]",
                        TargetOf(engine_, *t.element, t.arrayAt(addr, i)));
        }
      }
      if (f.wait && (t.kind == FieldKind::FieldKind_Float || t.kind == FieldKind::FieldKind_Int)) {
        const float seconds = t.kind == FieldKind::FieldKind_Float
                                  ? *static_cast<const float*>(addr)
                                  : static_cast<float>(*static_cast<const int*>(addr));
        // Written as "not within" rather than as two comparisons outside the range, so that a
        // value that is not a number fails as well. 0 and 300 pass; -1 and 300.5 do not.
        if (!(seconds >= 0.0f && seconds <= kLongestWait))
          Error(where_.Find(path, type.name, f.name),
                path + ": " + type.name + "." + f.name + " is " + Number(seconds) +
                    " s: a wait is 0 or more and at most " + Number(kLongestWait) +
                    " s, or the step after it never comes in a level's play");
      }
    }
    if (type.chain.check) {
      // Lets Fault know which component the hook is speaking about.
      checking_ = &c;
      type.chain.check(c, *this);
      checking_ = nullptr;
    }
  }

  void CheckNeeded(const Component& c, const TypeInfo& type, const FieldInfo& f,
                   const std::string& field, const GameObject* target) {
    const std::string path = c.GetGameObject().GetPath();
    if (!target) {
      Error(where_.Find(path, type.name, f.name), path + ": " + type.name + "." + field +
                                                      " is not assigned, and play uses it once " +
                                                      type.name + " runs");
      return;
    }
    // Each of the comma-separated types it must carry.
    for (size_t from = 0; from < f.carries.size();) {
      // For "BoxCollider,Checkpoint" the first round takes characters 0 to 10 and goes on from 12;
      // the second finds no comma and takes the rest. Spaces are not trimmed, and names must match
      // exactly. An empty list asks for nothing.
      size_t to = f.carries.find(',', from);
      if (to == std::string::npos) to = f.carries.size();
      const std::string carried = f.carries.substr(from, to - from);
      from = to + 1;
      bool has = false;
      for (const auto& other : target->GetComponentList())
        has = has || (other->GetType() && other->GetType()->name == carried);
      if (has) continue;
      Error(where_.Find(path, type.name, f.name),
            path + ": " + type.name + "." + field + " names " + target->GetPath() +
                ", which has no " + carried + ", and play uses it once " + type.name + " runs");
      // One missing type is enough; the others in the list are not reported for this target.
      return;
    }
  }

  void CheckPerLevel(Component& c, const TypeInfo& type, const FieldInfo& f, int levels) {
    void* addr = type.FieldAddress(c, f);
    const FieldType& t = *f.type;
    if (t.kind != FieldKind::FieldKind_Array) return;
    const std::string path = c.GetGameObject().GetPath();
    const size_t n = t.arraySize(addr);
    // Levels count from 0. With 4 levels, a list of 3 gives "level 3 has none" and a list of 2
    // gives "levels 2 to 3 have none".
    if (n < static_cast<size_t>(levels)) {
      Error(where_.Find(path, type.name, f.name),
            path + ": " + type.name + "." + f.name + " has " + std::to_string(n) +
                " entries, one for each level is needed (" + std::to_string(levels) + "): " +
                (n + 1 == static_cast<size_t>(levels)
                     ? "level " + std::to_string(n) + " has none"
                     : "levels " + std::to_string(n) + " to " + std::to_string(levels - 1) +
                           " have none"));
      // The entries are looked at only when the list is long enough, which keeps the index below
      // inside the array. Entries past the last level are not checked.
      return;
    }
    if (!IsReference(*t.element)) return;
    for (size_t i = 0; i < static_cast<size_t>(levels); ++i)
      if (!TargetOf(engine_, *t.element, t.arrayAt(addr, i)))
        Error(where_.Find(path, type.name, f.name + "[" + std::to_string(i) + "]"),
              path + ": " + type.name + "." + f.name + "[" + std::to_string(i) +
                  "] is not assigned: level " + std::to_string(i) + " uses it");
  }

  static std::string Number(float x) {
    // A stream writes 300 as "300" and 0.5 as "0.5", where std::to_string would add zeros up to
    // six decimals.
    std::ostringstream out;
    out << x;
    return out.str();
  }

  // [SECTION] Faults

  void Error(const ContentLocator::Place& at, std::string message) {
    report_.Error(at.file, at.line, at.column, std::move(message));
  }
  void Warning(const ContentLocator::Place& at, std::string message) {
    report_.Warning(at.file, at.line, at.column, std::move(message));
  }
  std::string LevelName() const {
    return "level " + std::to_string(level_) + " (" + (s_.zone ? s_.zone->GetPath() : "?") + ")";
  }

  void Finish() {
    // Counters are settled first because the test for a missing finish looks at s_.wins. One that
    // needs 3 and was counted 3 or more times is a finish, and the steps that counted for it are
    // marked.
    for (const auto& [name, c] : s_.counters)
      if (c.count >= c.needed) {
        s_.wins.push_back(name);
        if (graph_)
          for (int n : c.nodes)
            if (n >= 0) graph_->nodes[static_cast<size_t>(n)].wins = true;
      }
    CheckTalks();
    // Called whatever the outcome, since it also adds the unreached steps and talks to the graph.
    // Its text joins the error about a missing finish, or stands as an error of its own when the
    // level can be won.
    const std::string unreached = Unreached();
    if (s_.wins.empty())
      ReportNoFinish(unreached);
    else if (!unreached.empty())
      Error(where_.Find(unreachedFirst_), LevelName() + ": " + unreached);
    // Must run before the switch-off links are added below: it follows the graph's edges without
    // looking at `off`, so such a link would count as a way onward.
    CheckAfterFinish();
    CheckSwitchedOff();
    // What the steps switch off, drawn beside the links that switch on.
    for (const Off& o : s_.offs) {
      // An objective that was switched off but never visited has no node, and no link is drawn to
      // it.
      auto from = s_.nodeOf.find(o.step), to = s_.nodeOf.find(o.object);
      if (from != s_.nodeOf.end() && to != s_.nodeOf.end())
        AddEdge(from->second, to->second, o.type + "." + o.field, true);
    }
    CheckWalks();
    CheckDrives();
  }

  // Gathers all the hints into one error at the zone. Each counter listed here fell short, as one
  // that was filled would have been a win.
  void ReportNoFinish(const std::string& unreached) {
    std::vector<std::string> names;
    for (const Objective& o : s_.objectives) names.push_back(o.object->GetPath());
    std::string message = LevelName() + ": the chain never reaches a finish: ";
    if (names.empty())
      message += "nothing the level's start switches on is an objective";
    else
      message += "none of the " + std::to_string(names.size()) +
                 " objective(s) it reaches ends the level (" + NameList(names) + ")";
    for (const auto& [name, c] : s_.counters)
      message += "; " + std::to_string(c.count) + " reachable objective(s) count for " + name +
                 ", which needs " + std::to_string(c.needed);
    if (!s_.pending.empty())
      message += "; " + std::to_string(s_.pending.size()) +
                 " object(s) wait for the player to get into the car, which the chain never "
                 "offers (" + s_.pending.front().via + ")";
    if (!unreached.empty()) message += "; " + unreached;
    // The zone is set here: Follow calls Finish only for a level that has one.
    Error(where_.Find(s_.zone->GetPath()), message);
  }

  void CheckTalks() {
    for (const auto& [holderType, starters] : s_.starts) {
      auto it = s_.holders.find(holderType);
      const Holder* h = it == s_.holders.end() ? nullptr : &it->second;
      if (!h || !h->component) {
        // A list of starters is made when its first name is added, so front() exists. StartsTalk
        // wrote it, so it tells where the missing holder is wanted.
        Error(where_.Find(starters.front()),
              LevelName() + ": " + starters.front() + " starts a talk, but the scene has no " +
                  holderType + " to hold it");
        continue;
      }
      std::string holderPath = h->component->GetGameObject().GetPath();
      size_t started = starters.size();
      // Talk i was opened by starter i. Talks past the number of starts are not judged, so an
      // empty one that nothing starts is no fault here.
      for (size_t i = 0; i < h->talks.size() && i < started; ++i) {
        const TalkEntry& t = h->talks[i];
        if (t.lines > 0) continue;
        Error(where_.Find(holderPath, holderType, t.field),
              LevelName() + ": the talk " + holderType + "." + t.field +
                  " has no lines, yet the level starts it (" + starters[i] + ")");
      }
      if (started > h->talks.size()) {
        Error(where_.Find(holderPath, holderType, h->field),
              LevelName() + ": " + std::to_string(started) + " objective(s) start a talk of " +
                  holderType + " (" + NameList(starters) + ") but it holds " +
                  std::to_string(h->talks.size()) + " talk(s) for this level");
      }
    }
  }

  // Objectives the level places that no chain reaches (the first of each
  // unreached part of the level), and the talks never started; both are in
  // the graph, unreached.
  std::string Unreached() {
    std::vector<const GameObject*> unreached;
    std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
      // The children of an unreached objective are not looked into, which leaves one report for
      // each unreached part. Children that are off are walked like the others.
      if (const TypeInfo* type = ObjectiveType(o); type && !s_.visited.count(&o)) {
        unreached.push_back(&o);
        AddNode({o.GetPath(), KindOf(*type, false), "", false, false});
        return;  // its parts come with it
      }
      for (const GameObject* child : o.GetChildren()) walk(*child);
    };
    walk(*s_.zone);
    // Done before the early return, so talks never started get into the graph even when no
    // objective is missing. They are not part of the returned text.
    for (const auto& [holderType, h] : s_.holders)
      for (const TalkEntry& t : h.talks)
        if (!t.opened) AddNode({holderType + "." + t.field, "talk", t.firstLine, false, t.wins});
    if (unreached.empty()) return {};
    unreachedFirst_ = unreached.front()->GetPath();
    const std::string zonePath = s_.zone->GetPath() + "/";
    std::vector<std::string> names;
    for (const GameObject* o : unreached) {
      std::string p = o->GetPath();
      // Shortens the path by the zone's: in zone "/Levels/Harbour" the object
      // "/Levels/Harbour/Gate" is listed as "Gate".
      names.push_back(p.starts_with(zonePath) ? p.substr(zonePath.size()) : p);
    }
    std::string list = names.front();
    // Three names give "A, B and C". With more than six the last name is not among those shown, so
    // they are joined by commas and the count follows.
    for (size_t i = 1; i < names.size() && i < kNamedInMessage; ++i)
      list += (i + 1 == names.size() ? " and " : ", ") + names[i];
    if (names.size() > kNamedInMessage)
      list += " and " + std::to_string(names.size() - kNamedInMessage) + " more";
    return list + (names.size() == 1 ? " is" : " are") + " placed in level " +
           std::to_string(level_) + " but no chain reaches " + (names.size() == 1 ? "it" : "them");
  }

  // Steps the chain comes to only past a step that ends the level: the
  // level is over before the player gets there.
  void CheckAfterFinish() {
    if (s_.wins.empty()) return;
    const auto& nodes = graph_->nodes;
    // Marks the steps that can be come to without going past a step that ends the level.
    std::vector<bool> before(nodes.size(), false);
    std::deque<size_t> open{0};
    before[0] = true;
    while (!open.empty()) {
      const size_t n = open.front();
      open.pop_front();
      // A winning step is marked itself, but the search does not go on from it. With start -> A
      // (wins) -> B, B stays unmarked unless another way leads to it.
      if (nodes[n].wins) continue;
      for (const ChainEdge& e : graph_->edges) {
        const auto to = static_cast<size_t>(e.to);
        if (static_cast<size_t>(e.from) == n && !before[to]) {
          before[to] = true;
          open.push_back(to);
        }
      }
    }
    std::vector<std::string> names;
    // Starts at 1 to pass over the level's start. Steps with `reached` false are left out, as
    // Unreached has dealt with them.
    for (size_t i = 1; i < nodes.size(); ++i)
      if (nodes[i].reached && !before[i]) names.push_back(nodes[i].path);
    if (names.empty()) return;
    Warning(where_.Find(names.front()),
            LevelName() + ": the level is finished before " + NameList(names) +
                (names.size() == 1 ? " is" : " are") + " reached: the chain comes to " +
                (names.size() == 1 ? "it" : "them") + " only past a step that ends it");
  }

  // Where the walk to an objective ends, as the zone's centre and how far from it still enters.
  struct Goal {
    glm::vec3 centre;
    float reach;
  };
  // Takes the first trigger box on the object; without one the goal is the object's position with
  // a reach of 1 metre.
  static Goal GoalOf(const GameObject& o) {
    for (const auto& c : o.GetComponentList())
      if (const auto* box = dynamic_cast<const BoxCollider*>(c.get()); box && box->isTrigger) {
        const Transform& t = o.GetTransform();
        // The world-sized half box. A box of 4 by 2 metres on the ground at scale 1 has halves 2
        // and 1, so its reach is 2 + 0.6 = 2.6 metres, a circle that disregards how the box is
        // turned. Height plays no part.
        glm::vec3 half = box->size * t.GetLossyScale() * 0.5f;
        return {t.TransformPoint(box->center),
                std::max(std::abs(half.x), std::abs(half.z)) + kReachSlack};
      }
    return {o.GetTransform().GetPosition(), 1.0f};
  }

  void CheckWalks() {
    std::vector<const Objective*> walks;
    for (const Objective& o : s_.objectives) {
      // Counted before the early returns below, so the total is right in scenes without a navmesh
      // too.
      if (o.car) ++carObjectives;
      else if (!o.noWalk) walks.push_back(&o);
    }
    auto* nav = engine_.GetSystem<NavigationSystem>();
    if (walks.empty() || !s_.start || !nav || !nav->HasNavMesh()) return;
    const glm::vec3 from = s_.start->GetTransform().GetPosition();
    // Without this, a start off the navmesh would give an error for each objective and hide the
    // one cause.
    if (!nav->FindNearestPoint(from)) {
      Error(where_.Find(s_.start->GetPath()),
            LevelName() + ": the level's start " + s_.start->GetPath() +
                " is not on the navmesh, so no objective can be walked to from it");
      return;
    }
    std::set<const GameObject*> checked;
    for (const Objective* o : walks) {
      // An object with several objective components stands in the list more than once; one walk
      // answers for them.
      if (!checked.insert(o->object).second) continue;
      Goal goal = GoalOf(*o->object);
      std::vector<glm::vec3> path = nav->FindPath(from, goal.centre);
      // Having a path is not enough: it may stop short of the goal, so its last point must lie
      // within reach. The distance is taken over the ground, without height.
      if (!path.empty() && std::hypot(path.back().x - goal.centre.x,
                                      path.back().z - goal.centre.z) <= goal.reach)
        continue;
      std::string message = LevelName() + ": " + o->object->GetPath() + " (" + o->type->name +
                            ") cannot be reached on foot from the level's start " +
                            s_.start->GetPath() +
                            (path.empty() ? ": it is not over the navmesh"
                                          : ": no walk over the navmesh gets into it");
      Error(where_.Find(o->object->GetPath()), message);
    }
  }

  // A car keeps to the roads: an objective met in the car lies on one (its
  // zone reaching within a carriageway and a lay-by of a centre line).
  void CheckDrives() {
    const RoadMap roads = RoadMap::Of(engine_.GetActiveScene());
    // A scene without roads has nothing to measure against, so objectives met in the car are not
    // checked there.
    if (roads.IsEmpty()) return;
    std::set<const GameObject*> checked;
    for (const Objective& o : s_.objectives) {
      if (!o.car || !checked.insert(o.object).second) continue;
      const Goal goal = GoalOf(*o.object);
      // Measured from the edge of the zone. A centre 12 metres from the road line with a reach of
      // 2.6 is 9.4 off, more than 6.5, and is reported as 9 metres.
      const float off = roads.DistanceFrom(goal.centre) - goal.reach;
      if (off <= kRoadSide) continue;
      Error(where_.Find(o.object->GetPath()),
            LevelName() + ": " + o.object->GetPath() + " (" + (o.type ? o.type->name : "zone") +
                ") is met in the car but lies " + std::to_string(static_cast<int>(std::lround(off))) +
                " m off the roads: a car keeps to the roads (RoadPath)");
    }
  }

  World& engine_;
  const ContentLocator& where_;
  ContentReport& report_;
  // One level's state, started afresh for each level.
  struct State {
    const GameObject* zone = nullptr;
    const GameObject* start = nullptr;
    std::deque<Item> queue;
    std::vector<Item> pending;  // shown once the player is in the car
    bool gotIn = false;
    std::set<const GameObject*> visited;
    std::map<const GameObject*, const GameObject*> parentOf;  // what reached each first
    std::map<const GameObject*, int> nodeOf;                  // its step in the graph
    std::vector<Objective> objectives;
    std::vector<std::string> wins;
    std::map<std::string, Counter> counters;
    std::map<std::string, std::vector<std::string>> starts;  // holder type -> starters, in order
    std::map<std::string, Holder> holders;
    std::map<const GameObject*, std::set<const GameObject*>> onBy;  // what switches each on
    std::vector<Off> offs;
  };
  // Replaced as a whole when a level begins. The zones, checked components and link faults below
  // are kept from level to level.
  State s_;
  Current current_;
  Holder* listing_ = nullptr;
  // Points to the caller's graph during Follow and is null otherwise, which the drawing code
  // tests.
  LevelGraph* graph_ = nullptr;
  std::vector<LevelZone> zones_;
  std::set<const Component*> checked_;
  std::set<std::string> linkFaults_;
  const Component* checking_ = nullptr;
  const Holder* talkHolder_ = nullptr;
  std::string talkHolderType_;
  // Written by Unreached and read by Finish straight after, to place the error at the first
  // objective it lists.
  std::string unreachedFirst_;
};

}  // namespace

// Uses the same test as the walk, so a hook that asks agrees with what the graph shows as an
// objective.
bool LevelChain::IsObjective(const GameObject& object) {
  return ObjectiveType(object) != nullptr;
}

void LevelChain::OnThenOff(const std::vector<Ref<GameObject>>& on,
                           const std::vector<Ref<GameObject>>& off, std::string_view onField,
                           std::string_view offField) {
  // Switching off a parent takes its children with it, so each object in `on` is compared with
  // everything in `off` that is the object or holds it. Empty references are skipped.
  for (const auto& o : on) {
    const GameObject* object = o.Get();
    if (!object) continue;
    for (const auto& f : off)
      if (const GameObject* gone = f.Get(); gone && IsUnder(object, gone)) {
        Fault(offField, std::string(onField) + " switches on " + object->GetPath() + " and " +
                            std::string(offField) + " switches " +
                            (gone == object ? "it" : gone->GetPath()) +
                            " off in the same step: it ends off");
        // One fault for each object switched on, even when several entries of `off` cover it.
        break;
      }
  }
}

int CheckLevelChains(World& engine, const SceneDocument& document, ContentReport& report,
                     int& carObjectives, std::vector<LevelGraph>* graphs) {
  ContentLocator where(document);
  std::vector<Component*> roots;
  // The roots are gathered before any hook runs, so the levels are not followed from inside the
  // walk over the scene. A root is a component whose type has a start hook and at least one level.
  engine.GetActiveScene().ForEachObject([&](GameObject& o) {
    for (const auto& c : o.GetComponentList())
      if (c->GetType() && c->GetType()->chain.levels > 0 && c->GetType()->chain.start)
        roots.push_back(c.get());
  });
  int followed = 0;
  Follower follower(engine, where, report);
  follower.carObjectives = carObjectives;
  int levels = 0;
  for (Component* root : roots) {
    // The roots' zones are all learned first, since links out of one level are compared with the
    // zones of every other, also those of another root.
    follower.LearnZones(*root, root->GetType()->chain.levels);
    levels = std::max(levels, root->GetType()->chain.levels);
  }
  std::vector<LevelGraph> kept;
  for (Component* root : roots)
    for (int level = 0; level < root->GetType()->chain.levels; ++level) {
      LevelGraph graph;
      follower.Follow(*root, level, graph);
      // A level for which its root named no zone leaves no graph, but is still counted in the
      // returned number.
      if (!graph.zone.empty()) kept.push_back(std::move(graph));
      ++followed;
    }
  // Comes after the levels were followed, and not at all in a scene without roots: such a scene
  // returns 0 and gets no faults from here.
  if (!roots.empty()) follower.CheckScene(levels);
  carObjectives = follower.carObjectives;
  // Replaces what the caller's list held. Pass nullptr when the graphs are not wanted.
  if (graphs) *graphs = std::move(kept);
  return followed;
}

}  // namespace hearth
