#include "engine/ui/ModalPanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace hearth {

namespace {
// One count for the process: only the order of openings matters.
std::uint64_t nextOpening = 1;
}  // namespace

void ModalPanel::OnEnable() {
  opened_ = nextOpening++;
}

void ModalPanel::Register(TypeBuilder<ModalPanel>& t) {
  t.Field("backdrop", &ModalPanel::backdrop).Field("backdropColor", &ModalPanel::backdropColor);
}

std::vector<GameObject*> GetChildrenInDrawOrder(const GameObject& parent) {
  std::vector<GameObject*> children = parent.GetChildren();
  auto openOrder = [](const GameObject* o) -> std::uint64_t {
    if (!o->IsActiveInHierarchy()) return 0;
    const ModalPanel* modal = o->GetComponent<ModalPanel>();
    return modal && modal->IsEnabled() ? modal->GetOpenedOrder() : 0;
  };
  // Stable: everything that is not an open modal panel keeps its place in front.
  std::stable_sort(children.begin(), children.end(), [&](const GameObject* a, const GameObject* b) {
    return openOrder(a) < openOrder(b);
  });
  return children;
}

}  // namespace hearth
