// The one scheduler for sequence waits and delayed calls. Due times sit in a
// priority queue, so a frame in which nothing is due costs one comparison.
// Everything due resumes at one point of the frame (step 5), in the order in
// which the sequences were started or the calls scheduled; anything scheduled
// during that pass, or earlier in the same frame, waits for a later frame.
#pragma once

#include <coroutine>
#include <cstdint>
#include <queue>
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
  void SetNow(double clock, uint64_t frame) {
    now_ = clock;
    frame_ = frame;
  }
  // Frame step 5.
  void RunDue();
  size_t GetQueuedCount() const { return queue_.size() + nextFrame_.size(); }
  // Ends every sequence (engine shut-down).
  void Clear();

 private:
  struct SeqSlot {
    Sequence::CoHandle root;
    uint32_t generation = 1;
    Handle owner;  // the component that started it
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
  };
  struct Entry {
    double due;
    uint64_t seq;    // tie-break in the queue: first scheduled first
    uint64_t order;  // resume order within a frame
    uint64_t frame;  // frame in which it was scheduled: never resumed in that frame
    uint32_t slot;
    uint32_t generation;
    bool isCall;
    std::coroutine_handle<> resume;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
      return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
  };

  void Push(const Entry& e);
  void Resume(uint32_t slot, std::coroutine_handle<> handle);
  void Finish(uint32_t slot);
  bool EntryLive(const Entry& e) const;

  std::vector<SeqSlot> seqs_{1};  // slot 0 is "none"
  std::vector<uint32_t> freeSeqs_;
  std::vector<CallSlot> calls_{1};
  std::vector<uint32_t> freeCalls_;
  std::priority_queue<Entry, std::vector<Entry>, Later> queue_;
  std::vector<Entry> nextFrame_;  // due at the next frame whatever the clock does
  std::vector<Entry> batch_;
  std::vector<Entry> deferred_;
  double now_ = 0.0;
  uint64_t frame_ = 0;
  uint64_t nextSeq_ = 1;
  uint64_t nextOrder_ = 1;
  size_t running_ = 0;
};

}  // namespace hearth
