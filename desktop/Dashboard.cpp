#include "desktop/Dashboard.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "desktop/DrawHelpers.h"
#include "desktop/UiRenderer.h"
#include "engine/services/Vehicle.h"
#include "engine/text/Catalogue.h"

namespace hearth::desktop {

namespace {

constexpr float kPi = 3.14159265358979f;
// The drawn wheel turns this far at full lock, so a small steer shows.
constexpr float kWheelTurnDegrees = 120.0f;
// A control counts as pressed on the drawing from this much on.
constexpr float kPressedFrom = 0.05f;

// Out-of-range input is clamped before scaling, so 1.7 gives 100, and rounding to the nearest
// keeps 0.456 at 46 where a plain cast would give 45.
int ToPercent(float value) {
  return static_cast<int>(std::lround(std::clamp(value, -1.0f, 1.0f) * 100.0f));
}

// Writes only what changed, so the car keeps what the game or an input
// script set on the controls nobody touches.
void Tell(VehicleController& car, const DashboardControls& now, const DashboardControls& before) {
  // The raw floats are compared, not the percentages, so a move from 0.501 to 0.502 sends 50
  // again.
  if (before.throttle != now.throttle) car.SetThrottle(ToPercent(now.throttle));
  if (before.brake != now.brake) car.SetBrake(ToPercent(now.brake));
  if (before.steering != now.steering) car.SetSteering(ToPercent(now.steering));
}

// A direction on screen `degrees` clockwise from straight up.
glm::vec2 Clockwise(float degrees) {
  const float a = degrees * kPi / 180.0f;
  // Screen y grows downward, hence the minus: 0 degrees gives (0, -1), which is up, and 90 gives
  // (1, 0), which is right.
  return {std::sin(a), -std::cos(a)};
}

void DrawPedal(ImDrawList* list, const UiFonts& fonts, const UiRect& rect, const std::string& label,
               glm::vec4 color, bool pressed, float scale, float alpha) {
  // A pressed pedal sinks a little and lights up.
  UiRect r = rect;
  if (pressed) {
    const glm::vec2 inset{4.0f * scale, 6.0f * scale};
    r = {rect.min + inset, rect.max - glm::vec2(inset.x, 0.0f)};
    color = glm::vec4(glm::min(glm::vec3(color) * 1.35f, glm::vec3(1.0f)), color.a);
  }
  const float round = 12.0f * scale;
  list->AddRectFilled(V(r.min + 3.0f * scale), V(r.max + 3.0f * scale),
                      PackColor({0, 0, 0, 0.35f}, alpha), round);
  list->AddRectFilled(V(r.min), V(r.max), PackColor(color, alpha), round);
  list->AddRect(V(r.min), V(r.max), PackColor({1, 1, 1, pressed ? 0.9f : 0.45f}, alpha), round, 0,
                2.0f * scale);
  // Ridges across the upper part, as on a rubber pedal.
  const float left = r.min.x + r.Size().x * 0.2f, right = r.max.x - r.Size().x * 0.2f;
  const int ridges = r.Size().y > 120.0f * scale ? 4 : 0;
  for (int i = 0; i < ridges; ++i) {
    const float y = r.min.y + r.Size().y * (0.15f + 0.12f * static_cast<float>(i));
    list->AddLine(ImVec2(left, y), ImVec2(right, y), PackColor({0, 0, 0, 0.3f}, alpha),
                  4.0f * scale);
  }
  UiRect text = r;
  if (ridges > 0) text.min.y = r.max.y - 44.0f * scale;
  DrawTextBlock(list, fonts, text, label, 20.0f * scale, {1, 1, 1, alpha}, "center");
}

void DrawWheel(ImDrawList* list, glm::vec2 centre, float radius, float steering, bool held,
               float alpha) {
  const float turn = steering * kWheelTurnDegrees;
  const float rim = radius * 0.16f;
  const unsigned int dark = PackColor({0.13f, 0.13f, 0.15f, 0.92f}, alpha);
  list->AddCircleFilled(V(centre), radius, PackColor({0.05f, 0.05f, 0.07f, 0.25f}, alpha), 64);
  // A stroke is centred on its path, so pulling the path in by half the rim makes its outer edge
  // land on the radius.
  list->AddCircle(V(centre), radius - rim * 0.5f, dark, 64, rim);
  list->AddCircle(V(centre), radius - rim * 0.5f, PackColor({1, 1, 1, held ? 0.5f : 0.22f}, alpha),
                  64, rim * 0.25f);
  // Spokes to the left, the right and down, and a mark at the top of the rim.
  for (float spoke : {90.0f, -90.0f, 180.0f})
    list->AddLine(V(centre), V(centre + Clockwise(turn + spoke) * (radius - rim)), dark,
                  radius * 0.13f);
  // The hub is drawn after the spokes to hide where they meet.
  list->AddCircleFilled(V(centre), radius * 0.27f, dark, 32);
  list->AddCircleFilled(V(centre), radius * 0.12f, PackColor({0.45f, 0.45f, 0.5f, 1}, alpha), 24);
  const glm::vec2 up = Clockwise(turn);
  list->AddLine(V(centre + up * (radius - rim * 1.1f)), V(centre + up * (radius + rim * 0.1f)),
                PackColor({0.95f, 0.55f, 0.15f, 1}, alpha), rim * 0.7f);
}

}  // namespace

DashboardLayout PlaceDashboard(const UiRect& canvas, float scale) {
  // Reference pixels from the canvas's bottom corners.
  const glm::vec2 bottomLeft{canvas.min.x, canvas.max.y};
  const glm::vec2 bottomRight = canvas.max;
  // Takes the gaps from the canvas's right and bottom edges to the box's own bottom right corner.
  // On a 1280x720 canvas at scale 1 the throttle spans (1120, 490) to (1240, 690).
  auto fromRight = [&](float right, float bottom, glm::vec2 size) {
    const glm::vec2 max = bottomRight - glm::vec2(right, bottom) * scale;
    return UiRect{max - size * scale, max};
  };
  DashboardLayout d;
  d.wheelRadius = 125.0f * scale;
  d.wheelCentre = bottomLeft + glm::vec2(40.0f + 125.0f, -(30.0f + 125.0f)) * scale;
  d.throttle = fromRight(40.0f, 30.0f, {120.0f, 200.0f});
  // The offset is the throttle's margin and width plus a gap of 24; reverse and speed stack on the
  // boxes below them the same way, so resizing one pedal means changing these sums too.
  d.brake = fromRight(40.0f + 120.0f + 24.0f, 30.0f, {130.0f, 150.0f});
  d.reverse = fromRight(40.0f + 120.0f + 24.0f, 30.0f + 150.0f + 16.0f, {130.0f, 54.0f});
  d.speed = fromRight(40.0f, 30.0f + 200.0f + 12.0f, {120.0f, 40.0f});
  return d;
}

float SteeringFromDrag(float grabX, float x, float radius) {
  // A default layout has radius 0, which would divide by zero below. With radius 125, a drag from
  // 200 to 262.5 gives 0.5.
  if (radius <= 0.0f) return 0.0f;
  return std::clamp((x - grabX) / radius, -1.0f, 1.0f);
}

void DashboardDriver::Apply(const std::vector<DashboardRequest>& requests) {
  auto find = [](const std::vector<DashboardRequest>& list, Handle vehicle) {
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const DashboardRequest& r) { return r.vehicle == vehicle; });
    return it != list.end() ? &it->controls : nullptr;
  };
  std::vector<DashboardRequest> written;
  for (const DashboardRequest& request : requests) {
    VehicleController* car = Ref<VehicleController>::FromHandle(request.vehicle).Get();
    // A handle that yields no controller is not recorded either, so nothing is released for it
    // later.
    if (!car) continue;
    const DashboardControls* before = find(written_, request.vehicle);
    // A car new to the list is compared with neutral controls, so untouched ones cause no call.
    Tell(*car, request.controls, before ? *before : DashboardControls{});
    written.push_back(request);
  }
  // Cars whose dashboard went away: let go of what was held on it.
  for (const DashboardRequest& old : written_)
    if (!find(written, old.vehicle))
      if (VehicleController* car = Ref<VehicleController>::FromHandle(old.vehicle).Get())
        Tell(*car, {}, old.controls);
  // Replaced last, since the lookups and the release loop above still read the old list. A
  // released car is absent from the new one, so its release is not repeated.
  written_ = std::move(written);
}

void DrawDashboard(ImDrawList* list, const UiFonts& fonts, const DashboardLayout& layout,
                   const VehicleController& car, DashboardParts parts, float scale, float alpha) {
  if (alpha <= 0.0f) return;
  if (parts.wheel)
    DrawWheel(list, layout.wheelCentre, layout.wheelRadius, car.GetSteering(),
              std::abs(car.GetSteering()) > kPressedFrom, alpha);
  if (!parts.pedals) return;
  const float throttle = car.GetThrottle();
  // TRANSLATORS: the car's reverse pedal, one letter.
  DrawPedal(list, fonts, layout.reverse, TrC("pedal", "R"), {0.35f, 0.4f, 0.5f, 0.9f}, throttle < -kPressedFrom,
            scale, alpha);
  // TRANSLATORS: the car's brake pedal; about 6 letters fit.
  DrawPedal(list, fonts, layout.brake, TrC("pedal", "Brake"), {0.72f, 0.2f, 0.17f, 0.9f},
            car.GetBrake() > kPressedFrom, scale, alpha);
  // TRANSLATORS: the car's accelerator pedal; about 6 letters fit.
  DrawPedal(list, fonts, layout.throttle, TrC("pedal", "Gas"), {0.22f, 0.58f, 0.28f, 0.9f},
            throttle > kPressedFrom, scale, alpha);
  char speed[32];
  std::snprintf(speed, sizeof speed, "%.0f km/h", std::abs(car.GetSpeed()) * 3.6f);
  list->AddRectFilled(V(layout.speed.min), V(layout.speed.max), PackColor({0, 0, 0, 0.5f}, alpha),
                      8.0f * scale);
  DrawTextBlock(list, fonts, layout.speed, speed, 20.0f * scale, {1, 1, 1, alpha}, "center");
}

}  // namespace hearth::desktop
