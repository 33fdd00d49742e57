/*
 * Puts the film camera on its level's initial point once, then moves it every frame and turns it
 * to that level's target. Both steps index their lists by the controller's Level, so Update does
 * nothing until Start has found the controller.
 */
#include "scripts/level/CutSceneCamera.h"

#include <string>

#include "engine/hub/Engine.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"

namespace hearth {

void CutSceneCamera::Register(TypeBuilder<CutSceneCamera>& t) {
  t.Field("InitialPoint", &CutSceneCamera::InitialPoint)
      .Field("Targets", &CutSceneCamera::Targets)
      .Field("GM", &CutSceneCamera::GM);
}

void CutSceneCamera::Start() {
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
  GameManager* gm = Assigned(GM, "CutSceneCamera.GM (the scene's GameManager)");
  if (!gm) return;
  if (GameObject* start = ObjectAt(InitialPoint, gm->Level, "CutSceneCamera.InitialPoint"))
    GetTransform().SetPosition(start->GetTransform().GetPosition());
  Debug::Log(std::to_string(gm->Level));
}

void CutSceneCamera::Update() {
  GameManager* gm = GM.Get();
  if (!gm) return;
  float dt = Time::GetDeltaTime();
  Transform& t = GetTransform();
  t.Translate({0.0f, 0.0f, dt});
  t.Translate({0.0f, -dt, 0.0f});
  GameObject* target = nullptr;
  // Checked by hand and not through ObjectAt, which would report a missing target on every frame.
  if (gm->Level >= 0 && gm->Level < static_cast<int>(Targets.size()))
    target = Targets[static_cast<size_t>(gm->Level)].Get();
  if (!target) {
    if (!reported_)
      Debug::ContentError("CutSceneCamera.Targets has no target for level " +
                          std::to_string(gm->Level));
    reported_ = true;
    return;
  }
  // Comes after both moves, so the frame ends with the view on the target from the new position.
  t.LookAt(target->GetTransform().GetPosition());
}

}  // namespace hearth
