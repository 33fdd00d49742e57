// Drawable data for the desktop program: cameras and mesh renderers. Headless
// play keeps them as plain state (which camera is on, which material a body has).
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

// The view: of the cameras enabled on active objects, the one of highest
// depth is drawn (ties: the first in the scene).
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearPlane = 0.1f;     // metres
  float farPlane = 500.0f;    // metres
  float depth = 0.0f;
  glm::vec4 background{0.53f, 0.72f, 0.90f, 1.0f};

  static void Register(TypeBuilder<Camera>& t);
  void OnEnable() override;
  void OnDisable() override;
};

// The camera that is drawn now, or nullptr.
Camera* FindViewCamera();

// A number that changes whenever a camera or a mesh renderer is switched on
// or off (so also as one comes or goes on an active object): beside the
// engine's tree version, it tells a kept list of them it is out of date.
uint64_t GetRenderableVersion();

enum class MeshShape {
  MeshShape_Box,
  MeshShape_Sphere,
  MeshShape_Capsule,
  MeshShape_Cylinder,
  MeshShape_Plane
};

struct Model;

// How a model renderer's object has moved: measured at frame step 6 (after
// animation and root motion) on every frame on which it moves or its speed
// is still settling, so poses follow the real motion; a still model costs
// nothing a frame (its object's change stamp tells).
struct ModelMotion {
  glm::vec3 last{0.0f};
  bool started = false;
  float speed = 0.0f;   // metres per second along the object's forward axis (smoothed)
  float rolled = 0.0f;  // metres travelled along it in all (backwards counts down)
  uint64_t stamp = 0;   // the object's change stamp when `last` was taken
  bool tracked = false; // enabled, with a model: measured when it moves
  bool listed = false;  // among the models measured each frame
};

// What an object looks like: either a primitive shape drawn at its object's
// transform, sized in metres before the object's scale, wearing entry
// `materialIndex` of `materials` (which may list more entries than the shape
// uses: the car body's paint is entry 6); or a generated model (`model:
// family/mother`, engine/render/Model.h), scaled by `size`, whose parts wear
// the entries of `materials` by index and the model's own palette where the
// list has no such entry. A model's joints move in the pose of its object's
// Animator (on the object or the nearest parent with one), or in `pose` when
// there is none (engine/animation/Pose.h).
class MeshRenderer : public Component {
 public:
  std::string shape = "box";  // box, sphere, capsule, cylinder, plane
  std::string model;          // a generated model's name; when set, `shape` is not used
  std::string pose;           // the state a model shows without an Animator (empty: standing)
  glm::vec3 size{1.0f, 1.0f, 1.0f};
  std::vector<Material> materials;
  int materialIndex = 0;  // the entry of `materials` that colours the shape

  // The model named by `model`, or nullptr (none, or unknown: reported at load).
  const Model* GetModel() const;
  // The material a model's part of material index `index` wears.
  const Material& GetPartMaterial(int index) const;
  const ModelMotion& GetMotion() const { return motion_; }
  // Measures one frame's motion; false once the object stands still and its
  // speed has settled to 0, so it need not be measured until it moves again.
  bool TrackMotion(float dt);

  MeshShape GetShape() const;
  // Entry `index` of the list, or nullptr (reported) when it is out of range.
  Material* GetMaterial(int index);
  void SetMaterial(int index, const Material& material);
  // The entry the shape wears: `materialIndex`, or entry 0 when that is out
  // of range (reported once per renderer); nullptr for an empty list.
  const Material* GetShownMaterial() const;

  // See-through (scripts/player/SeeThrough.h): the share of its alpha the
  // drawing keeps (1 whole, less while it stands between the camera and
  // the member), and whether it is fading out of the way (or gone) now.
  float GetSeeThrough() const { return seeThrough_; }
  bool IsSeenThrough() const { return seenThrough_; }
  void SetSeeThrough(float alpha, bool seenThrough) {
    seeThrough_ = alpha;
    seenThrough_ = seenThrough;
  }

  void OnLoaded() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Register(TypeBuilder<MeshRenderer>& t);

 private:
  friend class ModelMotionSystem;
  mutable bool reportedMaterialIndex_ = false;  // drawing asks every frame: one message is enough
  mutable const Model* model_ = nullptr;
  mutable std::string modelName_;  // the name model_ was found for
  ModelMotion motion_;
  float seeThrough_ = 1.0f;
  bool seenThrough_ = false;
};

// Adds the system that measures how model renderers move.
void InstallRenderSystem(class World& engine);
// Registers the render component types (RegisterEngineTypes calls it).
void RegisterRenderTypes();

}  // namespace hearth
