#include "engine/ui/EscapeButton.h"

#include <cstdint>

#include "engine/core/Current.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UiRaycast.h"
#include "engine/ui/Widgets.h"

namespace hearth {

namespace {
// The frame whose Escape press a button already took: the panel that press
// opens must not close again in the same frame.
std::uint64_t takenFrame = 0;
}  // namespace

void EscapeButton::Update() {
  if (!Input::GetKeyDown(Key::Key_Escape)) return;
  World& engine = World::Get();
  const std::uint64_t frame = engine.GetClock().frame;
  if (takenFrame == frame) return;
  const Button* button = GetGameObject().GetComponent<Button>();
  if (!button || !button->IsEnabled() || !button->RespondsToClicks()) return;
  const std::vector<UiTarget> targets =
      CollectUiTargets({&engine.GetActiveScene(), &engine.GetPersistentScene()},
                       {kReferenceWidth, kReferenceHeight});
  if (FindCoveringTarget(targets, *button)) return;
  takenFrame = frame;
  // Delivered at the next frame's input step, as a tap is, through the same hit test.
  CurrentInstance<InputState>::Get().QueueClick(GetGameObject().GetPath());
}

void EscapeButton::Register(TypeBuilder<EscapeButton>& t) {}

}  // namespace hearth
