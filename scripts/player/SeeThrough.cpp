#include "scripts/player/SeeThrough.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/animation/Pose.h"
#include "engine/hub/Engine.h"
#include "engine/render/Model.h"
#include "engine/render/SeeThrough.h"
#include "scripts/player/RPGCamera.h"

namespace hearth {

void SeeThrough::Register(TypeBuilder<SeeThrough>& t) {
  t.Field("MainCamera", &SeeThrough::MainCamera)
      .Field("alpha", &SeeThrough::alpha)
      .Field("fadeSeconds", &SeeThrough::fadeSeconds);
}

glm::vec3 SeeThrough::HeadOf(const GameObject& member, float height) {
  const glm::vec3 over = member.GetTransform().GetPosition() + glm::vec3(0.0f, height, 0.0f);
  const MeshRenderer* body = nullptr;
  auto find = [&body](auto& self, const GameObject& o) -> void {
    for (const MeshRenderer* r : o.GetComponents<MeshRenderer>()) {
      const Model* m = r->GetModel();
      if (r->IsEnabled() && m && m->rig == ModelRig::Rig_Figure) {
        body = r;
        return;
      }
    }
    for (const GameObject* child : o.GetChildren()) {
      if (body) return;
      if (child->IsActiveInHierarchy()) self(self, *child);
    }
  };
  find(find, member);
  if (!body) return over;
  const Model& model = *body->GetModel();
  const int head = model.FindJoint("head");
  ModelPose pose;
  if (head < 0 || !GetPose(*body, pose) || static_cast<size_t>(head) >= pose.joints.size())
    return over;
  // The middle of what the head joint carries (the head, its hair), in the joint's space.
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (const ModelPart& part : model.parts) {
    if (part.joint != head) continue;
    for (const MeshVertex& v : part.mesh.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
  }
  if (lo.x > hi.x) return over;
  const glm::mat4 placed = glm::scale(body->GetTransform().GetLocalToWorld(), body->size) *
                           pose.joints[static_cast<size_t>(head)];
  return glm::vec3(placed * glm::vec4((lo + hi) * 0.5f, 1.0f));
}

bool SeeThrough::MayFade(const MeshRenderer& renderer, const GameObject& member) {
  if (const Model* m = renderer.GetModel();
      m && (m->rig == ModelRig::Rig_Figure || m->rig == ModelRig::Rig_Dog))
    return false;
  for (const GameObject* o = &renderer.GetGameObject(); o; o = o->GetParent())
    if (o == &member) return false;
  return true;
}

GameObject* SeeThrough::GetMember() const {
  const GameObject* main = MainCamera ? MainCamera.Get() : &GetGameObject();
  const RPGCamera* orbit = main->GetComponent<RPGCamera>();
  return orbit ? orbit->target.Get() : nullptr;
}

bool SeeThrough::GetSightLine(glm::vec3& eye, glm::vec3& head) const {
  const Camera* camera = FindViewCamera();
  const GameObject* member = GetMember();
  if (!camera || !member || !member->IsActiveInHierarchy()) return false;
  const GameObject* main = MainCamera ? MainCamera.Get() : &GetGameObject();
  eye = camera->GetTransform().GetPosition();
  const glm::vec3 middle = HeadOf(*member, main->GetComponent<RPGCamera>()->targetHeight);
  const glm::vec3 toEye = eye - middle;
  const float length = glm::length(toEye);
  if (length <= kHeadReach) return false;  // the camera is in the head
  head = middle + toEye * (kHeadReach / length);
  return true;
}

void SeeThrough::LateUpdate() {
  // Every renderer in the line now is marked; the rest of the list is not.
  for (const Ref<MeshRenderer>& ref : fading_)
    if (MeshRenderer* r = ref.Get()) r->SetSeeThrough(r->GetSeeThrough(), false);
  glm::vec3 eye, head;
  if (GetSightLine(eye, head)) {
    const GameObject& member = *GetMember();
    Engine& engine = Engine::Get();
    for (Scene* scene : {&engine.GetActiveScene(), &engine.GetPersistentScene()})
      for (MeshRenderer* r : scene->FindComponents<MeshRenderer>()) {
        if (!r->IsEnabled() || !MayFade(*r, member) || !LineMeetsRenderer(*r, eye, head))
          continue;
        if (!r->IsSeenThrough() && r->GetSeeThrough() >= 1.0f) fading_.emplace_back(r);
        r->SetSeeThrough(r->GetSeeThrough(), true);
      }
  }
  // Each moves towards its end (faded in the line, whole out of it) at one pace.
  const float low = std::clamp(alpha, 0.0f, 1.0f);
  const float step =
      fadeSeconds > 0.0f ? (1.0f - low) * Time::GetUnscaledDeltaTime() / fadeSeconds : 1.0f;
  std::erase_if(fading_, [&](const Ref<MeshRenderer>& ref) {
    MeshRenderer* r = ref.Get();
    if (!r) return true;
    const bool out = r->IsSeenThrough();
    const float now = out ? std::max(r->GetSeeThrough() - step, low)
                          : std::min(r->GetSeeThrough() + step, 1.0f);
    r->SetSeeThrough(now, out);
    return !out && now >= 1.0f;
  });
}

// Switched off, it leaves nothing faded.
void SeeThrough::OnDisable() {
  for (const Ref<MeshRenderer>& ref : fading_)
    if (MeshRenderer* r = ref.Get()) r->SetSeeThrough(1.0f, false);
  fading_.clear();
}

}  // namespace hearth
