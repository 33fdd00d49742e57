// The one scheduler for sequence waits and delayed calls. Everything due
// resumes at one point of the frame (step 5), in the order in which the
// sequences were started or the calls scheduled; anything scheduled during
// that pass, or earlier in the same frame, waits for a later frame.
//
// Where a wait is kept:
// - a zero wait (or one already over) goes on the next-frame list: at the
//   next frame it resumes with no test of the clock;
// - a wait that ends within one more frame of the current length goes on the
//   soon list, which the next frame takes whole (a wait that is not due after
//   all, because the frame was shorter, moves on to the queue);
// - longer waits go on a wheel of buckets of 1/64 s of game time, covering
//   the next 8 s: a frame takes the buckets it has passed whole and looks
//   into the one the clock stands in; waits further off sit in a 4-ary heap
//   by due time and move onto the wheel as it comes near them.
// Entries are small (order, slot, generation, coroutine) and resume where
// they lie; lists of one frame are swapped, never copied, unless waits of
// several kinds fall due together and are merged by order.
#pragma once

#include "engine/core/Coroutine.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace hearth {

class Component;
class GameObject;
struct OpInfo;

class Scheduler {
 public:
  ~Scheduler();

  // [SECTION] Sequences
  // Runs `sequence` up to its first wait on behalf of `owner`.
  SequenceId Start(Component& owner, Sequence sequence, uint64_t frame);
  bool IsRunning(SequenceId id) const;
  void Stop(SequenceId id);
  // Every sequence started by a component of `object` (deactivation, destroy).
  void StopAllOf(GameObject& object);
  // Every sequence started by `component`.
  void StopAllOf(const Component& component);
  size_t GetRunningCount() const { return running_; }

  // Called by Wait: resume `resume` (part of the sequence `root`) after `seconds`.
  void ScheduleWait(SequenceId root, std::coroutine_handle<> resume, double seconds);

  // [SECTION] Delayed calls
  void ScheduleCall(Component& component, const OpInfo& op, double seconds);
  void CancelCalls(const Component& component, std::string_view op = {});
  bool HasCall(const Component& component, std::string_view op) const;

  // [SECTION] The frame
  // Frame start: the clock, and the lists scheduled last frame become due.
  void SetNow(double clock, uint64_t frame);
  // Frame step 5.
  void RunDue();
  size_t GetQueuedCount() const {
    return heap_.size() + wheelCount_ + nextFrame_.size() + ready_.size() + soonNext_.size() +
           soon_.size();
  }
  // Ends every sequence (engine shut-down).
  void Clear();

 private:
  struct SeqSlot {
    Sequence::CoHandle root;
    uint32_t generation = 1;
    Handle owner;                // the component that started it
    Component* ownerComponent = nullptr;  // the same, while the sequence is live
    uint64_t order = 0;
    bool live = false;
    int running = 0;  // resumes in progress (a sequence can start from inside another)
    bool stopRequested = false;
  };
  struct CallSlot {
    Handle component;
    const OpInfo* op = nullptr;
    uint32_t generation = 1;
    uint64_t order = 0;
    bool live = false;
    // The live calls of one component slot, linked (0 ends the list).
    uint32_t prev = 0, next = 0;
  };
  // A resumption: a sequence (resume set) or a delayed call (resume null).
  struct Due {
    uint64_t order;  // resume order within a frame
    uint32_t slot;
    uint32_t generation;
    void* resume;  // coroutine frame address
  };
  struct Timed {
    double due;
    Due entry;
  };

  void Push(double due, uint64_t order, uint32_t slot, uint32_t generation, void* resume);
  // A wait that is not due at the next frame: onto the wheel, or the heap beyond it.
  void PushLater(const Timed& timed);
  // Frame step 5's harvest of the wheel and the heap into dueTimed_.
  void TakeDueTimed();
  void Resume(uint32_t slot, std::coroutine_handle<> handle);
  void Finish(uint32_t slot);
  bool Live(const Due& e) const {
    if (!e.resume) return calls_[e.slot].live && calls_[e.slot].generation == e.generation;
    const SeqSlot& s = seqs_[e.slot];
    return s.live && s.generation == e.generation && !s.stopRequested;
  }
  void RunEntries(const std::vector<Due>& entries);
  // Ends a live call: off its component's list, the slot free for reuse.
  void ReleaseCall(uint32_t slot);

  std::vector<SeqSlot> seqs_{1};  // slot 0 is "none"
  std::vector<uint32_t> freeSeqs_;
  std::vector<CallSlot> calls_{1};
  std::vector<uint32_t> freeCalls_;
  // By component slot index: its first live call (0: none), so cancelling
  // a component's calls never scans the others.
  std::vector<uint32_t> callsOf_;
  static constexpr double kSlotsPerSecond = 64.0;
  static constexpr uint64_t kWheelSlots = 512;  // a power of two
  // Bucket b holds the waits whose slot (due time in slots, rounded down) is
  // the one of [cursor_, cursor_ + kWheelSlots) that is b modulo the size.
  std::vector<Timed> wheel_[kWheelSlots];
  uint64_t cursor_ = 0;  // the slot the clock stood in at the last pass
  size_t wheelCount_ = 0;
  std::vector<Timed> heap_;       // 4-ary min-heap by (due, order): beyond the wheel
  std::vector<Due> nextFrame_;    // zero waits scheduled this frame
  std::vector<Due> ready_;        // zero waits of earlier frames: resume now
  std::vector<Timed> soonNext_;   // short waits scheduled this frame
  std::vector<Timed> soon_;       // short waits of earlier frames: due now, or moved to the heap
  std::vector<Due> dueTimed_;     // scratch: timed waits due this frame
  std::vector<Due> batch_;        // scratch: several kinds merged
  std::vector<Due> sortScratch_;  // scratch: sorting by order
  double now_ = 0.0;
  double horizon_ = 0.0;  // the clock one more frame of the current length ahead
  uint64_t frame_ = 0;
  uint64_t nextOrder_ = 1;
  size_t running_ = 0;
};

}  // namespace hearth
