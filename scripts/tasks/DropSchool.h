// DropSchool: the drop-off place (the school). The car driven into it is
// held for a second; then the members chosen for this place get out, in the
// order son, daughter, father, mother, each at its out-position, and walk to
// Destination (the children a second after they appear); the next objective
// marker lights up.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Sequence.h"

namespace hearth {

class GameManager;

class DropSchool : public Component {
 public:
  Ref<GameObject> temp;          // the car that entered
  Ref<GameObject> nextParticle;  // the next objective marker
  Ref<GameObject> Destination;   // where the members who get out walk to
  Ref<GameManager> GM;
  Ref<GameObject> FatherPositionOut;
  Ref<GameObject> SonPositionOut;
  Ref<GameObject> DaghterPositionOut;
  Ref<GameObject> MotherPositionOut;
  bool SonOut = false;
  bool DaughterOut = false;
  bool FatherOut = false;
  bool MotherOut = false;

  static void Register(TypeBuilder<DropSchool>& t);
  void Start() override;
  void OnTriggerEnter(GameObject& other) override;

 private:
  Sequence DropKids();
  // A child out of the car at `out`, told to walk to Destination; nullptr
  // (reported) when the child or its place is missing.
  GameObject* GetOut(Ref<GameObject> GameManager::*member, Ref<GameObject> seated,
                     const Ref<GameObject>& out, const char* name);
  void StartWalking(GameObject& child);
  bool used_ = false;
  bool reportedNoBody_ = false;
};

}  // namespace hearth
