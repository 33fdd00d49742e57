#include "app/ViewCheck.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/hub/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scenes/Content.h"
#include "scripts/level/Success.h"

namespace hearth {

namespace {

// The subject's head over its marker, as the player camera looks at a member.
constexpr float kHeadHeight = 1.2f;
// How long the view turns before the game stops under the complete panel:
// 2 s to the panel, 0.5 s to the banner, 4 s more.
constexpr float kTurnSeconds = 6.5f;
constexpr int kSamples = 14;
// Hits this near the head are the subject itself (a bed, a chair it sits on).
constexpr float kNearHead = 0.5f;

bool IsDrawnSolid(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->GetParent())
    if (const MeshRenderer* r = p->GetComponent<MeshRenderer>(); r && r->IsEnabled()) return true;
  return false;
}

bool IsPerson(const GameObject& o) {
  return o.CompareTag("Player") || o.CompareTag("OtherPlayers");
}

}  // namespace

int CheckViews(Engine& engine, const SceneDocument& document, ContentReport& report) {
  ContentLocator where(document);
  int checked = 0;
  for (Success* view : engine.GetActiveScene().FindComponents<Success>(true)) {
    const std::string path = view->GetGameObject().GetPath();
    for (size_t level = 0; level < view->Target.size(); ++level) {
      // Level 7 keeps the main camera and level 12 ends with both off: no view to check.
      if (level == 7 || level == 12) continue;
      const GameObject* target = view->Target[level].Get();
      if (!target) continue;  // an empty entry is the content check's to report
      ++checked;
      const glm::vec3 centre = target->GetTransform().GetPosition();
      const glm::vec3 head = centre + glm::vec3(0.0f, kHeadHeight, 0.0f);
      const glm::vec3 offset =
          Success::StartPlace(static_cast<int>(level), *target,
                              view->LevelFrom(static_cast<int>(level))) -
          centre;
      for (int i = 0; i <= kSamples; ++i) {
        const float degrees = Success::kTurnSpeed * kTurnSeconds * i / kSamples;
        const float a = glm::radians(degrees);
        // Turned about the vertical through the target, as RotateAround turns it.
        const glm::vec3 eye =
            centre + glm::vec3(offset.x * std::cos(a) + offset.z * std::sin(a), offset.y,
                               -offset.x * std::sin(a) + offset.z * std::cos(a));
        const GameObject* blocker = nullptr;
        for (const RaycastHit& hit : Physics::LinecastAll(eye, head)) {
          const GameObject* o = hit.object.Get();
          if (!o || IsPerson(*o) || glm::length(hit.point - head) < kNearHead) continue;
          if (IsDrawnSolid(*o)) {
            blocker = o;
            break;
          }
        }
        if (!blocker) continue;
        const bool placed = view->LevelFrom(static_cast<int>(level)) != nullptr;
        const ContentLocator::Place at = where.Find(path, "Success", placed ? "From" : "Target");
        char turned[32];
        std::snprintf(turned, sizeof turned, "%.0f", degrees);
        report.Error(at.file, at.line, at.column,
                       path + ": Success." + (placed ? "From[" : "Target[") + std::to_string(level) + "] (" +
                           target->GetPath() + "): the level-complete view does not see its head " +
                           (i == 0 ? std::string("from where it starts")
                                   : "once it has turned " + std::string(turned) + " degrees") +
                           ": " + blocker->GetPath() + " is in the way");
        break;
      }
    }
  }
  return checked;
}

}  // namespace hearth
