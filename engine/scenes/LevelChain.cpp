#include "engine/scenes/LevelChain.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>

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

std::string NameList(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size() && i < kNamedInMessage; ++i)
    out += (i ? ", " : "") + names[i];
  if (names.size() > kNamedInMessage)
    out += " and " + std::to_string(names.size() - kNamedInMessage) + " more";
  return out;
}

// Follows one level at a time, as the hooks describe it.
class Follower final : public LevelChain {
 public:
  Follower(World& engine, const ContentLocator& where, ContentReport& report)
      : engine_(engine), where_(where), report_(report) {}

  int carObjectives = 0;
  using LevelChain::Reach;

  void Follow(Component& root, int level) {
    s_ = State{};
    level_ = level;
    current_ = Current{&root.GetGameObject(), nullptr, false};
    root.GetType()->chain.start(root, *this);
    current_ = {};
    if (!s_.zone) return;  // a level the root has no zone for: nothing to follow
    Drain();
    Finish();
  }

  // [SECTION] What the hooks call

  void Zone(const GameObject* zone, std::string_view via) override {
    s_.zone = zone;
    Reach(zone, via, ChainMode::ChainMode_Same);
  }
  void StartAt(const GameObject* marker) override { s_.start = marker; }

  void Reach(const GameObject* object, std::string_view via, ChainMode mode) override {
    if (!object) return;
    bool car = mode == ChainMode::ChainMode_Car || current_.car || current_.drives;
    Item item{object, car, mode == ChainMode::ChainMode_Car, std::string(via)};
    if (item.afterGetIn && !s_.gotIn)
      s_.pending.push_back(std::move(item));
    else
      s_.queue.push_back(std::move(item));
  }
  void Drives() override { current_.drives = true; }
  void NoWalk() override { current_.noWalk = true; }
  void GetsIn() override {
    if (s_.gotIn) return;
    s_.gotIn = true;
    for (auto& item : s_.pending) s_.queue.push_back(std::move(item));
    s_.pending.clear();
  }
  void Wins(std::string_view how) override { s_.wins.emplace_back(how); }
  void CountsToWin(std::string_view counter, int needed) override {
    Counter& c = s_.counters[std::string(counter)];
    c.needed = needed;
    ++c.count;
  }
  void StartsTalk(std::string_view holderType) override {
    if (current_.object) s_.starts[std::string(holderType)].push_back(current_.object->GetPath());
  }
  void TalkField(std::string field) override {
    if (listing_) listing_->field = std::move(field);
  }
  void Talk(std::string field, int lines, bool wins,
            std::vector<const GameObject*> afterTalk) override {
    if (listing_) listing_->talks.push_back({std::move(field), lines, wins, std::move(afterTalk)});
  }

 private:
  struct Item {
    const GameObject* object;
    bool car;         // met in the car
    bool afterGetIn;  // waits for the player to get into the car
    std::string via;
  };
  struct Current {
    const GameObject* object = nullptr;
    const TypeInfo* type = nullptr;
    bool car = false;
    bool drives = false;
    bool noWalk = false;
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
  };
  struct TalkEntry {
    std::string field;
    int lines;
    bool wins;
    std::vector<const GameObject*> afterTalk;
    bool opened = false;
  };
  struct Holder {
    Component* component = nullptr;
    std::string field;  // that holds the level's talks
    std::vector<TalkEntry> talks;
  };

  // Follows everything reached, then the talks the reached objectives start
  // (whose ends may reach more), until nothing new is reached.
  void Drain() {
    for (;;) {
      while (!s_.queue.empty()) {
        Item item = std::move(s_.queue.front());
        s_.queue.pop_front();
        Visit(item);
      }
      if (!OpenTalks()) break;
    }
  }

  void Visit(const Item& item) {
    if (!s_.visited.insert(item.object).second) return;
    for (const auto& owned : item.object->GetComponentList()) {
      Component& c = *owned;
      const TypeInfo* type = c.GetType();
      if (!type) continue;
      current_ = Current{item.object, type, item.car};
      if (type->chain.reached) type->chain.reached(c, *this);
      for (const FieldInfo& f : type->fields)
        if (f.chainLink) FollowLink(c, *type, f);
      if (type->chain.objective)
        s_.objectives.push_back(
            {item.object, type, current_.car || current_.drives, current_.noWalk});
    }
    // Children switched on by their own flag come on with their parent.
    bool car = item.car;
    current_ = Current{item.object, nullptr, car};
    for (const GameObject* child : item.object->GetChildren())
      if (child->IsActiveSelf()) s_.queue.push_back({child, car, false, item.via});
    current_ = {};
  }

  void FollowLink(Component& c, const TypeInfo& type, const FieldInfo& f) {
    void* addr = type.FieldAddress(c, f);
    std::string via = type.name + "." + f.name;
    const FieldType& t = *f.type;
    if (t.kind == FieldKind::FieldKind_Object) {
      Reach(static_cast<const Ref<GameObject>*>(addr)->Get(), via, ChainMode::ChainMode_Same);
    } else if (t.kind == FieldKind::FieldKind_Array &&
               t.element->kind == FieldKind::FieldKind_Object) {
      for (size_t i = 0; i < t.arraySize(addr); ++i)
        Reach(static_cast<const Ref<GameObject>*>(t.arrayAt(addr, i))->Get(), via,
              ChainMode::ChainMode_Same);
    }
  }

  // Lists the talks of holders that reached objectives start, and opens them:
  // any start may open any of a holder's talks (zones that stay can be
  // entered again). True when that reached something new.
  bool OpenTalks() {
    bool more = false;
    for (const auto& [holderType, starters] : s_.starts) {
      auto [it, fresh] = s_.holders.try_emplace(holderType);
      Holder& h = it->second;
      if (fresh) List(holderType, h);
      for (TalkEntry& t : h.talks) {
        if (t.opened) continue;
        t.opened = true;
        current_ = Current{h.component ? &h.component->GetGameObject() : nullptr, nullptr, false};
        if (t.wins) Wins("closing the talk " + holderType + "." + t.field);
        for (const GameObject* o : t.afterTalk) Reach(o, holderType + "." + t.field + " (its end)",
                                                     ChainMode::ChainMode_Same);
        current_ = {};
        more = true;
      }
    }
    return more && !s_.queue.empty();
  }

  void List(const std::string& holderType, Holder& h) {
    const TypeInfo* type = Registry::Get().Find(holderType);
    if (!type || !type->chain.talks) return;
    engine_.GetActiveScene().ForEachObject([&](GameObject& o) {
      if (h.component) return;
      for (const auto& c : o.GetComponentList())
        if (c->GetType() == type) h.component = c.get();
    });
    if (!h.component) return;
    listing_ = &h;
    type->chain.talks(*h.component, *this);
    listing_ = nullptr;
  }

  // [SECTION] Faults

  void Error(const ContentLocator::Place& at, std::string message) {
    report_.Error(at.file, at.line, at.column, std::move(message));
  }
  std::string LevelName() const {
    return "level " + std::to_string(level_) + " (" + s_.zone->GetPath() + ")";
  }

  void Finish() {
    for (const auto& [name, c] : s_.counters)
      if (c.count >= c.needed) Wins(name);
    CheckTalks();
    if (s_.wins.empty()) ReportNoFinish();
    CheckWalks();
    CheckDrives();
  }

  void ReportNoFinish() {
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
    Error(where_.Find(s_.zone->GetPath()), message);
  }

  void CheckTalks() {
    for (const auto& [holderType, starters] : s_.starts) {
      auto it = s_.holders.find(holderType);
      const Holder* h = it == s_.holders.end() ? nullptr : &it->second;
      if (!h || !h->component) {
        Error(where_.Find(starters.front()),
              LevelName() + ": " + starters.front() + " starts a talk, but the scene has no " +
                  holderType + " to hold it");
        continue;
      }
      std::string holderPath = h->component->GetGameObject().GetPath();
      size_t started = starters.size();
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

  // Where the walk to an objective ends, as the zone's centre and how far from it still enters.
  struct Goal {
    glm::vec3 centre;
    float reach;
  };
  static Goal GoalOf(const GameObject& o) {
    for (const auto& c : o.GetComponentList())
      if (const auto* box = dynamic_cast<const BoxCollider*>(c.get()); box && box->isTrigger) {
        const Transform& t = o.GetTransform();
        glm::vec3 half = box->size * t.GetLossyScale() * 0.5f;
        return {t.TransformPoint(box->center),
                std::max(std::abs(half.x), std::abs(half.z)) + kReachSlack};
      }
    return {o.GetTransform().GetPosition(), 1.0f};
  }

  void CheckWalks() {
    std::vector<const Objective*> walks;
    for (const Objective& o : s_.objectives) {
      if (o.car) ++carObjectives;
      else if (!o.noWalk) walks.push_back(&o);
    }
    auto* nav = engine_.GetSystem<NavigationSystem>();
    if (walks.empty() || !s_.start || !nav || !nav->HasNavMesh()) return;
    const glm::vec3 from = s_.start->GetTransform().GetPosition();
    if (!nav->FindNearestPoint(from)) {
      Error(where_.Find(s_.start->GetPath()),
            LevelName() + ": the level's start " + s_.start->GetPath() +
                " is not on the navmesh, so no objective can be walked to from it");
      return;
    }
    std::set<const GameObject*> checked;
    for (const Objective* o : walks) {
      if (!checked.insert(o->object).second) continue;
      Goal goal = GoalOf(*o->object);
      std::vector<glm::vec3> path = nav->FindPath(from, goal.centre);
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
    if (roads.IsEmpty()) return;
    std::set<const GameObject*> checked;
    for (const Objective& o : s_.objectives) {
      if (!o.car || !checked.insert(o.object).second) continue;
      const Goal goal = GoalOf(*o.object);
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
    std::vector<Objective> objectives;
    std::vector<std::string> wins;
    std::map<std::string, Counter> counters;
    std::map<std::string, std::vector<std::string>> starts;  // holder type -> starters, in order
    std::map<std::string, Holder> holders;
  };
  State s_;
  Current current_;
  Holder* listing_ = nullptr;

};

}  // namespace

int CheckLevelChains(World& engine, const SceneDocument& document, ContentReport& report,
                     int& carObjectives) {
  ContentLocator where(document);
  std::vector<Component*> roots;
  engine.GetActiveScene().ForEachObject([&](GameObject& o) {
    for (const auto& c : o.GetComponentList())
      if (c->GetType() && c->GetType()->chain.levels > 0 && c->GetType()->chain.start)
        roots.push_back(c.get());
  });
  int followed = 0;
  Follower follower(engine, where, report);
  follower.carObjectives = carObjectives;
  for (Component* root : roots)
    for (int level = 0; level < root->GetType()->chain.levels; ++level) {
      follower.Follow(*root, level);
      ++followed;
    }
  carObjectives = follower.carObjectives;
  return followed;
}

}  // namespace hearth
