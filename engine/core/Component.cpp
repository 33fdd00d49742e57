/*
 * Gives components their memory and passes their sequences, delayed calls and enabling on to World
 * and its scheduler. Small components come from a shared pool of size classes, the rest from the
 * heap. The other methods lean on two pointers that may be null: owner_, without which scheduling
 * requests are refused or ignored, and type_, which supplies the name and the operations that
 * Invoke looks up.
 */
#include "engine/core/Component.h"

#include <mutex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/core/Registry.h"

namespace hearth {

// [SECTION] Storage

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // the address checker sees every component on its own
#else
constexpr bool kPooled = true;
#endif

// Size classes of 16 bytes up to 512; larger components use the heap as usual.
// Slabs are never returned: a freed place goes to its class's free list.
class ComponentPool {
 public:
  static constexpr size_t kGrain = 16;
  static constexpr size_t kClasses = 33;
  static constexpr size_t kSlab = 64 * 1024;

  // Sizes round up to whole grains: 512 bytes gives class 32, the last, and 513 gives 33, which
  // goes to the heap.
  static bool Pooled(size_t size) { return kPooled && (size + kGrain - 1) / kGrain < kClasses; }

  void* Allocate(size_t size) {
    const size_t cls = (size + kGrain - 1) / kGrain;
    const size_t bytes = cls * kGrain;
    std::lock_guard lock(mutex_);
    if (FreeNode* node = free_[cls]) {
      free_[cls] = node->next;
      return node;
    }
    // Both pointers start null, so the first request of a class gets its slab here. A tail too
    // short for a place is left unused: 48-byte places leave 16 bytes of the 65536.
    if (static_cast<size_t>(end_[cls] - cursor_[cls]) < bytes) {
      char* slab = static_cast<char*>(::operator new(kSlab, std::align_val_t{64}));
      slabs_.push_back(slab);
      cursor_[cls] = slab;
      end_[cls] = slab + kSlab;
    }
    void* p = cursor_[cls];
    cursor_[cls] += bytes;
    return p;
  }

  // `size` must be the one given to Allocate, since it alone picks the list; a wrong one would
  // hand the place out as another size.
  void Free(void* p, size_t size) {
    const size_t cls = (size + kGrain - 1) / kGrain;
    std::lock_guard lock(mutex_);
    auto* node = static_cast<FreeNode*>(p);
    node->next = free_[cls];
    free_[cls] = node;
  }

 private:
  // Written over the freed component's first bytes, so the list needs no memory of its own.
  struct FreeNode {
    FreeNode* next;
  };
  std::mutex mutex_;
  FreeNode* free_[kClasses] = {};
  char* cursor_[kClasses] = {};
  char* end_[kClasses] = {};
  std::vector<char*> slabs_;
};

// Never destroyed: components held by statics may outlive it otherwise.
ComponentPool& Pool() {
  static ComponentPool* pool = new ComponentPool();
  return *pool;
}

}  // namespace

void* Component::operator new(std::size_t size) {
  return ComponentPool::Pooled(size) ? Pool().Allocate(size) : ::operator new(size);
}

void Component::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (ComponentPool::Pooled(size))
    Pool().Free(p, size);
  else
    ::operator delete(p);
}

// [SECTION] Identity

GameObject& Component::GetGameObject() const {
  return owner_ ? *owner_ : detail::ObjectStandIn();
}

Transform& Component::GetTransform() const {
  return GetGameObject().GetTransform();
}

const char* Component::GetTypeName() const {
  return type_ ? type_->name.c_str() : "Component";
}

void Component::SetEnabled(bool enabled) {
  // Without an owner the flag is simply stored; with one, the change goes through World.
  if (!owner_) {
    enabled_ = enabled;
    return;
  }
  World::Get().SetComponentEnabled(*this, enabled);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->IsActiveInHierarchy();
}

SequenceId Component::StartSequence(Sequence sequence) {
  World& engine = World::Get();
  // enabled_ isn't checked here, so a disabled component on an active object passes. A refusal
  // logs a warning and returns an empty id.
  if (!owner_ || !owner_->IsActiveInHierarchy()) {
    engine.LogWarning(std::string("a sequence of ") + GetTypeName() + " on " +
                      GetGameObject().GetPath() + " was not started: the object is inactive");
    return {};
  }
  return engine.GetScheduler().Start(*this, std::move(sequence), engine.GetClock().frame);
}

void Component::StopSequence(SequenceId id) {
  World::Get().GetScheduler().Stop(id);
}

void Component::StopAllSequences() {
  if (owner_) World::Get().GetScheduler().StopAllOf(*this);
}

void Component::Invoke(std::string_view operation, double seconds) {
  World& engine = World::Get();
  // The lookup comes before the owner check, so a wrong name is reported even for a component
  // without an owner, while a right one is then quietly ignored.
  const OpInfo* op = type_ ? type_->FindOp(operation) : nullptr;
  if (!op) {
    engine.ReportContentError(std::string("Invoke: ") + GetTypeName() + " has no operation '" +
                              std::string(operation) + "'");
    return;
  }
  if (!owner_) return;
  engine.GetScheduler().ScheduleCall(*this, *op, seconds);
}

void Component::CancelInvoke() {
  if (owner_) World::Get().GetScheduler().CancelCalls(*this);
}

void Component::CancelInvoke(std::string_view operation) {
  if (owner_) World::Get().GetScheduler().CancelCalls(*this, operation);
}

bool Component::IsInvoking(std::string_view operation) const {
  return owner_ && World::Get().GetScheduler().HasCall(*this, operation);
}

// Returning normally lets the coroutine go on to its final suspend point, so the exception doesn't
// reach whoever resumed it. TryGet may give null, and then nothing is reported.
void Sequence::promise_type::unhandled_exception() {
  if (World* e = World::TryGet())
    e->ReportContentError("a sequence failed with an exception and ended");
}

namespace detail {
void ScheduleWait(SequenceId root, std::coroutine_handle<> resume, double seconds) {
  World::Get().GetScheduler().ScheduleWait(root, resume, seconds);
}
}  // namespace detail

}  // namespace hearth
