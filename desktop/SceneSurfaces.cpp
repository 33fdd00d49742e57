// SceneRenderer's surfaces: which surface texture a material wears, the
// rooms whose walls and floors wear their own, and the lit shader's
// uniforms for both. Uses OpenGL, the surface textures and the engine's scenes.
#include <algorithm>

#include "desktop/SceneRenderer.h"
#include "engine/hub/Engine.h"
#include "engine/render/RoomSurfaces.h"

namespace hearth::desktop {

namespace {

// Slots of the lit shader's array of layer looks (GetSurfaceTextures has fewer).
constexpr int kMaxLayers = 24;
// The texture unit the surface textures are bound to (0 the picture, 1 the shadow map).
constexpr GLenum kSurfaceUnit = GL_TEXTURE2;

bool Listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

glm::vec2 SceneRenderer::GetSurfaceLook(const Material& material) {
  float layer = 0.0f;
  if (material.picture.IsSet()) {
    auto it = surfaceLayers_.find(material.picture.name);
    if (it == surfaceLayers_.end())
      it = surfaceLayers_
               .emplace(material.picture.name, SurfaceArray::FindLayer(material.picture.name))
               .first;
    if (it->second >= 0 && it->second < kMaxLayers && surfaces_.Make())
      layer = static_cast<float>(it->second + 1);
  }
  float room = 0.0f;
  if (!rooms_.empty() && !material.name.empty()) {
    if (Listed(wallMaterials_, material.name))
      room = 1.0f;
    else if (Listed(floorMaterials_, material.name))
      room = 2.0f;
  }
  return {layer, room};
}

void SceneRenderer::CollectRooms(Engine& engine) {
  rooms_.clear();
  wallMaterials_.clear();
  floorMaterials_.clear();
  auto dress = [this](const Material& m) {
    const int layer = m.picture.IsSet() ? SurfaceArray::FindLayer(m.picture.name) : -1;
    const bool worn = layer >= 0 && layer < kMaxLayers && surfaces_.Make();
    return glm::vec4(glm::vec3(m.color), worn ? static_cast<float>(layer + 1) : 0.0f);
  };
  // The rooms are looked for again only when the scenes' trees change;
  // their boxes are read every frame.
  if (roomsVersion_ != engine.GetTreeVersion() || roomsScene_ != &engine.GetActiveScene()) {
    roomsVersion_ = engine.GetTreeVersion();
    roomsScene_ = &engine.GetActiveScene();
    roomComponents_.clear();
    for (Scene* scene : {&engine.GetActiveScene(), &engine.GetPersistentScene()})
      for (RoomSurfaces* r : scene->FindComponents<RoomSurfaces>()) roomComponents_.push_back(r);
  }
  for (const RoomSurfaces* r : roomComponents_) {
    if (!r->IsEnabled() || static_cast<int>(rooms_.size()) >= kMaxRooms) continue;
    glm::vec3 lo, hi;
    r->GetWorldBox(lo, hi);
    rooms_.push_back({glm::vec4(lo.x, lo.z, hi.x, hi.z), glm::vec2(lo.y, hi.y), dress(r->walls),
                      dress(r->floor)});
    if (!Listed(wallMaterials_, r->wallMaterial)) wallMaterials_.push_back(r->wallMaterial);
    if (!Listed(floorMaterials_, r->floorMaterial)) floorMaterials_.push_back(r->floorMaterial);
  }
}

void SceneRenderer::SetSurfaceUniforms() {
  lit_.Set("uSurfaces", 2);
  glActiveTexture(kSurfaceUnit);
  glBindTexture(GL_TEXTURE_2D_ARRAY, surfaces_.GetTexture());
  const std::vector<glm::vec4>& looks = surfaces_.GetLayerLooks();
  lit_.Set("uSurfaceLooks", looks.data(), std::min(static_cast<int>(looks.size()), kMaxLayers));
  glm::vec4 boxes[kMaxRooms], walls[kMaxRooms], floors[kMaxRooms];
  glm::vec2 heights[kMaxRooms];
  const int count = static_cast<int>(rooms_.size());
  for (int i = 0; i < count; ++i) {
    boxes[i] = rooms_[static_cast<size_t>(i)].box;
    heights[i] = rooms_[static_cast<size_t>(i)].heights;
    walls[i] = rooms_[static_cast<size_t>(i)].walls;
    floors[i] = rooms_[static_cast<size_t>(i)].floor;
  }
  lit_.Set("uRoomCount", count);
  lit_.Set("uRoomBoxes", boxes, count);
  lit_.Set("uRoomHeights", heights, count);
  lit_.Set("uRoomWalls", walls, count);
  lit_.Set("uRoomFloors", floors, count);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace hearth::desktop
