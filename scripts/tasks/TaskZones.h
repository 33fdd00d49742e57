// Helpers the task zones share: switching their own trigger volume off, and
// braking or releasing a car through its rigid body's drag. Faults in the
// content are reported (Debug::ContentError) and the step is skipped.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/services/Application.h"

namespace hearth {

// Switches off every trigger volume on `zone` (its solid colliders stay).
inline void SwitchOffTriggers(GameObject& zone) {
  for (Collider* c : zone.GetComponents<Collider>())
    if (c->isTrigger) c->SetEnabled(false);
}

// The rigid body of `object`, or nullptr (reported) when it has none.
inline Rigidbody* BodyOf(GameObject* object, std::string_view what) {
  if (!object) return nullptr;
  if (Rigidbody* body = object->GetComponent<Rigidbody>()) return body;
  Debug::ContentError(std::string(what) + " " + object->GetPath() + " has no Rigidbody");
  return nullptr;
}

// Drag 5 or 6 holds a car; 0.05 lets it roll.
inline void SetDragOf(GameObject* object, float drag, std::string_view what) {
  if (Rigidbody* body = BodyOf(object, what)) body->SetDrag(drag);
}

}  // namespace hearth
