// OtherPositions: puts the non-player family members at their spots of the
// current level, once, on its first active frame.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class GameManager;

class OtherPositions : public Component {
 public:
  // One level's spots; an empty one leaves that member alone.
  struct OtherPos {
    Ref<GameObject> SonPosition;
    Ref<GameObject> DaughterPosition;
    Ref<GameObject> MomPosition;
    Ref<GameObject> DadPosition;
    static void RegisterRecord(RecordBuilder<OtherPos>& r);
    static const char* RecordName() { return "OtherPositions.OtherPos"; }
  };

  std::vector<OtherPos> otherPositions;  // per level
  Ref<GameManager> GM;
  bool AssignPositions = false;  // done: the placement has run

  static void Register(TypeBuilder<OtherPositions>& t);
  void Start() override;
  void Update() override;

  void SonPositionAssign();
  void DaughterPositionAssign();
  void FatherPositionAssign();
  void MotherPositionAssign();

 private:
  void Place(Ref<GameObject> OtherPos::*spot, Ref<GameObject> GameManager::*member);
};

}  // namespace hearth
