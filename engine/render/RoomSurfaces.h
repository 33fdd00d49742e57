// RoomSurfaces: dresses the walls and the floor of one room of a building in
// its own surfaces, so a player knows at a glance which room they are in.
// Every surface that wears the material named `wallMaterial` (the house's
// walls) or `floorMaterial` (its floor) wears `walls` or `floor` instead
// where it lies inside the box `size` about `center` (in the object's space;
// the box stands upright in the world: the object's turn is not followed).
// A wall between two rooms shows each room its own side, and a wall's face
// outside every room keeps its own material (the render of the house's
// outside). Drawing only: nothing else reads it.
#pragma once

#include <glm/vec3.hpp>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class RoomSurfaces : public Component {
 public:
  glm::vec3 size{1.0f, 3.0f, 1.0f};
  glm::vec3 center{0.0f};
  Material walls;
  Material floor;
  std::string wallMaterial = "Walls";
  std::string floorMaterial = "Floor";

  static void Register(TypeBuilder<RoomSurfaces>& t);
  // The room's box in the world: its lowest and its highest corner.
  void GetWorldBox(glm::vec3& lo, glm::vec3& hi) const;
};

}  // namespace hearth
