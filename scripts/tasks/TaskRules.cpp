/*
 * Lookups shared by the task zones, each turning a missing component into a content error and,
 * where it returns something, a null or false result the caller can test. The caller passes its
 * own ReportOnce, so the record of what was reported stays with the zone and not here.
 */
#include "scripts/tasks/TaskRules.h"

#include "engine/animation/Animation.h"
#include "engine/navigation/Navigation.h"
#include "engine/services/Minimap.h"
#include "scripts/dialogue/ChatBox.h"
#include "scripts/family/NavMeshTest.h"
#include "scripts/tasks/Reference.h"

namespace hearth::tasks {

ChatBox* ChatBoxOf(const Component& self, const Ref<Reference>& ref, ReportOnce& faults) {
  Reference* marker = ref.Get();
  if (!marker) {
    faults.ContentError(self, "the scene has no Reference marker (the dialogue box's object)");
    return nullptr;
  }
  if (auto* box = marker->GetComponent<ChatBox>()) return box;
  faults.ContentError(self, marker->GetGameObject().GetPath() + " has no ChatBox");
  return nullptr;
}

void HideMarker(const Component& self, ReportOnce& faults) {
  // Acts on the marker component alone; the zone's object stays active.
  if (auto* marker = self.GetComponent<MinimapMarker>())
    marker->SetActive(false);
  else
    faults.ContentError(self, "the task zone has no MinimapMarker");
}

Animator* AnimatorOf(const Component& self, GameObject& character, ReportOnce& faults) {
  if (auto* a = character.GetComponentInChildren<Animator>(true)) return a;
  faults.ContentError(self, character.GetPath() + " has no Animator");
  return nullptr;
}

bool WalkerOf(const Component& self, GameObject& character, NavMeshTest*& walker,
              NavMeshAgent*& agent, ReportOnce& faults) {
  // Both outputs are written before the test, so after a false result one of them may still be
  // valid, and SafaiProgram makes use of that.
  walker = character.GetComponent<NavMeshTest>();
  agent = character.GetComponent<NavMeshAgent>();
  if (walker && agent) return true;
  // Names one missing part: NavMeshAgent when only the agent is absent, otherwise NavMeshTest,
  // also when both are.
  faults.ContentError(self, character.GetPath() + " has no " +
                                (walker ? "NavMeshAgent" : "NavMeshTest") + " to walk with");
  return false;
}

}  // namespace hearth::tasks
