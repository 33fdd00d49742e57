#include "engine/core/Scheduler.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/core/Registry.h"

namespace hearth {

namespace {

// The 4-ary heap of timed waits: shallower than a binary one, and a node's
// children share a cache line or two.
// Written without branches: the comparisons of a heap are hard to predict.
template <class T>
bool Before(const T& a, const T& b) {
  return (a.due < b.due) | ((a.due == b.due) & (a.entry.order < b.entry.order));
}

template <class T>
void HeapPush(std::vector<T>& heap, const T& item) {
  size_t i = heap.size();
  heap.push_back(item);
  while (i > 0) {
    size_t parent = (i - 1) / 4;
    if (!Before(item, heap[parent])) break;
    heap[i] = heap[parent];
    i = parent;
  }
  heap[i] = item;
}

// Takes the top away: the hole goes down along the least children to a leaf,
// and the last item climbs back from there (it seldom climbs far).
template <class T>
void HeapPopTop(std::vector<T>& heap) {
  T last = heap.back();
  heap.pop_back();
  const size_t n = heap.size();
  if (n == 0) return;
  size_t i = 0;
  for (;;) {
    const size_t first = 4 * i + 1;
    if (first >= n) break;
    size_t best = first;
    if (first + 3 < n) {
      const size_t b01 = Before(heap[first + 1], heap[first]) ? first + 1 : first;
      const size_t b23 = Before(heap[first + 3], heap[first + 2]) ? first + 3 : first + 2;
      best = Before(heap[b23], heap[b01]) ? b23 : b01;
    } else {
      for (size_t c = first + 1; c < n; ++c)
        if (Before(heap[c], heap[best])) best = c;
    }
    heap[i] = heap[best];
    i = best;
  }
  while (i > 0) {
    const size_t parent = (i - 1) / 4;
    if (!Before(last, heap[parent])) break;
    heap[i] = heap[parent];
    i = parent;
  }
  heap[i] = last;
}

// Puts the entries in resume order. A frame's due waits come from many
// frames' scheduling and arrive in no order; sorting them by comparisons
// mispredicts about every other branch, so larger lists go by their order's
// digits instead (a stable radix sort over the span of orders in the list).
template <class T>
void SortByOrder(std::vector<T>& list, std::vector<T>& scratch) {
  auto byOrder = [](const T& a, const T& b) { return a.order < b.order; };
  if (std::is_sorted(list.begin(), list.end(), byOrder)) return;
  const size_t n = list.size();
  if (n < 48) {
    std::sort(list.begin(), list.end(), byOrder);
    return;
  }
  uint64_t lo = list[0].order, hi = lo;
  for (const T& e : list) {
    lo = std::min(lo, e.order);
    hi = std::max(hi, e.order);
  }
  // Digits of at most 8 bits, as few as the span of orders needs, all of one width.
  const unsigned bits = static_cast<unsigned>(std::bit_width(hi - lo));
  const unsigned passes = (bits + 7) / 8;
  const unsigned width = (bits + passes - 1) / passes;
  const uint64_t mask = (uint64_t{1} << width) - 1;
  scratch.resize(n);
  for (unsigned pass = 0; pass < passes; ++pass) {
    const unsigned shift = pass * width;
    size_t start[256];
    std::fill_n(start, mask + 1, size_t{0});
    for (const T& e : list) ++start[((e.order - lo) >> shift) & mask];
    size_t at = 0;
    for (uint64_t d = 0; d <= mask; ++d) at += std::exchange(start[d], at);
    for (const T& e : list) scratch[start[((e.order - lo) >> shift) & mask]++] = e;
    list.swap(scratch);
  }
}

uint64_t SlotOf(double due, double slotsPerSecond) {
  const double slot = due * slotsPerSecond;
  if (!(slot > 0.0)) return 0;
  return slot < 4.0e18 ? static_cast<uint64_t>(slot) : UINT64_MAX;
}

}  // namespace

inline void Scheduler::PushLater(const Timed& timed) {
  const uint64_t slot = SlotOf(timed.due, kSlotsPerSecond);
  if (slot < cursor_ + kWheelSlots) {
    wheel_[slot & (kWheelSlots - 1)].push_back(timed);
    ++wheelCount_;
  } else {
    HeapPush(heap_, timed);
  }
}

// The entry is written field by field where it is kept: one made whole on
// the stack and copied would be read back in wide loads that wait for its
// narrow stores to land.
inline void Scheduler::Push(double due, uint64_t order, uint32_t slot, uint32_t generation,
                            void* resume) {
  auto fill = [&](Due& e) {
    e.order = order;
    e.slot = slot;
    e.generation = generation;
    e.resume = resume;
  };
  // Due already (a zero wait, a step per frame): certainly due at the next frame.
  if (due <= now_) {
    fill(nextFrame_.emplace_back());
    return;
  }
  Timed* t = nullptr;
  if (due <= horizon_) {
    t = &soonNext_.emplace_back();
  } else if (const uint64_t s = SlotOf(due, kSlotsPerSecond); s < cursor_ + kWheelSlots) {
    t = &wheel_[s & (kWheelSlots - 1)].emplace_back();
    ++wheelCount_;
  } else {
    Timed far;
    far.due = due;
    fill(far.entry);
    HeapPush(heap_, far);
    return;
  }
  t->due = due;
  fill(t->entry);
}

Scheduler::~Scheduler() {
  Clear();
}

void Scheduler::Clear() {
  for (uint32_t i = 1; i < seqs_.size(); ++i) {
    SeqSlot& s = seqs_[i];
    if (s.live && s.running == 0 && s.root) s.root.destroy();
    s = SeqSlot{};
  }
  seqs_.resize(1);
  freeSeqs_.clear();
  calls_.resize(1);
  freeCalls_.clear();
  callsOf_.clear();
  heap_.clear();
  for (auto& bucket : wheel_) bucket.clear();
  cursor_ = 0;
  wheelCount_ = 0;
  nextFrame_.clear();
  ready_.clear();
  soonNext_.clear();
  soon_.clear();
  running_ = 0;
}

SequenceId Scheduler::Start(Component& owner, Sequence sequence, uint64_t frame) {
  Sequence::CoHandle handle = sequence.Release();
  if (!handle) return {};
  uint32_t slot;
  if (!freeSeqs_.empty()) {
    slot = freeSeqs_.back();
    freeSeqs_.pop_back();
  } else {
    slot = static_cast<uint32_t>(seqs_.size());
    seqs_.emplace_back();
  }
  SeqSlot& s = seqs_[slot];
  s.root = handle;
  s.owner = owner.GetHandle();
  s.ownerComponent = &owner;
  s.order = nextOrder_++;
  s.live = true;
  s.running = 0;
  s.stopRequested = false;
  SequenceId id{slot, s.generation};
  handle.promise().root = id;
  ++running_;
  (void)frame;
  // The object keeps its sequences' ids so deactivation can end them; drop finished ones first.
  auto& own = owner.GetGameObject().sequences_;
  std::erase_if(own, [this](SequenceId old) { return !IsRunning(old); });
  own.push_back(id);
  Resume(slot, handle);
  return id;
}

bool Scheduler::IsRunning(SequenceId id) const {
  return id.slot != 0 && id.slot < seqs_.size() && seqs_[id.slot].live &&
         seqs_[id.slot].generation == id.generation && !seqs_[id.slot].stopRequested;
}

void Scheduler::Resume(uint32_t slot, std::coroutine_handle<> handle) {
  ++seqs_[slot].running;
  handle.resume();
  // The slot vector may have grown while the sequence ran: index again.
  SeqSlot& s = seqs_[slot];
  --s.running;
  if (s.running == 0 && s.live && (s.stopRequested || s.root.done())) Finish(slot);
}

void Scheduler::Finish(uint32_t slot) {
  SeqSlot& s = seqs_[slot];
  Sequence::CoHandle root = s.root;
  s.root = {};
  s.live = false;
  s.owner = {};
  s.ownerComponent = nullptr;
  ++s.generation;
  freeSeqs_.push_back(slot);
  --running_;
  // Destroying the frame destroys any child sequence it was awaiting.
  if (root) root.destroy();
}

void Scheduler::Stop(SequenceId id) {
  if (!IsRunning(id)) return;
  SeqSlot& s = seqs_[id.slot];
  s.stopRequested = true;
  // A sequence cannot be destroyed while it runs; Resume finishes it when it suspends.
  if (s.running == 0) Finish(id.slot);
}

void Scheduler::StopAllOf(GameObject& object) {
  for (SequenceId id : object.sequences_) Stop(id);
  object.sequences_.clear();
}

void Scheduler::StopAllOf(const Component& component) {
  for (uint32_t i = 1; i < seqs_.size(); ++i)
    if (seqs_[i].live && seqs_[i].owner == component.GetHandle()) Stop({i, seqs_[i].generation});
}

void Scheduler::ScheduleWait(SequenceId root, std::coroutine_handle<> resume, double seconds) {
  if (!IsRunning(root)) {
    World::Get().LogWarning(
        "a sequence waited without being started with StartSequence; it will not resume");
    return;
  }
  if (!(seconds > 0.0)) seconds = 0.0;  // negative and NaN waits end at the next frame
  Push(now_ + seconds, seqs_[root.slot].order, root.slot, root.generation, resume.address());
}

void Scheduler::TakeDueTimed() {
  const uint64_t now = std::max(SlotOf(now_, kSlotsPerSecond), cursor_);
  const uint64_t horizon = cursor_ + kWheelSlots;
  // Buckets the clock has passed are due whole; the clock's own bucket holds
  // waits on both sides of it.
  for (uint64_t slot = cursor_; slot < std::min(now, horizon) && wheelCount_ > 0; ++slot) {
    std::vector<Timed>& bucket = wheel_[slot & (kWheelSlots - 1)];
    // Stopped sequences are passed over when the list runs.
    wheelCount_ -= bucket.size();
    for (const Timed& t : bucket) dueTimed_.push_back(t.entry);
    bucket.clear();
  }
  if (now < horizon && wheelCount_ > 0) {
    std::vector<Timed>& bucket = wheel_[now & (kWheelSlots - 1)];
    size_t kept = 0;
    for (const Timed& t : bucket) {
      if (t.due <= now_)
        dueTimed_.push_back(t.entry);
      else
        bucket[kept++] = t;
    }
    wheelCount_ -= bucket.size() - kept;
    bucket.resize(kept);
  }
  cursor_ = now;
  // Everything in the heap was scheduled with a due time after the clock of
  // its own frame, so what is due now comes from an earlier frame. What the
  // wheel now reaches moves onto it.
  while (!heap_.empty() && heap_.front().due <= now_) {
    if (Live(heap_.front().entry)) dueTimed_.push_back(heap_.front().entry);
    HeapPopTop(heap_);
  }
  while (!heap_.empty() && SlotOf(heap_.front().due, kSlotsPerSecond) < cursor_ + kWheelSlots) {
    const Timed t = heap_.front();
    HeapPopTop(heap_);
    if (Live(t.entry)) PushLater(t);
  }
}

void Scheduler::SetNow(double clock, uint64_t frame) {
  if (frame != frame_) {
    // What was scheduled in the frames before becomes eligible now (RunDue
    // empties ready_ and soon_; without a RunDue they simply add up).
    if (ready_.empty())
      ready_.swap(nextFrame_);
    else
      ready_.insert(ready_.end(), nextFrame_.begin(), nextFrame_.end());
    nextFrame_.clear();
    if (soon_.empty())
      soon_.swap(soonNext_);
    else
      soon_.insert(soon_.end(), soonNext_.begin(), soonNext_.end());
    soonNext_.clear();
  }
  horizon_ = clock + std::max(clock - now_, 0.0);
  now_ = clock;
  frame_ = frame;
}

void Scheduler::ScheduleCall(Component& component, const OpInfo& op, double seconds) {
  uint32_t slot;
  if (!freeCalls_.empty()) {
    slot = freeCalls_.back();
    freeCalls_.pop_back();
  } else {
    slot = static_cast<uint32_t>(calls_.size());
    calls_.emplace_back();
  }
  CallSlot& c = calls_[slot];
  c.component = component.GetHandle();
  c.op = &op;
  c.order = nextOrder_++;
  c.live = true;
  const uint32_t owner = c.component.index;
  if (owner >= callsOf_.size()) callsOf_.resize(owner + 1, 0);
  c.prev = 0;
  c.next = callsOf_[owner];
  if (c.next) calls_[c.next].prev = slot;
  callsOf_[owner] = slot;
  if (!(seconds > 0.0)) seconds = 0.0;
  Push(now_ + seconds, c.order, slot, c.generation, nullptr);
}

void Scheduler::ReleaseCall(uint32_t slot) {
  CallSlot& c = calls_[slot];
  if (c.prev)
    calls_[c.prev].next = c.next;
  else
    callsOf_[c.component.index] = c.next;
  if (c.next) calls_[c.next].prev = c.prev;
  c.prev = c.next = 0;
  c.live = false;
  ++c.generation;
  freeCalls_.push_back(slot);
}

void Scheduler::CancelCalls(const Component& component, std::string_view op) {
  const Handle h = component.GetHandle();
  if (h.index >= callsOf_.size()) return;
  // A slot index may hold calls of an earlier component too: match the whole handle.
  for (uint32_t i = callsOf_[h.index]; i != 0;) {
    const uint32_t next = calls_[i].next;
    const CallSlot& c = calls_[i];
    if (c.component == h && (op.empty() || c.op->name == op)) ReleaseCall(i);
    i = next;
  }
}

bool Scheduler::HasCall(const Component& component, std::string_view op) const {
  const Handle h = component.GetHandle();
  if (h.index >= callsOf_.size()) return false;
  for (uint32_t i = callsOf_[h.index]; i != 0; i = calls_[i].next) {
    const CallSlot& c = calls_[i];
    if (c.component == h && (op.empty() || c.op->name == op)) return true;
  }
  return false;
}

void Scheduler::RunDue() {
  // Short waits of earlier frames: due, or (a shorter frame) on to later.
  dueTimed_.clear();
  for (const Timed& t : soon_) {
    if (!Live(t.entry)) continue;
    if (t.due <= now_)
      dueTimed_.push_back(t.entry);
    else
      PushLater(t);
  }
  soon_.clear();
  TakeDueTimed();
  SortByOrder(ready_, sortScratch_);
  SortByOrder(dueTimed_, sortScratch_);
  // Resuming schedules only into nextFrame_, soonNext_ and the heap, so the
  // lists run below stay as they are during the pass.
  if (dueTimed_.empty()) {
    RunEntries(ready_);
  } else if (ready_.empty()) {
    RunEntries(dueTimed_);
  } else {
    batch_.clear();
    auto byOrder = [](const Due& a, const Due& b) { return a.order < b.order; };
    std::merge(ready_.begin(), ready_.end(), dueTimed_.begin(), dueTimed_.end(),
               std::back_inserter(batch_), byOrder);
    RunEntries(batch_);
  }
  ready_.clear();
  dueTimed_.clear();
}

void Scheduler::RunEntries(const std::vector<Due>& entries) {
  World& engine = World::Get();
  // Index loop over a list nothing appends to during the pass.
  const size_t count = entries.size();
  for (size_t i = 0; i < count; ++i) {
    const Due& e = entries[i];
    if (!Live(e)) continue;  // stopped by something that ran earlier in this pass
    if (!e.resume) {
      CallSlot& c = calls_[e.slot];
      Handle target = c.component;
      const OpInfo* op = c.op;
      ReleaseCall(e.slot);
      if (Component* comp = engine.ResolveComponent(target))
        engine.RunCallback(comp, [comp, op] { op->call(*comp, 0); });
    } else {
      const uint32_t slot = e.slot;
      const auto handle = std::coroutine_handle<>::from_address(e.resume);
      engine.RunCallback(seqs_[slot].ownerComponent, [this, slot, handle] { Resume(slot, handle); });
    }
  }
}

}  // namespace hearth
