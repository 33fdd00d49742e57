/*
 * Types a text by appending one whole UTF-8 character per interval, and plays the click that goes
 * with it.
 */
#include "scripts/dialogue/TypeWriter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/services/Application.h"
#include "engine/ui/Widgets.h"

namespace hearth {

namespace {
// Bytes of the UTF-8 character that starts at byte `i` (1 for a stray byte).
size_t CharacterLength(const std::string& text, size_t i) {
  auto lead = static_cast<unsigned char>(text[i]);
  // The lead byte gives the length: 0xC3 means 2, 0xE2 means 3, 0xF0 means 4.
  size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // A sequence cut short by the end of the text counts as single bytes, so the caller still
  // advances.
  return i + n <= text.size() ? n : 1;
}
}  // namespace

Sequence TypeText(Ref<Text> target, std::string text, float interval,
                  std::function<void()> perCharacter) {
  for (size_t i = 0; i < text.size();) {
    size_t n = CharacterLength(text, i);
    // Looked up for each character, since the target may disappear during a wait; clicks and waits
    // then continue.
    if (Text* t = target.Get()) t->SetText(t->GetText() + text.substr(i, n));
    perCharacter();
    i += n;
    co_await Wait(interval);
  }
}

void PlayKeyClick(Component& owner, const SoundClip& clip, bool& reported) {
  if (AudioSource* audio = owner.GetComponent<AudioSource>()) {
    audio->PlayOneShot(clip, 0.8f);
  } else if (!reported) {
    Debug::ContentError(owner.GetGameObject().GetPath() + " has no AudioSource for its click");
    reported = true;
  }
}

}  // namespace hearth
