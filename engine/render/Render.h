// Drawable data for the desktop program: cameras and mesh renderers. Headless
// play keeps them as plain state (which camera is on, which material a body has).
#pragma once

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
};

// The camera that is drawn now, or nullptr.
Camera* FindViewCamera();

enum class MeshShape {
  MeshShape_Box,
  MeshShape_Sphere,
  MeshShape_Capsule,
  MeshShape_Cylinder,
  MeshShape_Plane
};

// A primitive shape drawn at its object's transform, sized in metres before
// the object's scale; `materials` may list more entries than the shape uses
// (the car body's paint is entry 6), and `materialIndex` picks the one it wears.
class MeshRenderer : public Component {
 public:
  std::string shape = "box";  // box, sphere, capsule, cylinder, plane
  glm::vec3 size{1.0f, 1.0f, 1.0f};
  std::vector<Material> materials;
  int materialIndex = 0;  // the entry of `materials` that colours the shape

  MeshShape GetShape() const;
  // Entry `index` of the list, or nullptr (reported) when it is out of range.
  Material* GetMaterial(int index);
  void SetMaterial(int index, const Material& material);
  // The entry the shape wears: `materialIndex`, or entry 0 when that is out
  // of range (reported once per renderer); nullptr for an empty list.
  const Material* GetShownMaterial() const;

  void OnLoaded() override;
  static void Register(TypeBuilder<MeshRenderer>& t);

 private:
  mutable bool reportedMaterialIndex_ = false;  // drawing asks every frame: one message is enough
};

}  // namespace hearth
