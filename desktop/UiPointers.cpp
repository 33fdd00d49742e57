/*
 * Turns mouse and finger events into UI effects by testing them against the widget areas stored by
 * the last SetHits call. PointerDown picks the topmost blocking area and keeps a copy of it under
 * the pointer's id, and that copy decides what later moves and the release do. Scrollbars and
 * clicks act during the pointer calls, while look, joystick and dashboard state is collected and
 * read by polling. The areas may be replaced while a pointer is down, so the code looks the widget
 * up again by its object handle.
 */
#include "desktop/UiPointers.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/hub/Engine.h"
#include "engine/ui/Widgets.h"

namespace hearth::desktop {

// The pointer marks the handle's centre, so half a handle is taken off before scaling. On a
// horizontal bar 200 long with handleSize 0.2, the handle is 40 and the travel 160, so a pointer
// 100 along gives (100 - 20) / 160 = 0.5.
float ScrollbarValueAt(const UiRect& rect, bool vertical, float handleSize, glm::vec2 at) {
  const float length = vertical ? rect.Size().y : rect.Size().x;
  const float handle = std::clamp(handleSize, 0.0f, 1.0f) * length;
  const float travel = length - handle;
  // A handle that fills the bar, or a bar without length, leaves nothing to divide by.
  if (travel <= 0.0f) return 0.0f;
  // Vertical bars count from the bottom.
  const float along = vertical ? rect.max.y - at.y : at.x - rect.min.x;
  return std::clamp((along - handle * 0.5f) / travel, 0.0f, 1.0f);
}

// Searches backwards because the last area drawn lies on top. The result points into hits_, so it
// must not be kept across SetHits.
const UiHit* UiPointers::HitTest(glm::vec2 at) const {
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
    if (it->blocks && it->rect.Contains(at)) return &*it;
  return nullptr;
}

// Matches by object alone and ignores `blocks`, so a held widget is still found after it stops
// catching new presses.
const UiHit* UiPointers::FindCurrent(const UiHit& hit) const {
  // The widget may have moved or gone since the pointer went down.
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
    if (it->object == hit.object) return &*it;
  return nullptr;
}

bool UiPointers::PointerDown(long long id, glm::vec2 at, InputState& input) {
  Held held;
  held.last = at;
  held.grab = at;
  const UiHit* hit = HitTest(at);
  if (hit) {
    held.hit = *hit;
    if (hit->dashPart != DashPart::DashPart_None && hit->dashPart != DashPart::DashPart_Canvas) {
      held.kind = Held::Kind_Dashboard;
    } else if (hit->scrollbar.index) {
      held.kind = Held::Kind_Scrollbar;
      // The bar jumps to the pointer on the press itself, before any move.
      DragScrollbar(held, at);
    } else if (hit->joystick.index) {
      held.kind = Held::Kind_Joystick;
    } else if (hit->button.index) {
      held.kind = Held::Kind_Button;
    } else {
      // A plain panel swallows the pointer, as a panel over the game would.
      held.kind = Held::Kind_Button;
      held.hit.button = {};
    }
  }
  // A second press with the same id replaces the earlier hold.
  held_[id] = held;
  return hit != nullptr;
}

void UiPointers::DragScrollbar(const Held& held, glm::vec2 at) {
  const UiHit* current = FindCurrent(held.hit);
  // Uses the bar's present area if it is still listed, otherwise the one copied at the press.
  const UiHit& hit = current ? *current : held.hit;
  Scrollbar* bar = Ref<Scrollbar>::FromHandle(hit.scrollbar).Get();
  if (!bar) return;
  bar->SetValue(ScrollbarValueAt(hit.rect, hit.vertical, bar->handleSize, at));
}

void UiPointers::PointerMove(long long id, glm::vec2 at, InputState& input) {
  auto it = held_.find(id);
  if (it == held_.end()) return;
  Held& held = it->second;
  // The step is measured from `last`, so `last` may only be updated after this.
  if (held.kind == Held::Kind_Look) look_ += at - held.last;
  if (held.kind == Held::Kind_Scrollbar) DragScrollbar(held, at);
  held.last = at;
}

void UiPointers::PointerUp(long long id, glm::vec2 at, InputState& input) {
  auto it = held_.find(id);
  if (it == held_.end()) return;
  // Copied because erasing the entry destroys the original, which is still needed below.
  Held held = it->second;
  held_.erase(it);
  if (held.kind == Held::Kind_Look) look_ += at - held.last;
  // A plain panel is held with an empty button handle, so its release stops here without a click.
  if (held.kind != Held::Kind_Button || !held.hit.button.index) return;
  const UiHit* current = FindCurrent(held.hit);
  if (current && current->rect.Contains(at)) input.QueueClick(held.hit.buttonPath, true);
}

void UiPointers::CancelAll() {
  held_.clear();
  look_ = glm::vec2(0.0f);
}

glm::vec2 UiPointers::TakeLookDelta() {
  // Reading empties the total, so a second reader before the next move gets zero.
  return std::exchange(look_, glm::vec2(0.0f));
}

bool UiPointers::IsLooking() const {
  return std::any_of(held_.begin(), held_.end(),
                     [](const auto& h) { return h.second.kind == Held::Kind_Look; });
}

bool UiPointers::IsPressed(Handle button) const {
  for (const auto& [id, held] : held_)
    if (held.kind == Held::Kind_Button && held.hit.button == button && button.index) {
      const UiHit* current = FindCurrent(held.hit);
      // Tests the latest position, so the pressed look goes when the pointer slides off and
      // returns when it slides back.
      return current && current->rect.Contains(held.last);
    }
  return false;
}

std::optional<JoystickDrive> UiPointers::GetJoystick(Handle joystick) const {
  for (const auto& [id, held] : held_) {
    if (held.kind != Held::Kind_Joystick || held.hit.joystick != joystick) continue;
    // The joystick object's own area, even when the pointer went down on a part of it.
    const UiHit* area = nullptr;
    // Runs forward without stopping, so the last match, the topmost, wins.
    for (const UiHit& hit : hits_)
      if (hit.object == joystick) area = &hit;
    const UiRect& rect = area ? area->rect : held.hit.rect;
    JoystickDrive drive;
    drive.centre = rect.Centre();
    const float ownRadius = area ? area->joystickRadius : held.hit.joystickRadius;
    // The floor of one pixel keeps the division below from dividing by zero for an empty area.
    drive.radius = ownRadius > 0.0f ? ownRadius
                                    : std::max(1.0f, std::min(rect.Size().x, rect.Size().y) * 0.5f);
    glm::vec2 d = (held.last - drive.centre) / drive.radius;
    d.y = -d.y;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Limits the length rather than each axis, which keeps the direction. With radius 50, a
    // pointer 30 right and 40 up gives (0.6, 0.8), while 100 right gives (2, 0), cut to (1, 0).
    if (len > 1.0f) d /= len;
    drive.value = d;
    return drive;
  }
  return std::nullopt;
}

std::vector<std::pair<Handle, glm::vec2>> UiPointers::GetHeldJoysticks() const {
  std::vector<std::pair<Handle, glm::vec2>> out;
  for (const auto& [id, held] : held_) {
    if (held.kind != Held::Kind_Joystick) continue;
    const Handle stick = held.hit.joystick;
    // Two fingers on one stick must not count twice; GetJoystick uses the hold with the lowest
    // pointer id.
    if (std::any_of(out.begin(), out.end(), [stick](const auto& o) { return o.first == stick; }))
      continue;
    if (auto drive = GetJoystick(stick)) out.emplace_back(stick, drive->value);
  }
  return out;
}

JoystickAxes DriveJoysticks(Engine& engine, const UiPointers& pointers, std::vector<Handle>& driven) {
  JoystickAxes axes;
  glm::vec2 move{0.0f};
  auto send = [&](const std::string& axis, float value) {
    if (axis == "Horizontal") {
      move.x += value;
      // Setting both axes at once marks movement as present even when the stick sends only one of
      // them.
      axes.move = move;
    } else if (axis == "Vertical") {
      move.y += value;
      axes.move = move;
    } else if (axis == "Mouse X") {
      axes.look.x += value;
    } else if (axis == "Mouse Y") {
      axes.look.y += value;
    }
  };
  std::vector<Handle> now;
  for (const auto& [object, value] : pointers.GetHeldJoysticks()) {
    GameObject* o = engine.ResolveObject(object);
    Joystick* stick = o ? o->GetComponent<Joystick>() : nullptr;
    if (!stick || !stick->IsActiveAndEnabled()) continue;
    stick->Drive(value);
    // Held sticks arrive as object handles, but `driven` stores component handles, which the
    // release loop resolves.
    now.push_back(stick->GetHandle());
    // Read back after Drive, so the axes get the stick's own value rather than the raw deflection.
    send(stick->horizontalAxis, stick->GetValue().x);
    send(stick->verticalAxis, stick->GetValue().y);
  }
  if (axes.move) axes.move = move;
  // A stick held last frame but released or disabled since is let go here. This works only if the
  // caller passes the same list each time.
  for (Handle h : driven)
    if (std::find(now.begin(), now.end(), h) == now.end())
      if (auto* stick = dynamic_cast<Joystick*>(engine.ResolveComponent(h))) stick->Drive(std::nullopt);
  driven = std::move(now);
  return axes;
}

std::vector<DashboardRequest> UiPointers::GetDashboardRequests() const {
  std::vector<DashboardRequest> out;
  for (const UiHit& hit : hits_) {
    // The canvas part counts too, so a drawn dashboard yields a request with neutral controls when
    // nothing is held.
    if (hit.dashPart == DashPart::DashPart_None) continue;
    if (std::any_of(out.begin(), out.end(),
                    [&](const DashboardRequest& r) { return r.vehicle == hit.vehicle; }))
      continue;
    DashboardRequest request{hit.vehicle, {}};
    DashboardControls& c = request.controls;
    for (const auto& [id, held] : held_) {
      if (held.kind != Held::Kind_Dashboard || held.hit.vehicle != hit.vehicle) continue;
      switch (held.hit.dashPart) {
        case DashPart::DashPart_Throttle:
          c.throttle += 1.0f;
          break;
        case DashPart::DashPart_Reverse:
          c.throttle -= 1.0f;
          break;
        case DashPart::DashPart_Brake:
          c.brake = 1.0f;
          break;
        case DashPart::DashPart_Steering:
          // Steering depends on the sideways distance from the grab point, not on where the wheel
          // was grabbed.
          c.steering += SteeringFromDrag(held.grab.x, held.last.x, held.hit.rect.Size().x * 0.5f);
          break;
        case DashPart::DashPart_None:
        case DashPart::DashPart_Canvas:
          break;
      }
    }
    // Pointers add up: throttle and reverse together cancel to 0, and two fingers on the throttle
    // give 2, cut to 1.
    c.throttle = std::clamp(c.throttle, -1.0f, 1.0f);
    c.steering = std::clamp(c.steering, -1.0f, 1.0f);
    out.push_back(request);
  }
  return out;
}

}  // namespace hearth::desktop
