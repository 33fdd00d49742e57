// Quest: the objective text of every level, on the controller's own object;
// the instructions type out the entry of the current level.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class Quest : public Component {
 public:
  std::vector<std::string> LevelStatements;  // per level

  static void Register(TypeBuilder<Quest>& t);
};

}  // namespace hearth
