// SeeThrough: beside the cameras, after them. Every frame, once the cameras
// have moved, it follows the line from the camera that is drawn (the main
// camera or a cut-scene's) to the head of the member the main camera's
// RPGCamera follows, and the walls, door leaves,
// furniture and buildings that line crosses (engine/render/SeeThrough.h) fade
// to `alpha` over `fadeSeconds`; once out of the line they fade back in.
// People, the dog and what the member carries never fade. The fading runs on
// real frame time, so it goes on while a panel stops the game clock, and it is
// decided here, headless or drawing: the desktop and the page only draw the
// alpha each renderer keeps (MeshRenderer::GetSeeThrough).
//
// It costs what moves: the renderers it may fade are listed with their world
// boxes on a grid of the ground, kept until the tree changes or a renderer
// or camera is switched on or off; a box is measured again only when its
// object moves (a move listener, or the change stamps when every listener
// is taken); and each frame the line is tried only against the boxes of the
// cells it passes over. With the camera, the head and every box where they
// were and no fade under way, a frame does nothing more.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/Render.h"

namespace hearth {

class SeeThrough : public Component {
 public:
  Ref<GameObject> MainCamera;  // the object of the RPGCamera (empty: this object)
  float alpha = 0.25f;       // the share of its alpha a surface in the way keeps
  float fadeSeconds = 0.2f;  // from whole to faded (and back), real seconds

  static void Register(TypeBuilder<SeeThrough>& t);
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  ~SeeThrough() override;

  // This frame's line of sight: from the drawn camera to the near side of
  // the head of the member the main camera follows (what lies within the
  // head's reach is the member's own). False when there is none (no camera
  // drawn, no member, the member switched off).
  bool GetSightLine(glm::vec3& eye, glm::vec3& head) const;
  // The middle of the head of the figure `member` (or a child) draws, as it
  // is posed now; without a figure, `height` metres over its place.
  static glm::vec3 HeadOf(const GameObject& member, float height);
  // Whether the see-through may fade `renderer`: anything drawn but a
  // person, the dog, or the member and what it carries.
  static bool MayFade(const MeshRenderer& renderer, const GameObject& member);
  // The member the main camera follows, or nullptr.
  GameObject* GetMember() const;
  // How far short of the head's middle the line stops, metres.
  static constexpr float kHeadReach = 0.15f;
  // The side of a cell of the kept grid, metres; a box over more than
  // kWideCells of them is tried every frame instead.
  static constexpr float kCellSize = 4.0f;
  static constexpr int kWideCells = 64;

 private:
  // A component kept by pointer and handle: gone once its handle is reused
  // (no type check each frame, as a Ref makes).
  template <class T>
  struct Kept {
    T* pointer = nullptr;
    Handle handle;
    Kept() = default;
    explicit Kept(T* c) : pointer(c), handle(c ? c->GetHandle() : Handle{}) {}
    T* Get() const {
      return pointer && World::Get().ResolveComponent(handle) == pointer ? pointer : nullptr;
    }
  };
  // A renderer it may fade, with the world box round what it draws.
  struct Candidate {
    Kept<MeshRenderer> renderer;
    const Transform* transform = nullptr;
    uint64_t stamp = 0;      // its transform's change stamp when the box was taken
    glm::mat4 placed{1.0f};  // its transform's world matrix then
    glm::vec3 lo{0.0f}, hi{0.0f};
    bool drawn = false;      // false: it draws nothing, never in the line
    bool loose = false;      // moved since it was put on the grid: tried every frame
    bool wide = false;       // over too many cells: tried every frame
    uint32_t tried = 0;      // the last query that tried it
  };
  struct Span {
    uint32_t first = 0, count = 0;  // an object's renderers in candidates_
  };
  Camera* FindDrawnCamera() const;  // FindViewCamera, from the kept list
  // GetSightLine for `member` (GetMember()), from the kept lists.
  bool SightLine(const GameObject* member, glm::vec3& eye, glm::vec3& head) const;
  // HeadOf(member, height) from the kept body and head.
  glm::vec3 HeadNow(const GameObject& member, float height) const;
  // The kept lists made afresh when the tree, a switch or the member changed.
  bool Refresh(const GameObject* member) const;
  void Measure(Candidate& c) const;  // its box, where its object stands now
  void Loosen(uint32_t index) const;  // moved: off the grid, tried every frame
  // Boxes of objects that moved since the last frame measured again; true if any.
  bool CatchUp() const;
  static void Heard(void* self, GameObject& moved);
  void StopListening() const;
  bool AtRest() const;  // every fade at its end, nothing on its way

  std::vector<Kept<MeshRenderer>> fading_;  // faded or on their way, in or out
  // The kept lists (mutable: GetSightLine keeps them too).
  mutable std::vector<Kept<Camera>> cameras_;  // active scene first, in tree order
  // The member's figure (HeadOf's), its head joint and the middle of what it carries.
  mutable Kept<MeshRenderer> body_;
  mutable int headJoint_ = -1;
  mutable glm::vec3 headMiddle_{0.0f};
  mutable std::vector<Candidate> candidates_;
  mutable std::unordered_map<const GameObject*, Span> byObject_;
  mutable std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
  mutable std::vector<uint32_t> always_;  // wide and loose ones
  mutable std::vector<uint32_t> heard_;   // candidates that moved since the last frame
  mutable uint64_t treeVersion_ = 0, renderableVersion_ = 0;
  mutable const GameObject* listedFor_ = nullptr;  // the member the candidates exclude
  mutable bool listed_ = false;
  mutable uint32_t query_ = 0;
  int listener_ = -1;
  // Last frame's line, to know a frame in which nothing changed.
  bool hadLine_ = false;
  glm::vec3 lastEye_{0.0f}, lastHead_{0.0f};
  const Camera* lastCamera_ = nullptr;
};

}  // namespace hearth
