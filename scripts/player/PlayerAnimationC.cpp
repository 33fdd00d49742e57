/*
 * Picks an animation anew on each unpaused Update: it clears the last choice, reads the forward
 * axis, checks that the character mover touches ground, and then sets state machine flags or
 * cross-fades a clip. b_Animator decides which of the two systems is used throughout. Start must
 * fill in the default objects before the playback speed is applied or a frame is handled.
 */
#include "scripts/player/PlayerAnimationC.h"

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/services/Application.h"
#include "scripts/player/PlayerInputControllerC.h"

namespace hearth {

void PlayerAnimationC::Register(TypeBuilder<PlayerAnimationC>& t) {
  t.Field("b_Animator", &PlayerAnimationC::b_Animator)
      .Field("runMaxAnimationSpeed", &PlayerAnimationC::runMaxAnimationSpeed)
      .Field("backMaxAnimationSpeed", &PlayerAnimationC::backMaxAnimationSpeed)
      .Field("sprintAnimationSpeed", &PlayerAnimationC::sprintAnimationSpeed)
      .Field("mainModel", &PlayerAnimationC::mainModel)
      .Field("idle", &PlayerAnimationC::idle)
      .Field("walk", &PlayerAnimationC::walk)
      .Field("run", &PlayerAnimationC::run)
      .Field("jump", &PlayerAnimationC::jump)
      .Field("attack", &PlayerAnimationC::attack)
      .Field("die", &PlayerAnimationC::die)
      .Op("AnimationSpeedSet", &PlayerAnimationC::AnimationSpeedSet)
      .Op("AnimPlay", &PlayerAnimationC::AnimPlay);
}

void PlayerAnimationC::Start() {
  // player is not a registered field, so it falls back to this component's own object here.
  // mainModel falls back only when content leaves it empty, and must do so before
  // AnimationSpeedSet, which returns early without a model.
  if (!player) player = Ref<GameObject>(GetGameObject());
  if (!mainModel) mainModel = Ref<GameObject>(GetGameObject());
  AnimationSpeedSet();
}

void PlayerAnimationC::AnimationSpeedSet() {
  GameObject* model = mainModel.Get();
  if (!model) return;
  // On the state machine the speed applies to the whole Animator; on clips it applies to the run
  // clip alone, leaving walk and idle at their own speeds.
  if (b_Animator) {
    if (Animator* a = model->GetComponent<Animator>()) a->SetSpeed(runMaxAnimationSpeed);
  } else if (Animation* a = model->GetComponent<Animation>()) {
    a->SetSpeed(run.name, runMaxAnimationSpeed);
  }
}

void PlayerAnimationC::AnimPlay() {
  Debug::Log("kjas");
  if (GameObject* model = mainModel.Get())
    if (Animation* a = model->GetComponent<Animation>()) a->Play(die.name);
}

void PlayerAnimationC::Update() {
  // Paused (instructions, pause panel): the animation stays as it is.
  if (Time::GetTimeScale() == 0.0f) return;
  GameObject* model = mainModel.Get();
  Animator* animator = model && b_Animator ? model->GetComponent<Animator>() : nullptr;
  Animation* clips = model && !b_Animator ? model->GetComponent<Animation>() : nullptr;
  GameObject* feet = player.Get();
  CharacterController* cc = feet ? feet->GetComponent<CharacterController>() : nullptr;
  // Only the system chosen by b_Animator has to be present. reported_ is not cleared again, so the
  // message appears once per component, not every frame.
  if ((b_Animator ? animator == nullptr : clips == nullptr) || !cc) {
    if (!reported_)
      Debug::ContentError(std::string("PlayerAnimationC needs ") +
                          (b_Animator ? "an Animator" : "an Animation") +
                          " on mainModel and a CharacterController on its player");
    reported_ = true;
    return;
  }
  // Clearing first matters because the idle branch below leaves walk and run alone: without it, a
  // walk flag set last frame would stay true after the axis returns to 0. For clips, this run
  // cross-fade is replaced later in the same Update when the member is on the ground.
  if (animator) {
    animator->SetBool("run", false);
    animator->SetBool("walk", false);
  } else {
    clips->CrossFade(run.name);
  }
  float v = Input::GetAxis("Vertical");
  moveVertical = v;
  // In the air nothing more is chosen: no walk or run on the state machine, the run clip on clips.
  if ((cc->GetCollisionFlags() & CollisionFlags_Below) == 0) return;
  // A member without the input component counts as not sprinting, so a full forward axis makes it
  // walk.
  const PlayerInputControllerC* input = GetComponent<PlayerInputControllerC>();
  bool sprinting = input && input->sprint;
  // On the state machine, an axis of 0.5 walks, 1.0 runs with sprint and walks without it, -0.5
  // walks, and 0 goes idle.
  if (animator) {
    if (v > 0.01f && v < 0.9f) {
      animator->SetBool("walk", true);
    } else if (v > 0.9f && sprinting) {
      animator->SetBool("run", true);
      animator->SetBool("walk", false);
    } else if (v > 0.9f) {
      animator->SetBool("walk", true);
    } else if (v < -0.01f) {
      animator->SetBool("walk", true);
    } else {
      // Nothing sets "idle" back: the state machine gives walk and run priority over it.
      animator->SetBool("idle", true);
    }
  } else {
    if (v > 0.01f && v < 0.9f)
      clips->CrossFade(walk.name);
    else if (v > 0.9f && sprinting)
      clips->CrossFade(run.name);
    else if (v > 0.9f)
      clips->CrossFade(walk.name);
    else
      clips->CrossFade(idle.name);
  }
}

}  // namespace hearth
