#include "scripts/tasks/FootBall.h"

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Particles.h"
#include "engine/scenes/LevelChain.h"
#include "engine/ui/Widgets.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"

namespace hearth {

namespace {
// The kicks, in world axes (x right, y up, z forward); the pitch is laid out
// so the daughter stands ahead to the left and the son ahead to the right.
constexpr glm::vec3 kForward{0, 0, 800}, kBack{0, 0, -800};
constexpr glm::vec3 kLeft{-250, 0, 0}, kRight{250, 0, 0};
constexpr glm::vec3 kUp{0, 50, 0};
}  // namespace

void FootBall::Register(TypeBuilder<FootBall>& t) {
  t.Field("Daughter", &FootBall::Daughter)
      .Needed()
      .Field("Son", &FootBall::Son)
      .Needed()
      .Field("Player", &FootBall::Player)
      .Needed()
      .Field("kick", &FootBall::kick)
      .Field("GM", &FootBall::GM)
      .Field("Ins", &FootBall::Ins)
      .Field("count", &FootBall::count)
      .Field("myButtons", &FootBall::myButtons)
      .Field("Myparticle", &FootBall::Myparticle)
      .Needed()
      .Field("Left", &FootBall::Left)
      .Needed()
      .Field("Right", &FootBall::Right)
      .Needed()
      .Op("FatherToDaughter", &FootBall::FatherToDaughter)
      .Op("FatherToSon", &FootBall::FatherToSon)
      .OnReached([](FootBall&, LevelChain& chain) { chain.Wins("the football game (FootBall)"); });
}

void FootBall::Start() {
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
  SetActiveIfAssigned(Left, false, "FootBall.Left");
  SetActiveIfAssigned(Right, false, "FootBall.Right");
}

// [SECTION] Operations

// A pass needs the ball's rigid body: without it nothing is kicked, the plan
// is not checked and the count stays (reported once).
void FootBall::FatherToDaughter() {
  if (Ball()) StartSequence(FatherKickingDaughter());
}

void FootBall::FatherToSon() {
  if (Ball()) StartSequence(FatherKickingSon());
}

// [SECTION] Steps of a pass

Rigidbody* FootBall::Ball() {
  if (Rigidbody* body = GetComponent<Rigidbody>()) return body;
  if (!reportedNoBall_)
    Debug::ContentError(GetGameObject().GetPath() + " has no Rigidbody: there is no ball to pass");
  reportedNoBall_ = true;
  return nullptr;
}

void FootBall::SetButtons(bool interactable) {
  for (int i = 0; i < 2; ++i)
    if (auto* button = ComponentOn<Button>(ObjectAt(myButtons, i, "FootBall.myButtons"), "Button"))
      button->interactable = interactable;
}

void FootBall::Face(const Ref<GameObject>& target, const char* what) {
  if (GameObject* t = Assigned(target, what)) GetTransform().LookAt(t->GetTransform().GetPosition());
}

void FootBall::Kick() {
  if (auto* anim = ComponentOn<Animator>(Assigned(Player, "FootBall.Player"), "Animator"))
    anim->Play(kick.name);
}

// Three calls of add-force, in this order, as one kick.
void FootBall::Push(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  if (Rigidbody* body = Ball()) {
    body->AddForce(a);
    body->AddForce(b);
    body->AddForce(c);
  }
}

void FootBall::SetKinematic(bool kinematic) {
  if (Rigidbody* body = Ball()) body->SetKinematic(kinematic);
}

void FootBall::GoHome() {
  if (GameObject* home = Assigned(Myparticle, "FootBall.Myparticle"))
    GetTransform().SetPosition(home->GetTransform().GetPosition());
}

// [SECTION] Sequences

// The pass plays out even when its start decided the game.
Sequence FootBall::FatherKickingDaughter() {
  if (count == 5) {
    ParticleBurst::PlayCue(GetGameObject(), "win");  // the game won: confetti
    if (GameManager* gm = Assigned(GM, "FootBall.GM")) gm->LevelComplete();
  }
  co_await Pass(Daughter, "FootBall.Daughter", kLeft, kRight, true);
}

// Unlike the daughter pass it clears the hints, and the ball is not turned
// before its return.
Sequence FootBall::FatherKickingSon() {
  if (DaughterAsked(count))
    if (GameManager* gm = Assigned(GM, "FootBall.GM")) gm->LevelFail();
  SetActiveIfAssigned(Left, false, "FootBall.Left");
  SetActiveIfAssigned(Right, false, "FootBall.Right");
  co_await Pass(Son, "FootBall.Son", kRight, kLeft, false);
}

// Timeline from the press: kick animation 0.5 s, ball kicked 1.9 s, landed
// and counted 5.9 s (the buttons are free again), return pass 6.9 s, home 11.1 s.
Sequence FootBall::Pass(Ref<GameObject> target, const char* what, glm::vec3 side,
                        glm::vec3 returnSide, bool turnForReturn) {
  SetButtons(false);
  Face(target, what);
  co_await Wait(0.5f);
  Kick();
  co_await Wait(1.4f);
  Push(kForward, side, kUp);
  co_await Wait(4.0f);
  ++count;
  SetButtons(true);
  SetKinematic(true);
  co_await Wait(0.2f);
  SetKinematic(false);
  co_await Wait(0.8f);
  if (turnForReturn) Face(Myparticle, "FootBall.Myparticle");
  Push(kBack, returnSide, kUp);
  co_await Wait(4.0f);
  SetKinematic(true);
  co_await Wait(0.2f);
  SetKinematic(false);
  GoHome();
}

}  // namespace hearth
