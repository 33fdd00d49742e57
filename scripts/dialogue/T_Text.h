// T_Text: a typewriter. When its object starts it appends Statement to MyText
// one character every 0.06 s of game time, with a key click each.
#pragma once

#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class Text;

class T_Text : public Component {
 public:
  std::string Statement;
  Ref<Text> MyText;
  SoundClip clip;  // played through the AudioSource on this object

  static void Register(TypeBuilder<T_Text>& t);
  void Start() override;

  void ButtonClick();

 private:
  Sequence StartText();
  bool reportedNoAudio_ = false;
};

}  // namespace hearth
