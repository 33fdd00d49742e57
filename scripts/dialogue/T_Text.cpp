/*
 * Types Statement into MyText from a sequence begun in Start, with ButtonClick as the sound for
 * each character.
 */
#include "scripts/dialogue/T_Text.h"

#include "engine/hub/Engine.h"
#include "engine/ui/Widgets.h"
#include "scripts/dialogue/TypeWriter.h"
#include "scripts/level/ContentGuards.h"

namespace hearth {

void T_Text::Register(TypeBuilder<T_Text>& t) {
  t.Field("Statement", &T_Text::Statement)
      .PlayerText()
      .Field("MyText", &T_Text::MyText)
      .Field("clip", &T_Text::clip)
      .Op("ButtonClick", &T_Text::ButtonClick);
}

void T_Text::Start() {
  StartSequence(StartText());
}

void T_Text::ButtonClick() {
  PlayKeyClick(*this, clip, reportedNoAudio_);
}

// Appends to what MyText already holds: the text is not cleared first.
Sequence T_Text::StartText() {
  // TypeText skips an empty target silently, so a missing MyText is reported here, but not when
  // there is nothing to type.
  if (!Statement.empty() && !Assigned(MyText, "T_Text.MyText")) co_return;
  co_await TypeText(MyText, Statement, 0.06f, [this] { ButtonClick(); });
}

}  // namespace hearth
