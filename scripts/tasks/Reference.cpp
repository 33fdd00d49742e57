/*
 * Registers the type's one field and defines no lifecycle callbacks.
 */
#include "scripts/tasks/Reference.h"

#include "scripts/level/GameManager.h"

namespace hearth {

void Reference::Register(TypeBuilder<Reference>& t) {
  t.Field("GM", &Reference::GM);
}

}  // namespace hearth
