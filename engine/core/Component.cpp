#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace hearth {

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
  if (!owner_) {
    enabled_ = enabled;
    return;
  }
  Engine::Get().SetComponentEnabled(*this, enabled);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->IsActiveInHierarchy();
}

SequenceId Component::StartSequence(Sequence sequence) {
  Engine& engine = Engine::Get();
  if (!owner_ || !owner_->IsActiveInHierarchy()) {
    engine.LogWarning(std::string("a sequence of ") + GetTypeName() + " on " +
                      GetGameObject().GetPath() + " was not started: the object is inactive");
    return {};
  }
  return engine.GetScheduler().Start(*this, std::move(sequence), engine.GetClock().frame);
}

void Component::StopSequence(SequenceId id) {
  Engine::Get().GetScheduler().Stop(id);
}

void Component::StopAllSequences() {
  if (owner_) Engine::Get().GetScheduler().StopAllOf(*this);
}

void Component::Invoke(std::string_view operation, double seconds) {
  Engine& engine = Engine::Get();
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
  if (owner_) Engine::Get().GetScheduler().CancelCalls(*this);
}

void Component::CancelInvoke(std::string_view operation) {
  if (owner_) Engine::Get().GetScheduler().CancelCalls(*this, operation);
}

bool Component::IsInvoking(std::string_view operation) const {
  return owner_ && Engine::Get().GetScheduler().HasCall(*this, operation);
}

void Sequence::promise_type::unhandled_exception() {
  if (Engine* e = Engine::TryGet())
    e->ReportContentError("a sequence failed with an exception and ended");
}

namespace detail {
void ScheduleWait(SequenceId root, std::coroutine_handle<> resume, double seconds) {
  Engine::Get().GetScheduler().ScheduleWait(root, resume, seconds);
}
}  // namespace detail

}  // namespace hearth
