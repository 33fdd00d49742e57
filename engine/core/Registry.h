// The field-and-operation registry: every component type names, next to its
// class, its fields (name, kind, member) and its operations (name, member
// function with no argument or one integer). Content loading, validation,
// button bindings, delayed calls by name, the runner's `call` step and the
// trace all read this one registry.
//
//   static void Register(TypeBuilder<GameManager>& t) {
//     t.Field("Level", &GameManager::Level);
//     t.Op("StartOk", &GameManager::StartOk);
//   }
//   Registry::Get().Register<GameManager>("GameManager");
//
// Plain records nested in components (held by value) register their fields in
// a static RegisterRecord(RecordBuilder<T>&).
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hearth {

enum class FieldKind {
  FieldKind_Int,
  FieldKind_Float,
  FieldKind_Bool,
  FieldKind_String,
  FieldKind_Vec2,
  FieldKind_Vec3,
  FieldKind_Color,
  FieldKind_Object,     // Ref<GameObject>
  FieldKind_Component,  // Ref<T> of a component type
  FieldKind_Picture,
  FieldKind_Sound,
  FieldKind_AnimClip,
  FieldKind_Material,
  FieldKind_Array,   // std::vector<element>
  FieldKind_Record,  // a plain nested struct
};

const char* FieldKindName(FieldKind kind);

struct RecordInfo;
struct FieldInfo;
class LevelChain;  // engine/scenes/LevelChain.h

// Describes one C++ field type; made once per type by FieldTypeFor<T>().
struct FieldType {
  FieldKind kind;
  const FieldType* element = nullptr;  // arrays
  const RecordInfo* record = nullptr;  // records
  // Arrays: size, resize and element address of the std::vector behind `field`.
  size_t (*arraySize)(const void* field) = nullptr;
  void (*arrayResize)(void* field, size_t n) = nullptr;
  void* (*arrayAt)(void* field, size_t i) = nullptr;
  // Component references: the component type, and the binding that sets the
  // Ref to that type's component on `object` (false when it has none).
  std::type_index componentType = typeid(void);
  bool (*bindComponent)(void* field, GameObject* object) = nullptr;
  bool (*isA)(Component* component) = nullptr;  // the component is of (or derives from) that type
  // Object references: set the Ref (nullptr clears it).
  void (*bindObject)(void* field, GameObject* object) = nullptr;
  // Reads the handle of an object or component reference, for the trace and tools.
  Handle (*readHandle)(const void* field) = nullptr;

  // "int", "float", "array of scene object", "reference to Text"...
  std::string Describe() const;
};

struct FieldInfo {
  std::string name;
  const FieldType* type = nullptr;
  // Address of the member inside the owning record or component (given as the
  // derived type's address; see TypeInfo::downcast).
  std::function<void*(void*)> address;
  // A link of a level's chain: the objects it holds are switched on when the
  // component's objective is reached (see ChainRole).
  bool chainLink = false;
  // Text a player reads (a label, a line of a talk, an objective): looked up
  // in the player's language when a scene loads, and listed for translators.
  bool playerText = false;
  // Play uses the reference (or every entry of a list of them) once the
  // component runs: empty is a content fault. `carries` names a component
  // type the referenced object must have (empty: any object).
  bool needed = false;
  std::string carries;
  // A list with one entry for each level of the scene's level root.
  bool perLevel = false;
  // The objects it holds are switched off when the component's step is done.
  bool switchesOff = false;
  // A wait in seconds before the component's next step: 0 or more, and short
  // enough to come during a level's play.
  bool wait = false;
};

struct RecordInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  const FieldInfo* FindField(std::string_view name) const;
};

struct OpInfo {
  std::string name;
  bool takesInt = false;
  std::function<void(Component&, int)> call;
};

// How a component type takes part in a level's chain of objectives, which
// `hearth check` follows from each level's start (engine/scenes/LevelChain.h).
// Plain links are fields marked with Link(); what depends on values or on the
// level is said by the hooks, each called with the component and the chain.
struct ChainRole {
  bool objective = false;  // a zone the player walks (or drives) into
  // What kind of step it is, for pictures of the chain: walk, drive, talk,
  // task, catch, pitch, garage, finish.
  std::string kind;
  int levels = 0;          // a level root: `start` runs for each level 0 .. levels-1
  std::function<void(Component&, LevelChain&)> start;    // what the level's start switches on
  std::function<void(Component&, LevelChain&)> reached;  // switched on, and entered for a zone
  std::function<void(Component&, LevelChain&)> talks;    // lists the level's talks it holds
  // The faults of its own numbers and links that the content alone decides,
  // checked once it is reached (LevelChain::Fault).
  std::function<void(Component&, LevelChain&)> check;
  bool Any() const { return objective || levels > 0 || start || reached || talks || check; }
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  void* (*downcast)(Component*) = nullptr;  // Component* -> address of the derived object
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  bool hasUpdate = false;
  bool hasLateUpdate = false;
  bool hasFixedUpdate = false;
  ChainRole chain;

  const FieldInfo* FindField(std::string_view name) const;
  const OpInfo* FindOp(std::string_view name) const;
  void* FieldAddress(Component& c, const FieldInfo& f) const { return f.address(downcast(&c)); }
};

// [SECTION] Field types
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
  using Element = E;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

template <class T>
concept RecordType = requires(T t) {
  T::RegisterRecord;
};

template <class T>
const FieldType& FieldTypeFor();

template <class R>
class RecordBuilder {
 public:
  explicit RecordBuilder(RecordInfo& info) : info_(info) {}
  template <class M>
  RecordBuilder& Field(std::string name, M R::*member) {
    info_.fields.push_back(
        FieldInfo{std::move(name), &FieldTypeFor<M>(),
                  [member](void* base) -> void* { return &(static_cast<R*>(base)->*member); }});
    return *this;
  }
  // Marks the field registered last as text a player reads (FieldInfo::playerText).
  RecordBuilder& PlayerText() {
    info_.fields.back().playerText = true;
    return *this;
  }

 private:
  RecordInfo& info_;
};

template <class T>
const RecordInfo& RecordInfoFor() {
  static const RecordInfo info = [] {
    RecordInfo r;
    if constexpr (requires { T::RecordName(); })
      r.name = T::RecordName();
    else
      r.name = typeid(T).name();
    RecordBuilder<T> b(r);
    T::RegisterRecord(b);
    return r;
  }();
  return info;
}

template <class T>
FieldType MakeFieldType() {
  FieldType t{FieldKind::FieldKind_Int};
  if constexpr (std::is_same_v<T, int> || std::is_same_v<T, int32_t>) {
    t.kind = FieldKind::FieldKind_Int;
  } else if constexpr (std::is_same_v<T, float>) {
    t.kind = FieldKind::FieldKind_Float;
  } else if constexpr (std::is_same_v<T, bool>) {
    t.kind = FieldKind::FieldKind_Bool;
  } else if constexpr (std::is_same_v<T, std::string>) {
    t.kind = FieldKind::FieldKind_String;
  } else if constexpr (std::is_same_v<T, glm::vec2>) {
    t.kind = FieldKind::FieldKind_Vec2;
  } else if constexpr (std::is_same_v<T, glm::vec3>) {
    t.kind = FieldKind::FieldKind_Vec3;
  } else if constexpr (std::is_same_v<T, glm::vec4>) {
    t.kind = FieldKind::FieldKind_Color;
  } else if constexpr (std::is_same_v<T, Picture>) {
    t.kind = FieldKind::FieldKind_Picture;
  } else if constexpr (std::is_same_v<T, SoundClip>) {
    t.kind = FieldKind::FieldKind_Sound;
  } else if constexpr (std::is_same_v<T, AnimClip>) {
    t.kind = FieldKind::FieldKind_AnimClip;
  } else if constexpr (std::is_same_v<T, Material>) {
    t.kind = FieldKind::FieldKind_Material;
  } else if constexpr (std::is_same_v<T, Ref<GameObject>>) {
    t.kind = FieldKind::FieldKind_Object;
    t.bindObject = [](void* field, GameObject* o) {
      *static_cast<Ref<GameObject>*>(field) = Ref<GameObject>(o);
    };
    t.readHandle = [](const void* field) {
      return static_cast<const Ref<GameObject>*>(field)->GetHandle();
    };
  } else if constexpr (IsRef<T>::value) {
    using Target = typename IsRef<T>::Target;
    static_assert(std::is_base_of_v<Component, Target>,
                  "Ref fields name a GameObject or a component type");
    t.kind = FieldKind::FieldKind_Component;
    t.componentType = typeid(Target);
    t.bindComponent = [](void* field, GameObject* o) {
      auto* ref = static_cast<Ref<Target>*>(field);
      Target* c = o ? o->GetComponent<Target>() : nullptr;
      *ref = Ref<Target>(c);
      return c != nullptr;
    };
    t.readHandle = [](const void* field) {
      return static_cast<const Ref<Target>*>(field)->GetHandle();
    };
    t.isA = [](Component* c) { return dynamic_cast<Target*>(c) != nullptr; };
  } else if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::Element;
    t.kind = FieldKind::FieldKind_Array;
    t.element = &FieldTypeFor<E>();
    t.arraySize = [](const void* f) { return static_cast<const T*>(f)->size(); };
    t.arrayResize = [](void* f, size_t n) { static_cast<T*>(f)->resize(n); };
    t.arrayAt = [](void* f, size_t i) -> void* { return &(*static_cast<T*>(f))[i]; };
  } else if constexpr (RecordType<T>) {
    t.kind = FieldKind::FieldKind_Record;
    t.record = &RecordInfoFor<T>();
  } else {
    static_assert(sizeof(T) == 0, "this field type is not one the content files can hold");
  }
  return t;
}

template <class T>
const FieldType& FieldTypeFor() {
  static const FieldType type = MakeFieldType<T>();
  return type;
}

// A member kept in a wrapper that notices writes (say `ColliderField<float>`)
// declares the value it holds as `FieldValue`, holds nothing else, and
// registers as that value: content reads and writes it in place.
template <class M>
struct FieldValueOf {
  using type = M;
};
template <class M>
requires requires {
  typename M::FieldValue;
}
struct FieldValueOf<M> {
  using type = typename M::FieldValue;
  static_assert(sizeof(M) == sizeof(type) && std::is_standard_layout_v<M>);
};

// [SECTION] Component types
template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  template <class M, class Owner>
  requires std::is_base_of_v<Owner, C> TypeBuilder& Field(std::string name, M Owner::*member) {
    info_.fields.push_back(
        FieldInfo{std::move(name), &FieldTypeFor<typename FieldValueOf<M>::type>(),
                  [member](void* base) -> void* { return &(static_cast<C*>(base)->*member); }});
    return *this;
  }
  // Marks the field registered last as a link of a level's chain.
  TypeBuilder& Link() {
    info_.fields.back().chainLink = true;
    return *this;
  }
  // Marks the field registered last as text a player reads (FieldInfo::playerText).
  TypeBuilder& PlayerText() {
    info_.fields.back().playerText = true;
    return *this;
  }
  // Marks the field registered last as one play needs assigned (see FieldInfo::needed).
  TypeBuilder& Needed(std::string carries = {}) {
    info_.fields.back().needed = true;
    info_.fields.back().carries = std::move(carries);
    return *this;
  }
  // Marks the field registered last as switching its objects off (see FieldInfo::switchesOff).
  TypeBuilder& Off() {
    info_.fields.back().switchesOff = true;
    return *this;
  }
  // Marks the field registered last as a list with an entry for each level.
  TypeBuilder& PerLevel() {
    info_.fields.back().perLevel = true;
    return *this;
  }
  // Marks the field registered last as a wait in seconds.
  TypeBuilder& Wait() {
    info_.fields.back().wait = true;
    return *this;
  }
  // The type is a zone of a level's chain that the player walks or drives
  // into; `kind` names the step (see ChainRole::kind).
  TypeBuilder& Objective(std::string kind = "walk") {
    info_.chain.objective = true;
    info_.chain.kind = std::move(kind);
    return *this;
  }
  TypeBuilder& Checks(void (*check)(C&, LevelChain&)) {
    info_.chain.check = Hook(check);
    return *this;
  }
  // Chain hooks (see ChainRole); each takes the component and the chain.
  TypeBuilder& ChainLevels(int levels, void (*start)(C&, LevelChain&)) {
    info_.chain.levels = levels;
    info_.chain.start = Hook(start);
    return *this;
  }
  TypeBuilder& OnReached(void (*reached)(C&, LevelChain&)) {
    info_.chain.reached = Hook(reached);
    return *this;
  }
  TypeBuilder& Talks(void (*talks)(C&, LevelChain&)) {
    info_.chain.talks = Hook(talks);
    return *this;
  }
  template <class Owner>
  requires std::is_base_of_v<Owner, C> TypeBuilder& Op(std::string name, void (Owner::*fn)()) {
    info_.ops.push_back(
        OpInfo{std::move(name), false, [fn](Component& c, int) { (static_cast<C&>(c).*fn)(); }});
    return *this;
  }
  template <class Owner>
  requires std::is_base_of_v<Owner, C> TypeBuilder& Op(std::string name, void (Owner::*fn)(int)) {
    info_.ops.push_back(OpInfo{std::move(name), true,
                               [fn](Component& c, int arg) { (static_cast<C&>(c).*fn)(arg); }});
    return *this;
  }

 private:
  static std::function<void(Component&, LevelChain&)> Hook(void (*fn)(C&, LevelChain&)) {
    return [fn](Component& c, LevelChain& chain) { fn(static_cast<C&>(c), chain); };
  }
  TypeInfo& info_;
};

class Registry {
 public:
  static Registry& Get();

  // Registers C under `name`, reading its fields and operations from
  // C::Register. Registering the same type again returns the first record.
  template <class C>
  const TypeInfo& Register(std::string name) {
    if (const TypeInfo* known = Find(typeid(C))) return *known;
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = typeid(C);
    info->create = [] { return std::make_unique<C>(); };
    info->downcast = [](Component* c) -> void* { return static_cast<C*>(c); };
    info->hasUpdate = !std::is_same_v<decltype(&C::Update), decltype(&Component::Update)>;
    info->hasLateUpdate =
        !std::is_same_v<decltype(&C::LateUpdate), decltype(&Component::LateUpdate)>;
    info->hasFixedUpdate =
        !std::is_same_v<decltype(&C::FixedUpdate), decltype(&Component::FixedUpdate)>;
    if constexpr (requires(TypeBuilder<C> & b) { C::Register(b); }) {
      TypeBuilder<C> builder(*info);
      C::Register(builder);
    }
    return Add(std::move(info));
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  template <class C>
  const TypeInfo* Find() const {
    return Find(typeid(C));
  }
  std::vector<const TypeInfo*> All() const;

 private:
  const TypeInfo& Add(std::unique_ptr<TypeInfo> info);
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::map<std::string, const TypeInfo*, std::less<>> byName_;
  std::map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace hearth
