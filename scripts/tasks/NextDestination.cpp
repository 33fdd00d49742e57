/*
 * Redirects a walking character on entry by writing a new target into its NavMeshTest.
 */
#include "scripts/tasks/NextDestination.h"

#include "scripts/family/NavMeshTest.h"

namespace hearth {

void NextDestination::Register(TypeBuilder<NextDestination>& t) {
  t.Field("name", &NextDestination::name)
      .Field("NextTarget", &NextDestination::NextTarget)
      .Needed();
}

void NextDestination::OnTriggerEnter(GameObject& other) {
  if (other.GetName() != name) return;
  auto* walker = other.GetComponent<NavMeshTest>();
  if (!walker) {
    faults_.ContentError(*this,
                         other.GetPath() + " walked into NextDestination but has no NavMeshTest");
    return;
  }
  // Tested before the assignment, so a walker keeps its old destination when the next one is
  // missing.
  if (!NextTarget) {
    faults_.ContentError(*this, "NextDestination.NextTarget is not assigned");
    return;
  }
  walker->Destination = NextTarget;
}

}  // namespace hearth
