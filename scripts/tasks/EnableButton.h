// EnableButton: a flag set in the scene; nothing reads it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class EnableButton : public Component {
 public:
  bool enable = false;

  static void Register(TypeBuilder<EnableButton>& t);
};

}  // namespace hearth
