#include "engine/ui/ModalPanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace hearth {

namespace {
// One count for the process: only the order of openings matters.
std::uint64_t nextOpening = 1;
}  // namespace

void ModalPanel::OnEnable() {
  opened_ = nextOpening++;
  if (const World* world = World::TryGet()) openedAt_ = world->GetClock().realTime;
}

ModalPanel::Entrance ModalPanel::GetEntrance(double now) const {
  if (entrance <= 0.0f) return {};
  const float k = static_cast<float>(std::clamp((now - openedAt_) / entrance, 0.0, 1.0));
  const float eased = 1.0f - (1.0f - k) * (1.0f - k) * (1.0f - k);  // quick, then settling
  // Already a little there on the frame it opens.
  return {0.2f + 0.8f * eased, slide * (1.0f - eased)};
}

void ModalPanel::Register(TypeBuilder<ModalPanel>& t) {
  t.Field("backdrop", &ModalPanel::backdrop)
      .Field("backdropColor", &ModalPanel::backdropColor)
      .Field("slide", &ModalPanel::slide)
      .Field("entrance", &ModalPanel::entrance);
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
