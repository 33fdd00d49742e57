// FootBall, on the ball: the passing game's plan. Each pass button starts a
// pass sequence: the father kicks the ball to the daughter or the son, it
// lands, the count rises, and it comes back to his feet. The daughter is asked
// at counts 0, 3 and 5, the son otherwise; a daughter pass at count 5 wins,
// a son pass while the daughter is asked loses.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Sequence.h"

namespace hearth {

class GameManager;
class Rigidbody;
class Text;

class FootBall : public Component {
 public:
  Ref<GameObject> Daughter;  // target of the daughter pass
  Ref<GameObject> Son;       // target of the son pass
  Ref<GameObject> Player;    // the father, who kicks
  AnimClip kick;             // the father's state machine plays the state of this name
  Ref<GameManager> GM;
  Ref<Text> Ins;  // the instruction line
  int count = 0;  // passes completed so far
  std::vector<Ref<GameObject>> myButtons;  // the two pass buttons
  Ref<GameObject> Myparticle;              // the ball's home spot at the father's feet
  Ref<GameObject> Left;                    // hint while the daughter is asked
  Ref<GameObject> Right;                   // hint while the son is asked

  // The plan: the daughter is asked at these counts, the son at every other.
  static bool DaughterAsked(int count) { return count == 0 || count == 3 || count == 5; }

  static void Register(TypeBuilder<FootBall>& t);
  void Start() override;

  void FatherToDaughter();
  void FatherToSon();

 private:
  Rigidbody* Ball();
  void SetButtons(bool interactable);
  void Face(const Ref<GameObject>& target, const char* what);
  void Kick();
  void Push(glm::vec3 a, glm::vec3 b, glm::vec3 c);
  void SetKinematic(bool kinematic);
  void GoHome();
  Sequence FatherKickingDaughter();
  Sequence FatherKickingSon();
  // The kick, the landing and the return that both passes share.
  Sequence Pass(Ref<GameObject> target, const char* what, glm::vec3 side, glm::vec3 returnSide,
                bool turnForReturn);

  bool reportedNoBall_ = false;
};

}  // namespace hearth
