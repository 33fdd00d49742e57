/*
 * Gives up to four family members a walking target from the current level's record, in a single
 * pass made by the first Update that finds AssignPositions false. Each assign method names a spot
 * in the record and a character in GameManager by pointer to member, and Send does the rest. Send
 * prepares the character and sets its Destination; from then on its NavMeshTest and NavMeshAgent
 * do the walking.
 */
#include "scripts/family/OtherDestinations.h"

#include "engine/hub/Engine.h"
#include "engine/navigation/Navigation.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/family/NavMeshTest.h"
#include "scripts/level/GameManager.h"

namespace hearth {

void OtherDestinations::OtherPos::RegisterRecord(RecordBuilder<OtherPos>& r) {
  r.Field("SonPosition", &OtherPos::SonPosition)
      .Field("DaughterPosition", &OtherPos::DaughterPosition)
      .Field("MomPosition", &OtherPos::MomPosition)
      .Field("DadPosition", &OtherPos::DadPosition);
}

void OtherDestinations::Register(TypeBuilder<OtherDestinations>& t) {
  t.Field("otherPositions", &OtherDestinations::otherPositions)
      .PerLevel()
      .Field("GM", &OtherDestinations::GM)
      .Field("AssignPositions", &OtherDestinations::AssignPositions)
      .Op("SonPositionAssign", &OtherDestinations::SonPositionAssign)
      .Op("DaughterPositionAssign", &OtherDestinations::DaughterPositionAssign)
      .Op("FatherPositionAssign", &OtherDestinations::FatherPositionAssign)
      .Op("MotherPositionAssign", &OtherDestinations::MotherPositionAssign);
}

void OtherDestinations::Start() {
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>());
}

void OtherDestinations::Update() {
  if (AssignPositions) return;
  SonPositionAssign();
  DaughterPositionAssign();
  FatherPositionAssign();
  MotherPositionAssign();
  // Set whether or not the four calls found their data, so a pass that failed is not repeated
  // while the flag stays true.
  AssignPositions = true;
}

void OtherDestinations::Send(Ref<GameObject> OtherPos::*spot,
                             Ref<GameObject> GameManager::*member) {
  GameManager* gm = GM.Get();
  if (!gm) {
    Debug::ContentError("OtherDestinations found no GameManager in the scene");
    return;
  }
  OtherPos* entry = EntryAt(otherPositions, gm->Level, "OtherDestinations.otherPositions");
  if (!entry) return;
  Ref<GameObject> place = (*entry).*spot;
  // An empty spot leaves that member's tag, active state and walker as they are.
  if (!place) return;
  GameObject& who = *(gm->*member);
  // Tag and activation come before the component check, so a character lacking a walker or an
  // agent still becomes active under the new tag.
  who.SetTag("OtherPlayers");
  who.SetActive(true);
  NavMeshTest* walker = who.GetComponent<NavMeshTest>();
  NavMeshAgent* agent = who.GetComponent<NavMeshAgent>();
  if (!walker || !agent) {
    Debug::ContentError(who.GetPath() +
                        " needs a NavMeshTest and a NavMeshAgent to walk to its place");
    return;
  }
  // A walker that arrived earlier switched itself and its agent off; without enabling both again,
  // a new Destination would have no effect.
  walker->SetEnabled(true);
  agent->SetEnabled(true);
  walker->Destination = place;
}

void OtherDestinations::SonPositionAssign() {
  Send(&OtherPos::SonPosition, &GameManager::Son);
}
void OtherDestinations::DaughterPositionAssign() {
  Send(&OtherPos::DaughterPosition, &GameManager::Daughter);
}
void OtherDestinations::FatherPositionAssign() {
  // The record says Dad and Mom where GameManager says Father and Mother. A mismatched pair would
  // still compile, as all these members have the same type, and would send the wrong character.
  Send(&OtherPos::DadPosition, &GameManager::Father);
}
void OtherDestinations::MotherPositionAssign() {
  Send(&OtherPos::MomPosition, &GameManager::Mother);
}

}  // namespace hearth
