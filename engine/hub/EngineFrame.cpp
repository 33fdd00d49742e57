// The frame: input, starts, fixed steps with physics and triggers, update,
// sequences, the systems' updates, late update, draw and the end of the
// frame, in that order; clicks delivered to buttons.
//
// May use: engine/core, engine/services (the ads), engine/ui (buttons).
#include "engine/hub/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/services/AdNetworks.h"
#include "engine/ui/UiRaycast.h"
#include "engine/ui/Widgets.h"
#include "engine/input/KeyBindings.h"

namespace hearth {

// [SECTION] The frame

void Engine::RunStarts() {
  // Index loop: a Start may add components (they are appended and wait for the next frame).
  // Components that wait (disabled, or on inactive objects) cost a flag each.
  size_t count = pendingStart_.size();
  bool any = false;
  for (size_t i = 0; i < count; ++i) {
    const FrameEntry e = pendingStart_[i];
    if (!(runnable_[e.slot] & kReady)) continue;
    Component* c = e.component;
    if (c->started_) continue;
    c->started_ = true;
    RefreshRunnable(*c);
    any = true;
    RunCallback(c, [c] { c->Start(); });
  }
  if (any)
    std::erase_if(pendingStart_, [](const FrameEntry& e) {
      return e.component->destroyed_ || e.component->started_;
    });
}

template <void (Component::*Hook)()>
void Engine::RunList(std::vector<FrameEntry>& list) {
  // New components appended during the pass start next frame, so the size is
  // fixed here; a callback may add components, so the vectors are indexed anew
  // at every step. The flags say who runs; only those components are touched,
  // and the next ones are fetched while this one runs.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    const FrameEntry e = list[i];
    if (!(runnable_[e.slot] & kRun)) continue;
    Component* c = e.component;
    RunCallback(c, [c] { (c->*Hook)(); });
  }
}

void Engine::RunFixedSteps() {
  const double step = GameClock::kFixedStep;
  // The small tolerance keeps float frame times (1/60 s) from losing a step to rounding.
  while (clock_.fixedTime + step <= clock_.time + 1e-9) {
    clock_.fixedTime += step;
    clock_.inFixedStep = true;
    RunList<&Component::FixedUpdate>(fixedList_);
    for (auto& s : systems_) s->FixedStep(GameClock::kFixedStep);
    for (auto& s : systems_) s->ReportContacts();
    clock_.inFixedStep = false;
  }
}

void Engine::RunFrame(float realDeltaSeconds) {
  inFrame_ = true;
  if (!(realDeltaSeconds >= 0.0f)) realDeltaSeconds = 0.0f;
  clock_.frame += 1;
  clock_.unscaledDeltaTime = realDeltaSeconds;
  clock_.deltaTime = realDeltaSeconds * clock_.timeScale;
  clock_.time += clock_.deltaTime;
  clock_.realTime += realDeltaSeconds;
  trace_.SetStamp(clock_.frame, clock_.time, clock_.realTime);
  scheduler_.SetNow(clock_.time, clock_.frame);

  // 1. Input: ad network events raised since the last frame arrive first; the front end fills the state, then it is latched for the whole
  //    frame; UI clicks are delivered here so their effects are seen by Update.
  ads_->Advance(clock_.realTime);
  input_.SetKeyMap(ReadKeyMap(settings_));  // the player's keys, as changed last frame
  if (hooks_.fillInput) hooks_.fillInput(input_);
  input_.Latch();
  for (const InputState::QueuedClick& click : input_.TakeClicks())
    DeliverClick(click.path, click.hitTested);
  if (watches_.Any()) watches_.Check(*this, "input");

  // 2. Starts: components enabled on active objects get Start before their first Update.
  RunStarts();
  if (!keptPlaces_.empty()) RestoreKeptPlaces();  // after a reload: the new scene has set itself up
  if (watches_.Any()) watches_.Check(*this, "starts");

  // 3. Physics: fixed steps of game time (none at time scale 0), each
  //    FixedUpdate, simulation, then trigger reports.
  RunFixedSteps();
  if (watches_.Any()) watches_.Check(*this, "physics");

  // 4. Update.
  RunList<&Component::Update>(updateList_);
  if (watches_.Any()) watches_.Check(*this, "update");

  // 5. Sequences and delayed calls that are due, in the order they were started or scheduled.
  scheduler_.RunDue();
  if (watches_.Any()) watches_.Check(*this, "sequences");

  // 6. Engine updates: navigation agents move, animation advances, root motion moves its character.
  for (auto& s : systems_) s->EngineUpdate(clock_.deltaTime);
  if (watches_.Any()) watches_.Check(*this, "engine");

  // 7. LateUpdate: cameras follow what moved above.
  RunList<&Component::LateUpdate>(lateList_);
  if (watches_.Any()) watches_.Check(*this, "late_update");

  // 8. Draw (desktop only), before anything is removed.
  if (hooks_.draw) hooks_.draw();

  // 9. End of frame: removals, a requested scene load, the settings write.
  EndOfFrame();
  if (watches_.Any()) watches_.Check(*this, "end_of_frame");
  inFrame_ = false;
}

void Engine::EndOfFrame() {
  FlushDestroyed();
  CompactLists();
  CarryOutSceneLoad();
  if (settings_.IsDirty()) settings_.Flush();
}

void Engine::SetTimeScale(float scale) {
  if (!(scale >= 0.0f)) scale = 0.0f;
  if (scale == clock_.timeScale) return;
  clock_.timeScale = scale;
  trace_.Emit("time_scale", {{"scale", scale}});
}

void Engine::DispatchTrigger(TriggerPhase phase, GameObject& a, GameObject& b) {
  auto deliver = [this, phase](GameObject& self, GameObject& other) {
    // A callback may add components to `self`: the ones there now are told.
    // Most objects hold a few, kept on the stack (a report a step each).
    constexpr size_t kOnStack = 8;
    Component* few[kOnStack];
    std::vector<Component*> many;
    const size_t count = self.components_.size();
    Component** list = few;
    if (count > kOnStack) {
      many.resize(count);
      list = many.data();
    }
    for (size_t i = 0; i < count; ++i) list[i] = self.components_[i].get();
    Handle otherHandle = other.handle_;
    for (size_t i = 0; i < count; ++i) {
      Component* c = list[i];
      if (c->destroyed_) continue;
      // The other object may have been destroyed at once by an earlier callback? No:
      // destroy waits for the end of the frame, so `other` stays valid here.
      if (!ResolveObject(otherHandle)) return;
      RunCallback(c, [c, phase, &other] {
        switch (phase) {
          case TriggerPhase::TriggerPhase_Enter:
            c->OnTriggerEnter(other);
            break;
          case TriggerPhase::TriggerPhase_Stay:
            c->OnTriggerStay(other);
            break;
          case TriggerPhase::TriggerPhase_Exit:
            c->OnTriggerExit(other);
            break;
        }
      });
    }
  };
  if (phase != TriggerPhase::TriggerPhase_Stay) {
    const char* kind = phase == TriggerPhase::TriggerPhase_Enter ? "trigger_enter" : "trigger_exit";
    trace_.Emit(kind, {{"a", a.GetPath()}, {"b", b.GetPath()}});
  }
  deliver(a, b);
  deliver(b, a);
}

bool Engine::DeliverClick(std::string_view path, bool hitTested) {
  GameObject* o = Find(path);
  Button* button = o ? o->GetComponent<Button>() : nullptr;
  bool responds = button && button->RespondsToClicks();
  // A click by path lands where a tap on the button would: refused when a
  // panel or another widget is drawn over it there.
  std::string coveredBy;
  if (responds && !hitTested) {
    const std::vector<UiTarget> targets = CollectUiTargets({active_.get(), persistent_.get()},
                                                           {kReferenceWidth, kReferenceHeight});
    if (const UiTarget* cover = FindCoveringTarget(targets, *button)) {
      responds = false;
      if (GameObject* top = ResolveObject(cover->object)) coveredBy = top->GetPath();
    }
  }
  if (coveredBy.empty())
    trace_.Emit("click", {{"path", path}, {"delivered", responds}});
  else
    trace_.Emit("click", {{"path", path}, {"delivered", false}, {"covered_by", coveredBy}});
  if (!o) {
    LogWarning("click on " + std::string(path) + ": no such object");
    return false;
  }
  if (!button) {
    LogWarning("click on " + std::string(path) + ": the object has no Button");
    return false;
  }
  if (!responds) return false;
  button->Click();
  return true;
}

}  // namespace hearth
