/*
 * Puts up to four family members straight onto the current level's spots, copying position and
 * rotation instead of making them walk. Update runs the four assignments once and then sets
 * AssignPositions; each assignment hands Place a spot in the record and the matching GameManager
 * character. Unlike Send in OtherDestinations, Place does not change the character's tag or its
 * walking components.
 */
#include "scripts/family/OtherPositions.h"

#include "engine/hub/Engine.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"

namespace hearth {

void OtherPositions::OtherPos::RegisterRecord(RecordBuilder<OtherPos>& r) {
  r.Field("SonPosition", &OtherPos::SonPosition)
      .Field("DaughterPosition", &OtherPos::DaughterPosition)
      .Field("MomPosition", &OtherPos::MomPosition)
      .Field("DadPosition", &OtherPos::DadPosition);
}

void OtherPositions::Register(TypeBuilder<OtherPositions>& t) {
  t.Field("otherPositions", &OtherPositions::otherPositions)
      .PerLevel()
      .Field("GM", &OtherPositions::GM)
      .Field("AssignPositions", &OtherPositions::AssignPositions)
      .Op("SonPositionAssign", &OtherPositions::SonPositionAssign)
      .Op("DaughterPositionAssign", &OtherPositions::DaughterPositionAssign)
      .Op("FatherPositionAssign", &OtherPositions::FatherPositionAssign)
      .Op("MotherPositionAssign", &OtherPositions::MotherPositionAssign);
}

void OtherPositions::Start() {
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>());
}

void OtherPositions::Update() {
  // If the flag is already true at the first Update, nobody is placed; setting it back to false
  // makes the next Update place everyone again.
  if (AssignPositions) return;
  SonPositionAssign();
  DaughterPositionAssign();
  FatherPositionAssign();
  MotherPositionAssign();
  AssignPositions = true;
}

void OtherPositions::Place(Ref<GameObject> OtherPos::*spot, Ref<GameObject> GameManager::*member) {
  GameManager* gm = GM.Get();
  if (!gm) {
    Debug::ContentError("OtherPositions found no GameManager in the scene");
    return;
  }
  OtherPos* entry = EntryAt(otherPositions, gm->Level, "OtherPositions.otherPositions");
  // Reached separately for each of the four members, so a level without a record moves none of
  // them.
  if (!entry) return;
  GameObject* place = ((*entry).*spot).Get();
  // Returns before the activation below, so an inactive character without a spot stays inactive.
  if (!place) return;
  GameObject& who = *(gm->*member);
  who.SetActive(true);
  // The spot is read only at this moment: moving it later does not carry the character along.
  who.GetTransform().SetPosition(place->GetTransform().GetPosition());
  who.GetTransform().SetRotation(place->GetTransform().GetRotation());
}

void OtherPositions::SonPositionAssign() {
  Place(&OtherPos::SonPosition, &GameManager::Son);
}
void OtherPositions::DaughterPositionAssign() {
  Place(&OtherPos::DaughterPosition, &GameManager::Daughter);
}
void OtherPositions::FatherPositionAssign() {
  Place(&OtherPos::DadPosition, &GameManager::Father);
}
void OtherPositions::MotherPositionAssign() {
  Place(&OtherPos::MomPosition, &GameManager::Mother);
}

}  // namespace hearth
