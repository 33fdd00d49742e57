/*
 * Deactivates objects tagged "OtherPlayers" on entry; nothing here reactivates them.
 */
#include "scripts/family/HideMe.h"

namespace hearth {

void HideMe::OnTriggerEnter(GameObject& other) {
  if (other.CompareTag("OtherPlayers")) other.SetActive(false);
}

}  // namespace hearth
