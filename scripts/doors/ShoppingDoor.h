// ShoppingDoor: the shop's automatic door. It stands open while the
// controlled member or a non-player member is inside its trigger volume, and
// closes when one of them leaves (the next stay report of another visitor
// opens it again a physics step later).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "scripts/level/ContentGuards.h"

namespace hearth {

class ShoppingDoor : public Component {
 public:
  Ref<GameObject> Door;  // the leaf; its Animator has the bool "OpenDoor", true = open

  static void Register(TypeBuilder<ShoppingDoor>& t);
  void OnTriggerStay(GameObject& other) override;
  void OnTriggerExit(GameObject& other) override;

 private:
  void SetOpen(bool open);
  ReportOnce reports_;
};

}  // namespace hearth
