#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Engine.h"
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

template <class T>
void SortByOrder(std::vector<T>& list) {
  auto byOrder = [](const T& a, const T& b) { return a.order < b.order; };
  if (!std::is_sorted(list.begin(), list.end(), byOrder))
    std::sort(list.begin(), list.end(), byOrder);
}

}  // namespace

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
    Engine::Get().LogWarning(
        "a sequence waited without being started with StartSequence; it will not resume");
    return;
  }
  if (!(seconds > 0.0)) seconds = 0.0;  // negative and NaN waits end at the next frame
  Push(now_ + seconds,
       Due{seqs_[root.slot].order, root.slot, root.generation, resume.address()});
}

void Scheduler::Push(double due, const Due& entry) {
  // Due already (a zero wait, a step per frame): certainly due at the next frame.
  if (due <= now_)
    nextFrame_.push_back(entry);
  else if (due <= horizon_)
    soonNext_.push_back({due, entry});
  else
    HeapPush(heap_, Timed{due, entry});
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
  Push(now_ + seconds, Due{c.order, slot, c.generation, nullptr});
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
  // Short waits of earlier frames: due, or (a shorter frame) on to the heap.
  dueTimed_.clear();
  for (const Timed& t : soon_) {
    if (!Live(t.entry)) continue;
    if (t.due <= now_)
      dueTimed_.push_back(t.entry);
    else
      HeapPush(heap_, t);
  }
  soon_.clear();
  // Everything in the heap was scheduled with a due time after the clock of
  // its own frame, so what is due now comes from an earlier frame.
  while (!heap_.empty() && heap_.front().due <= now_) {
    if (Live(heap_.front().entry)) dueTimed_.push_back(heap_.front().entry);
    HeapPopTop(heap_);
  }
  SortByOrder(ready_);
  SortByOrder(dueTimed_);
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
  Engine& engine = Engine::Get();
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
