#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace hearth {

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
  queue_ = {};
  nextFrame_.clear();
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
  Push(Entry{now_ + seconds, nextSeq_++, seqs_[root.slot].order, frame_, root.slot, root.generation, false, resume});
}

void Scheduler::Push(const Entry& e) {
  // Due already (a zero wait, a step per frame): certainly due at the next
  // frame, so it skips the priority queue.
  if (e.due <= now_)
    nextFrame_.push_back(e);
  else
    queue_.push(e);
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
  if (!(seconds > 0.0)) seconds = 0.0;
  Push(Entry{now_ + seconds, nextSeq_++, c.order, frame_, slot, c.generation, true, {}});
}

void Scheduler::CancelCalls(const Component& component, std::string_view op) {
  for (uint32_t i = 1; i < calls_.size(); ++i) {
    CallSlot& c = calls_[i];
    if (c.live && c.component == component.GetHandle() && (op.empty() || c.op->name == op)) {
      c.live = false;
      ++c.generation;
      freeCalls_.push_back(i);
    }
  }
}

bool Scheduler::HasCall(const Component& component, std::string_view op) const {
  for (uint32_t i = 1; i < calls_.size(); ++i) {
    const CallSlot& c = calls_[i];
    if (c.live && c.component == component.GetHandle() && (op.empty() || c.op->name == op))
      return true;
  }
  return false;
}

bool Scheduler::EntryLive(const Entry& e) const {
  if (e.isCall) return calls_[e.slot].live && calls_[e.slot].generation == e.generation;
  const SeqSlot& s = seqs_[e.slot];
  return s.live && s.generation == e.generation && !s.stopRequested;
}

void Scheduler::RunDue() {
  batch_.clear();
  deferred_.clear();
  // Entries scheduled in an earlier frame that were due at once.
  size_t kept = 0;
  for (const Entry& e : nextFrame_) {
    if (!EntryLive(e)) continue;
    if (e.frame >= frame_)
      nextFrame_[kept++] = e;  // scheduled this frame: next time
    else
      batch_.push_back(e);
  }
  nextFrame_.resize(kept);
  while (!queue_.empty() && queue_.top().due <= now_) {
    const Entry& top = queue_.top();
    if (!EntryLive(top)) {
      queue_.pop();
      continue;
    }
    // Scheduled earlier in this same frame: never resumes in the frame it began.
    if (top.frame >= frame_)
      deferred_.push_back(top);
    else
      batch_.push_back(top);
    queue_.pop();
  }
  for (const Entry& e : deferred_) queue_.push(e);
  // Entries due together usually come out of the queue already in start order.
  auto byOrder = [](const Entry& a, const Entry& b) { return a.order < b.order; };
  if (!std::is_sorted(batch_.begin(), batch_.end(), byOrder)) std::stable_sort(batch_.begin(), batch_.end(), byOrder);
  Engine& engine = Engine::Get();
  // Work on a copy: resuming can schedule more entries (they wait for the next frame).
  std::vector<Entry> due;
  due.swap(batch_);
  for (const Entry& e : due) {
    if (!EntryLive(e)) continue;  // stopped by something that ran earlier in this pass
    if (e.isCall) {
      CallSlot& c = calls_[e.slot];
      Handle target = c.component;
      const OpInfo* op = c.op;
      c.live = false;
      ++c.generation;
      freeCalls_.push_back(e.slot);
      if (Component* comp = engine.ResolveComponent(target))
        engine.RunCallback(comp, [comp, op] { op->call(*comp, 0); });
    } else {
      Component* owner = engine.ResolveComponent(seqs_[e.slot].owner);
      uint32_t slot = e.slot;
      std::coroutine_handle<> handle = e.resume;
      engine.RunCallback(owner, [this, slot, handle] { Resume(slot, handle); });
    }
  }
  due.clear();
  batch_.swap(due);
}

}  // namespace hearth
