// PickTray: picks a tray up or puts it down. The controlled member entering
// the zone takes the carrying pose ("tray"); after DelayTime a put-down zone
// ends the pose, the next objective shows, the zone's objects are switched
// and the zone removes itself.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "scripts/level/ContentGuards.h"

namespace hearth {

class PickTray : public Component {
 public:
  Ref<GameObject> Next;  // the next objective, activated when the delay ends
  std::vector<Ref<GameObject>> EnableObjects;
  std::vector<Ref<GameObject>> DisableObjects;
  float DelayTime = 0.0f;
  bool DropTray = false;      // the zone puts the tray down
  Ref<GameObject> Character;  // the character that entered

  static void Register(TypeBuilder<PickTray>& t);
  void OnTriggerEnter(GameObject& other) override;

  void Enables();
  void Disables();
  void EnableDisables();

 private:
  ReportOnce faults_;
};

}  // namespace hearth
