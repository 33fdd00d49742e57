// Typing a text into a UI text one character at a time, for the level
// instructions and the tutorial's typewriter texts.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace hearth {

class Component;
class Text;

// Appends `text` to what `target` holds, one character at a time: each is
// appended, then `perCharacter` runs (the key click), then `interval` seconds
// of game time pass. A character is a whole UTF-8 sequence, never half of one.
// An empty `target` is skipped silently (the caller reports it).
Sequence TypeText(Ref<Text> target, std::string text, float interval,
                  std::function<void()> perCharacter);

// The key click: `clip` once at volume 0.8 through the AudioSource on the
// object of `owner`. Without one it is reported once (`reported` remembers),
// since a typed text clicks for every character.
void PlayKeyClick(Component& owner, const SoundClip& clip, bool& reported);

}  // namespace hearth
