// NextDestination: a waypoint on a walking character's way. When the
// character with exactly the object name `name` walks in, its walker is sent
// on to NextTarget. It stays, and reacts again each time.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "scripts/level/ContentGuards.h"

namespace hearth {

class NextDestination : public Component {
 public:
  std::string name;            // the walking character's object name (exact)
  Ref<GameObject> NextTarget;  // where it walks next

  static void Register(TypeBuilder<NextDestination>& t);
  void OnTriggerEnter(GameObject& other) override;

 private:
  ReportOnce faults_;
};

}  // namespace hearth
