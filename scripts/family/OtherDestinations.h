// OtherDestinations: sends the non-player family members walking to their
// spots of the current level, once, on its first active and enabled frame.
// It waits switched off until the level setup, the instructions' OK or a
// talk switches it on.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class GameManager;

class OtherDestinations : public Component {
 public:
  struct OtherPos {
    Ref<GameObject> SonPosition;
    Ref<GameObject> DaughterPosition;
    Ref<GameObject> MomPosition;
    Ref<GameObject> DadPosition;
    static void RegisterRecord(RecordBuilder<OtherPos>& r);
    static const char* RecordName() { return "OtherDestinations.OtherPos"; }
  };

  std::vector<OtherPos> otherPositions;  // per level
  Ref<GameManager> GM;
  bool AssignPositions = false;

  static void Register(TypeBuilder<OtherDestinations>& t);
  void Start() override;
  void Update() override;

  void SonPositionAssign();
  void DaughterPositionAssign();
  void FatherPositionAssign();
  void MotherPositionAssign();

 private:
  void Send(Ref<GameObject> OtherPos::*spot, Ref<GameObject> GameManager::*member);
};

}  // namespace hearth
