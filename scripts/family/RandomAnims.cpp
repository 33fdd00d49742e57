/*
 * Cycles an Animator through named states, hiding each change behind an image, by a chain of
 * sequences and delayed calls. Start plays an entry and schedules ImageFade, which starts FadeIn;
 * FadeIn advances val under the opaque image and starts FadeOut, which schedules ImageFade again.
 * Each link starts the next only when its own work is done, so the chain begun by Start never
 * overlaps itself.
 */
#include "scripts/family/RandomAnims.h"

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "engine/ui/Widgets.h"

namespace hearth {

namespace {

// 40 steps of 0.025 already make 1.0; the 41st brings the sum to 1.025, so rounding cannot leave a
// fade short of its end.
constexpr int kFadeSteps = 41;
constexpr float kFadeStep = 0.025f;
// Shorter than a frame: each step of a fade takes one frame.
constexpr double kStepWait = 0.005;
constexpr double kShowSeconds = 4.0;

}  // namespace

void RandomAnims::Register(TypeBuilder<RandomAnims>& t) {
  t.Field("f_Image", &RandomAnims::f_Image)
      .Needed("CanvasGroup")
      .Field("anims", &RandomAnims::anims)
      .Field("val", &RandomAnims::val)
      .Op("ImageFade", &RandomAnims::ImageFade);
}

void RandomAnims::Start() {
  if (static_cast<int>(anims.size()) < kCycle)
    faults_.ContentError(*this, "RandomAnims.anims has " + std::to_string(anims.size()) +
                                    " entries, fewer than " + std::to_string(kCycle) +
                                    ": the missing ones are not shown");
  // The upper bound is excluded: this yields 0, 1 or 2, and entries 3 to 5 come up only through
  // cycling.
  val = Random::Range(0, 3);
  PlayShown();
  Invoke("ImageFade", kShowSeconds);
}

void RandomAnims::ImageFade() {
  StartSequence(FadeIn());
}

void RandomAnims::PlayShown() {
  // val still passes through missing entries. With four entries, values 4 and 5 return here, and
  // entry 3's state is not replaced while the fades go on.
  if (val < 0 || val >= static_cast<int>(anims.size())) return;  // reported at start
  Animator* animator = GetComponent<Animator>();
  if (!animator) animator = GetGameObject().GetComponentInChildren<Animator>(true);
  if (!animator) {
    faults_.ContentError(*this, "RandomAnims needs an Animator on its object");
    return;
  }
  animator->Play(anims[static_cast<size_t>(val)].name);
}

CanvasGroup* RandomAnims::FadeGroup() {
  Image* image = f_Image.Get();
  CanvasGroup* group = image ? image->GetComponent<CanvasGroup>() : nullptr;
  if (!group)
    faults_.ContentError(*this, image ? "RandomAnims.f_Image has no CanvasGroup"
                                      : "RandomAnims.f_Image is not assigned");
  return group;
}

// Shows the fade image at alpha `from` and steps it 41 times, one step a frame;
// the group's clamp makes the last step end at 0 or 1.
Sequence RandomAnims::Fade(float from, float step) {
  if (CanvasGroup* group = FadeGroup()) {
    group->GetGameObject().SetActive(true);
    group->SetAlpha(from);
  }
  for (int i = 0; i < kFadeSteps; ++i) {
    // The group is looked up anew on each step because the image can change during a wait. Without
    // one the loop still makes its 41 waits, so the cycle goes on.
    if (CanvasGroup* group = FadeGroup()) group->SetAlpha(group->GetAlpha() + step);
    co_await Wait(kStepWait);
  }
}

Sequence RandomAnims::FadeIn() {
  co_await Fade(0.0f, kFadeStep);
  // Has to stay after the awaited fade: any earlier, the change of animation would show through
  // the half-transparent image.
  val = val < kCycle - 1 ? val + 1 : 0;
  PlayShown();
  StartSequence(FadeOut());
}

Sequence RandomAnims::FadeOut() {
  co_await Fade(1.0f, -kFadeStep);
  if (Image* image = f_Image.Get()) image->GetGameObject().SetActive(false);
  Invoke("ImageFade", kShowSeconds);
}

}  // namespace hearth
