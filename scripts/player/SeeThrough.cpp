/*
 * Fades what stands between the drawn camera and the followed member's head. Each LateUpdate has
 * Refresh rebuild the kept lists if they are out of date and CatchUp measure what moved, then
 * tries the sight line against the boxes and the renderers in them. Renderers it meets are marked,
 * and the last step moves those in fading_ towards their end. byObject_, cells_, always_ and
 * heard_ hold indices into candidates_, so they are cleared together with it. The move listener
 * taken in OnEnable fills heard_ between frames; without one CatchUp compares change stamps.
 */
#include "scripts/player/SeeThrough.h"

#include <algorithm>
#include <cmath>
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

namespace {

// The figure `member` (or a child) draws, or nullptr.
const MeshRenderer* FigureOf(const GameObject& member) {
  const MeshRenderer* body = nullptr;
  // The lambda takes itself as `self` in order to recurse. The search goes depth first, an
  // object's own renderers before its children, and `body` once set stops the remaining branches.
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
  return body;
}

// The head joint of `body`'s model and the middle of what it carries (the
// head, its hair) in the joint's space; -1 without one.
int HeadJointOf(const MeshRenderer& body, glm::vec3& middle) {
  const Model& model = *body.GetModel();
  const int head = model.FindJoint("head");
  glm::vec3 lo, hi;
  if (head < 0 || !JointBounds(model, head, lo, hi)) return -1;
  middle = (lo + hi) * 0.5f;
  return head;
}

// Where `middle` of joint `head` of `body` is as it is posed now, or `over`.
glm::vec3 PlaceOnHead(const MeshRenderer& body, int head, glm::vec3 middle, glm::vec3 over) {
  glm::mat4 joint;
  if (head < 0 || !GetJointPose(body, head, joint)) return over;
  // Read from the right: the joint's pose takes `middle` into the model's space, the renderer's
  // size scales it, and the object's world matrix places it.
  const glm::mat4 placed = glm::scale(body.GetTransform().GetLocalToWorld(), body.size) * joint;
  return glm::vec3(placed * glm::vec4(middle, 1.0f));
}

}  // namespace

// Searches for the figure and its head joint on each call, where HeadNow uses the ones Refresh
// kept.
glm::vec3 SeeThrough::HeadOf(const GameObject& member, float height) {
  const glm::vec3 over = member.GetTransform().GetPosition() + glm::vec3(0.0f, height, 0.0f);
  const MeshRenderer* body = FigureOf(member);
  if (!body) return over;
  glm::vec3 middle;
  const int head = HeadJointOf(*body, middle);
  return PlaceOnHead(*body, head, middle, over);
}

glm::vec3 SeeThrough::HeadNow(const GameObject& member, float height) const {
  const glm::vec3 over = member.GetTransform().GetPosition() + glm::vec3(0.0f, height, 0.0f);
  const MeshRenderer* body = body_.Get();
  return body ? PlaceOnHead(*body, headJoint_, headMiddle_, over) : over;
}

bool SeeThrough::MayFade(const MeshRenderer& renderer, const GameObject& member) {
  if (const Model* m = renderer.GetModel();
      m && (m->rig == ModelRig::Rig_Figure || m->rig == ModelRig::Rig_Dog))
    return false;
  // The walk starts at the renderer's own object and climbs, so things held at any depth below the
  // member are left out too.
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
  return SightLine(GetMember(), eye, head);
}

bool SeeThrough::SightLine(const GameObject* member, glm::vec3& eye, glm::vec3& head) const {
  // Must come first: FindDrawnCamera and HeadNow read the lists it keeps up to date.
  Refresh(member);
  const Camera* camera = FindDrawnCamera();
  if (!camera || !member || !member->IsActiveInHierarchy()) return false;
  const GameObject* main = MainCamera ? MainCamera.Get() : &GetGameObject();
  eye = camera->GetTransform().GetPosition();
  // A member from GetMember implies that `main` has an RPGCamera, so the component can be used
  // without a test.
  const glm::vec3 middle = HeadNow(*member, main->GetComponent<RPGCamera>()->targetHeight);
  const glm::vec3 toEye = eye - middle;
  const float length = glm::length(toEye);
  if (length <= kHeadReach) return false;  // the camera is in the head
  // With the eye 3 m from the middle the factor is 0.15 / 3 = 0.05, which puts the end 0.15 m out
  // towards the eye.
  head = middle + toEye * (kHeadReach / length);
  return true;
}

// [SECTION] The kept lists

namespace {

uint64_t CellKey(int x, int z) {
  // Going through uint32_t keeps a negative z from spreading its sign bits over the half that
  // holds x.
  return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}

int CellOf(float metres) {
  // Floor, not a plain cast: -1 m belongs to cell -1, while a cast would put it in cell 0 with +1
  // m.
  return static_cast<int>(std::floor(metres / SeeThrough::kCellSize));
}

}  // namespace

SeeThrough::~SeeThrough() { Transform::RemoveMoveListener(listener_); }

void SeeThrough::OnEnable() {
  listener_ = Transform::AddMoveListener(&Heard, this);
  listed_ = false;  // listened to afresh
}

// Only notes the indices of the moved object's candidates; the measuring waits for CatchUp. An
// object that is not listed is passed over.
void SeeThrough::Heard(void* self, GameObject& moved) {
  const SeeThrough& see = *static_cast<SeeThrough*>(self);
  if (auto it = see.byObject_.find(&moved); it != see.byObject_.end())
    for (uint32_t i = it->second.first; i < it->second.first + it->second.count; ++i)
      see.heard_.push_back(i);
}

void SeeThrough::StopListening() const {
  if (listener_ >= 0)
    for (const Candidate& c : candidates_)
      if (const MeshRenderer* r = c.renderer.Get()) r->GetTransform().Listen(listener_, false);
}

Camera* SeeThrough::FindDrawnCamera() const {
  // As FindViewCamera: the enabled one of highest depth, the first on a tie.
  Camera* best = nullptr;
  for (const Kept<Camera>& ref : cameras_)
    if (Camera* c = ref.Get(); c && c->IsEnabled() && (!best || c->depth > best->depth)) best = c;
  return best;
}

void SeeThrough::Measure(Candidate& c) const {
  const MeshRenderer* r = c.renderer.Get();
  if (!r) {
    c.drawn = false;
    return;
  }
  c.stamp = r->GetTransform().GetChangeStamp();  // read: the listener hears the next move
  c.placed = r->GetTransform().GetLocalToWorld();
  c.drawn = DrawnBounds(*r, c.lo, c.hi);
}

// The index also stays in its old cells, where LateUpdate skips it by the `loose` flag. It remains
// loose until the next Refresh; a wide one is in always_ already.
void SeeThrough::Loosen(uint32_t index) const {
  Candidate& c = candidates_[index];
  if (c.loose || c.wide) return;
  c.loose = true;
  always_.push_back(index);
}

bool SeeThrough::Refresh(const GameObject* member) const {
  Engine& engine = Engine::Get();
  if (listed_ && treeVersion_ == engine.GetTreeVersion() &&
      renderableVersion_ == GetRenderableVersion() && listedFor_ == member)
    return false;
  // Before the clearing, since it walks candidates_ to find the transforms it must stop listening
  // to.
  StopListening();
  candidates_.clear();
  byObject_.clear();
  cells_.clear();
  always_.clear();
  cameras_.clear();
  heard_.clear();
  body_ = Kept<MeshRenderer>();
  headJoint_ = -1;
  if (const MeshRenderer* body = member ? FigureOf(*member) : nullptr) {
    body_ = Kept<MeshRenderer>(const_cast<MeshRenderer*>(body));
    headJoint_ = HeadJointOf(*body, headMiddle_);
  }
  for (Scene* scene : {&engine.GetActiveScene(), &engine.GetPersistentScene()}) {
    for (Camera* c : scene->FindComponents<Camera>()) cameras_.emplace_back(c);
    if (!member) continue;
    for (MeshRenderer* r : scene->FindComponents<MeshRenderer>()) {
      if (!r->IsEnabled() || !MayFade(*r, *member)) continue;
      Span& span = byObject_[&r->GetGameObject()];
      // The span opens at the index the next emplace_back will give: two renderers at 5 and 6 make
      // first 5, count 2, and Heard notes both.
      if (span.count == 0) span.first = static_cast<uint32_t>(candidates_.size());
      ++span.count;  // an object's renderers come one after another
      Candidate& c = candidates_.emplace_back();
      c.renderer = Kept<MeshRenderer>(r);
      c.transform = &r->GetTransform();
      if (listener_ >= 0) r->GetTransform().Listen(listener_, true);
      Measure(c);
    }
  }
  for (uint32_t i = 0; i < candidates_.size(); ++i) {
    Candidate& c = candidates_[i];
    // Without a box there is no cell to put it in. If it draws something after a later move,
    // CatchUp loosens it into always_.
    if (!c.drawn) continue;
    const int x0 = CellOf(c.lo.x), x1 = CellOf(c.hi.x), z0 = CellOf(c.lo.z), z1 = CellOf(c.hi.z);
    // A box over 8 by 8 cells still goes on the grid, one over 9 by 8 (72) does not. The product
    // is taken in 64 bits so that a huge box cannot overflow it.
    if (static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > kWideCells) {
      c.wide = true;
      always_.push_back(i);
      continue;
    }
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z) cells_[CellKey(x, z)].push_back(i);
  }
  treeVersion_ = engine.GetTreeVersion();
  renderableVersion_ = GetRenderableVersion();
  listedFor_ = member;
  listed_ = true;
  return true;
}

bool SeeThrough::CatchUp() const {
  bool moved = false;
  // Anything that moved may have turned in its box: the line is tried again.
  auto remeasure = [&](uint32_t i) {
    Candidate& c = candidates_[i];
    // Set where it stood (a door kept shut): nothing to measure. Its object
    // lives: it was heard this frame, or is listed with the tree as it is.
    if (c.transform->GetLocalToWorld() == c.placed) {
      // Taking the new stamp keeps the stamp comparison below from picking this candidate again
      // next frame.
      c.stamp = c.transform->GetChangeStamp();
      return;
    }
    const MeshRenderer* r = c.renderer.Get();
    const glm::vec3 lo = c.lo, hi = c.hi;
    const bool drawn = c.drawn;
    const uint64_t stamp = c.stamp;
    Measure(c);
    moved = moved || c.stamp != stamp || !r;
    // An unchanged box is still in the right cells. A changed one may reach into cells that do not
    // list it, so it leaves the grid.
    if (c.drawn != drawn || (drawn && (c.lo != lo || c.hi != hi))) Loosen(i);
  };
  if (listener_ < 0) {  // no listener: the stamps tell
    for (uint32_t i = 0; i < candidates_.size(); ++i)
      if (candidates_[i].transform->GetChangeStamp() != candidates_[i].stamp) remeasure(i);
    return moved;
  }
  for (size_t h = 0; h < heard_.size(); ++h)  // measuring adds nothing to it, but be safe
    remeasure(heard_[h]);
  heard_.clear();
  return moved;
}

bool SeeThrough::AtRest() const {
  const float low = std::clamp(alpha, 0.0f, 1.0f);
  for (const Kept<MeshRenderer>& ref : fading_) {
    // Exact comparison holds because the fade step clamps to this same `low`. Renderers back at
    // whole are dropped from fading_, so one here without the mark is still on its way.
    const MeshRenderer* r = ref.Get();
    if (!r || !r->IsSeenThrough() || r->GetSeeThrough() != low) return false;
  }
  return true;
}

// [SECTION] The frame

void SeeThrough::LateUpdate() {
  const GameObject* member = GetMember();
  // Refresh runs before CatchUp so that the noted indices fit the current list; the second
  // Refresh, inside SightLine, then returns at once.
  const bool relisted = Refresh(member);
  const bool moved = CatchUp();
  glm::vec3 eye, head;
  const bool line = SightLine(member, eye, head);
  const Camera* camera = line ? FindDrawnCamera() : nullptr;
  // Nothing moved and nothing on its way: this frame is the last one again.
  const bool same = !relisted && !moved && line == hadLine_ &&
                    (!line || (eye == lastEye_ && head == lastHead_ && camera == lastCamera_));
  hadLine_ = line;
  lastEye_ = eye;
  lastHead_ = head;
  lastCamera_ = camera;
  if (same && AtRest()) return;
  // Every renderer in the line now is marked; the rest of the list is not.
  for (const Kept<MeshRenderer>& ref : fading_)
    if (MeshRenderer* r = ref.Get()) r->SetSeeThrough(r->GetSeeThrough(), false);
  if (line) {
    // A box over 2 by 2 cells is listed four times; the query number lets `consider` try it once.
    // It is raised before use, so a new candidate's 0 does not look tried.
    ++query_;
    auto consider = [&](uint32_t index, bool fromCell) {
      Candidate& c = candidates_[index];
      if (c.tried == query_ || (fromCell && c.loose)) return;
      c.tried = query_;
      MeshRenderer* r = c.drawn ? c.renderer.Get() : nullptr;
      // The box test comes before LineMeetsRenderer, so the closer test runs only for boxes the
      // line really meets.
      if (!r || !r->IsEnabled() || !SegmentMeetsBounds(eye, head, c.lo, c.hi) ||
          !LineMeetsRenderer(*r, eye, head))
        return;
      // One still below 1 is in fading_ already and is only marked again; a second entry would be
      // stepped twice a frame.
      if (!r->IsSeenThrough() && r->GetSeeThrough() >= 1.0f) fading_.emplace_back(r);
      r->SetSeeThrough(r->GetSeeThrough(), true);
    };
    for (uint32_t index : always_) consider(index, false);
    // Goes through the whole ground rectangle between the two ends, which holds every cell the
    // line crosses. From x 3 to x 5 that is columns 0 and 1.
    const glm::vec3 lo = glm::min(eye, head), hi = glm::max(eye, head);
    for (int x = CellOf(lo.x); x <= CellOf(hi.x); ++x)
      for (int z = CellOf(lo.z); z <= CellOf(hi.z); ++z)
        if (auto it = cells_.find(CellKey(x, z)); it != cells_.end())
          for (uint32_t index : it->second) consider(index, true);
  }
  // Each moves towards its end (faded in the line, whole out of it) at one pace.
  const float low = std::clamp(alpha, 0.0f, 1.0f);
  // With alpha 0.25 and 0.2 s, a 0.02 s frame steps 0.75 * 0.02 / 0.2 = 0.075, ten frames for the
  // full way. A time of zero or less gives a step of 1, done in one frame.
  const float step =
      fadeSeconds > 0.0f ? (1.0f - low) * Time::GetUnscaledDeltaTime() / fadeSeconds : 1.0f;
  std::erase_if(fading_, [&](const Kept<MeshRenderer>& ref) {
    MeshRenderer* r = ref.Get();
    if (!r) return true;
    const bool out = r->IsSeenThrough();
    const float now = out ? std::max(r->GetSeeThrough() - step, low)
                          : std::min(r->GetSeeThrough() + step, 1.0f);
    r->SetSeeThrough(now, out);
    // Dropped only when whole and out of the line. A faded one stays listed, so that the next
    // frame can take its mark off and bring it back.
    return !out && now >= 1.0f;
  });
}

// Switched off, it leaves nothing faded.
void SeeThrough::OnDisable() {
  for (const Kept<MeshRenderer>& ref : fading_)
    if (MeshRenderer* r = ref.Get()) r->SetSeeThrough(1.0f, false);
  fading_.clear();
  // Needs both the listener's number and the candidates, so it runs before listener_ becomes -1.
  // With listed_ false, the next Refresh builds the lists anew.
  StopListening();
  Transform::RemoveMoveListener(listener_);
  listener_ = -1;
  listed_ = false;
  heard_.clear();
  hadLine_ = false;
}

}  // namespace hearth
