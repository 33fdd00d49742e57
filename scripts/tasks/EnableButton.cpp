/*
 * Exposes one boolean to the scene and adds no behaviour.
 */
#include "scripts/tasks/EnableButton.h"

namespace hearth {

void EnableButton::Register(TypeBuilder<EnableButton>& t) {
  t.Field("enable", &EnableButton::enable);
}

}  // namespace hearth
