/*
 * Registers the room's settings and works out its box in the world from `size` and `center`.
 */
#include "engine/render/RoomSurfaces.h"

#include <glm/common.hpp>

#include "engine/core/GameObject.h"

namespace hearth {

void RoomSurfaces::Register(TypeBuilder<RoomSurfaces>& t) {
  t.Field("size", &RoomSurfaces::size)
      .Field("center", &RoomSurfaces::center)
      .Field("walls", &RoomSurfaces::walls)
      .Field("floor", &RoomSurfaces::floor)
      .Field("wallMaterial", &RoomSurfaces::wallMaterial)
      .Field("floorMaterial", &RoomSurfaces::floorMaterial);
}

void RoomSurfaces::GetWorldBox(glm::vec3& lo, glm::vec3& hi) const {
  const Transform& t = GetTransform();
  const glm::vec3 a = t.TransformPoint(center - size * 0.5f);
  const glm::vec3 b = t.TransformPoint(center + size * 0.5f);
  // A half turn or a negative scale can swap the corners, so each axis is sorted by itself to keep
  // `lo` below `hi`.
  lo = glm::min(a, b);
  hi = glm::max(a, b);
}

}  // namespace hearth
