// RandomAnims: a character that shows one animation after another, each for
// 4 seconds, hiding every change behind a fade of a full-screen image (41
// steps in, the change, 41 steps out). The first is one of entries 0 to 2 at
// random; then the shown entry runs 1, 2, 3, 4, 5, 0, 1, ... from it.
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "scripts/level/ContentGuards.h"

namespace hearth {

class CanvasGroup;
class Image;

class RandomAnims : public Component {
 public:
  Ref<Image> f_Image;           // full-screen; its object carries the CanvasGroup that fades
  std::vector<AnimClip> anims;  // at least six; each names a state of this object's Animator
  int val = 0;                  // the entry shown now

  static constexpr int kCycle = 6;  // entries 0 to 5 are shown

  static void Register(TypeBuilder<RandomAnims>& t);
  void Start() override;

  // Starts one fade cycle; reached through this component's delayed calls.
  void ImageFade();

 private:
  void PlayShown();
  CanvasGroup* FadeGroup();
  Sequence Fade(float from, float step);
  Sequence FadeIn();
  Sequence FadeOut();

  ReportOnce faults_;
};

}  // namespace hearth
