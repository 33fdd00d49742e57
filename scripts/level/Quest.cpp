/*
 * Registers the per-level objective texts as a field for content to fill.
 */
#include "scripts/level/Quest.h"

namespace hearth {

void Quest::Register(TypeBuilder<Quest>& t) {
  t.Field("LevelStatements", &Quest::LevelStatements).PerLevel().PlayerText();
}

}  // namespace hearth
