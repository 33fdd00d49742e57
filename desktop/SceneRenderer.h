// The 3D view: every enabled MeshRenderer on an active object (a primitive
// shape, or each part of a generated model where its pose puts it), seen through
// the view camera (FindViewCamera), lit by one directional light with a soft
// sky-and-ground ambient and soft shadows, under a sky that runs from the
// camera's background colour at the horizon to a deeper one overhead; people
// carry a rim of light, the distance fades into the horizon's haze, and the
// drawn view's edges are smoothed before it reaches the screen.
//
// Contract: Init once with a current GL context; Draw inside the frame's draw
// step, when the engine's scenes are stable.
#pragma once

#include "desktop/Gl.h"

#include <deque>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/GlProgram.h"
#include "desktop/Pictures.h"
#include "desktop/SurfaceArray.h"
#include "engine/animation/Pose.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/Render.h"

namespace hearth {
class Engine;
class RoomSurfaces;
}

namespace hearth::desktop {

struct LightDef {
  glm::vec3 direction{-0.35f, -0.8f, 0.45f};  // the way the light travels
  glm::vec3 color{0.85f, 0.82f, 0.75f};
  glm::vec3 skyAmbient{0.50f, 0.55f, 0.62f};
  glm::vec3 groundAmbient{0.30f, 0.27f, 0.24f};
  int shadowMapSize = 2048;   // texels; 0 switches shadows off
  float shadowRange = 30.0f;  // metres around the camera that cast and take shadows
  // The shadows of what has stood still for a while are drawn once into a
  // map of their own and copied each frame under those of what moves; the
  // light's box comes to the camera only when it is shadowStep metres away
  // from the box's centre, so the map holds while the camera moves within
  // that. Off: every caster is drawn every frame.
  bool keepStillShadows = true;
  float shadowStep = 4.0f;
  float fogStart = 30.0f;     // metres from the eye where the haze begins
  float fogEnd = 180.0f;      // where it is thickest (the camera's far plane when nearer)
  float fogMost = 0.75f;      // how much of the horizon's colour covers what lies there
  float rimLight = 0.45f;     // strength of the light round people's outlines; 0: none
  bool smoothEdges = true;    // anti-aliasing of the drawn view
  // On Mesa's software renderer the smoothing pass costs the drawing thread
  // about a third more CPU a frame, so play there goes without it unless this is set.
  bool smoothOnSoftware = false;
};

struct ViewStats {
  int drawn = 0;         // mesh renderers drawn this frame
  int culled = 0;        // renderers outside the view (some may still cast shadows into it)
  int batches = 0;       // instanced draws they took
  int shadowCasters = 0;  // surfaces drawn into the shadow map this frame
  // The still casters' map this frame: 0 kept as it was, 1 the casters that
  // came to stand still drawn into it, 2 drawn again whole.
  int stillShadows = 0;
  double collectMs = 0;  // gathering, sorting and uploading them (wall time)
  int rooms = 0;         // rooms whose walls and floor wear their own surfaces
  bool hasCamera = false;
  glm::mat4 viewProj{1.0f};  // world to clip space, when there is a camera
};

// The six planes of a view volume (a perspective frustum or an orthographic
// box), from the matrix that takes world points to GL's clip space.
class Frustum {
 public:
  explicit Frustum(const glm::mat4& worldToClip);
  // False only when the sphere lies wholly outside one of the planes; a
  // sphere near a corner may pass though it is outside (drawn for nothing).
  bool IntersectsSphere(const glm::vec3& centre, float radius) const;

 private:
  glm::vec4 planes_[6];  // xyz inward normal, w offset: inside when dot(n, p) + w >= 0
};

// The centre and a radius that holds a primitive drawn with `model` (the
// unit box from -0.5 to 0.5, scaled by the renderer's size and placed).
float GetBoundingRadius(const glm::mat4& model);

class SceneRenderer {
 public:
  explicit SceneRenderer(Pictures& pictures) : pictures_(pictures) {}
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool Init(const LightDef& light, std::string& error);
  // Draws the scenes of `engine` into the framebuffer `target` (0: the
  // window) of `width` x `height` pixels: the sky where nothing stands.
  ViewStats Draw(Engine& engine, int width, int height, GLuint target = 0);
  // Shadow detail while playing (desktop/SceneShadows.cpp): the shadow maps
  // made again at `fraction` of the size Init made them (a power of two, at
  // least kLeastShadowMap texels), or none at 0; 1 gives the first size back.
  static constexpr int kLeastShadowMap = 256;
  void SetShadowDetail(float fraction);
  int GetShadowMapSize() const { return shadowFbo_ ? light_.shadowMapSize : 0; }
  // The surface textures, made the first time a surface wears one.
  const SurfaceArray& GetSurfaces() const { return surfaces_; }

 private:
  // What of the still casters' map is drawn this frame (ViewStats::stillShadows).
  enum class StillDraw { None, Join, All };
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    GLenum indexType = GL_UNSIGNED_INT;  // 16-bit where the mesh has fewer than 65,536 corners
    glm::vec3 centre{0.0f};  // a sphere holding the mesh, in its own space
    float radius = 0.0f;
    // The mesh's positions alone, shared between the faces that meet there
    // (itself when that saves little): what the shadow maps draw of it, and
    // what the view draws of a faceted mesh without a picture, the faces'
    // normals taken from their slopes on the screen.
    const GpuMesh* welded = nullptr;
    bool faceted = false;
  };
  // What the still map knows of one caster: a primitive's renderer, or one
  // part of a model's renderer.
  struct CasterKey {
    const void* renderer;
    int part;  // -1: the renderer's primitive
    bool operator==(const CasterKey& o) const { return renderer == o.renderer && part == o.part; }
  };
  struct CasterKeyHash {
    size_t operator()(const CasterKey& k) const {
      return std::hash<const void*>()(k.renderer) * 31u + static_cast<size_t>(k.part + 1);
    }
  };
  // What puts a surface where it is: its object's change stamp (its place
  // and its parents'), the renderer's size, and the part's joint in the
  // model's pose (a primitive's: none). A caster whose three are as they
  // were stands still without its placement `model` being looked at; only
  // when one changed is that compared (an object set again where it stood
  // has not moved).
  struct CasterPlace {
    uint64_t stamp;
    glm::vec3 size;
    const glm::mat4& joint;
    const glm::mat4& model;
  };
  struct Caster {
    uint64_t stamp = 0;
    glm::vec3 size{0.0f};
    glm::mat4 joint{0.0f};
    glm::mat4 model{0.0f};
    const GpuMesh* mesh = nullptr;
    uint32_t seen = 0;         // the frame it was last collected in
    int stillFrames = 0;       // frames since it last moved, up to kStillFrames
    bool casts = false;        // into the light's box, this frame
    bool inStillMap = false;   // drawn into the still map as it is now
  };
  struct Item {
    const GpuMesh* mesh;
    glm::mat4 model;
    glm::vec4 color;
    const Texture* texture;
    glm::vec3 centre;  // a sphere holding it, in the world
    float radius;
    float distance;
    bool inView;       // inside the camera's frustum
    bool castsShadow;  // inside the light's box around the camera
    bool still;        // a caster that has stood still long enough for the still map
    Caster* caster;    // what the still map knows of it (null: no still map)
    float rim;         // rim light strength
    glm::vec2 surface;  // Instance::look's y and z
  };
  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    // x: rim light strength; y: the surface texture's layer + 1 (0: none);
    // z: 1 a room's walls, 2 its floor (they wear the room's surface inside one), 0 neither
    glm::vec4 look;
  };
  // A room's box on the ground (min x, min z, max x, max z), its floor and
  // top, and what its walls and floor wear (colour, layer + 1), as the lit
  // shader takes them.
  struct RoomLook {
    glm::vec4 box;
    glm::vec2 heights;
    glm::vec4 walls, floor;
  };
  static constexpr int kMaxRooms = 8;
  // Instances first .. first + count - 1 of one mesh with one picture.
  struct Batch {
    const GpuMesh* mesh;
    const Texture* texture;
    GLsizei first;
    GLsizei count;
  };
  const GpuMesh& GetMesh(MeshShape shape, float heightRatio);
  // The height of a model's highest point over its origin (on the ground), in its own units.
  float GetModelTop(const Model& model);
  // A model part's mesh, uploaded the first time it is drawn.
  const GpuMesh& GetPartMesh(const ModelPart& part);
  static GpuMesh Upload(const MeshData& data);
  // Gives `mesh`, uploaded from `data`, its welded mesh.
  void AttachWelded(GpuMesh& mesh, const MeshData& data);
  // Gathers the frame's renderers into batches and uploads their instances:
  // those in the view frustum `viewProj` for the picture, those in the
  // light's box `lightViewProj` for the shadow map (none when `shadows` is
  // off). Says what of the still map is drawn this frame.
  StillDraw CollectItems(Engine& engine, const glm::vec3& eye, const glm::mat4& viewProj,
                    const glm::mat4& lightViewProj, bool shadows);
  // Notes where a surface is this frame, and whether it casts into the light's box.
  Caster& TrackCaster(const CasterKey& key, const GpuMesh* mesh, const CasterPlace& placed,
                      bool casts);
  // What the still map needs this frame; forgets casters not collected this frame.
  StillDraw SweepCasters(bool lightMoved);
  // The texels of the shadow map that what moves this frame may cover, in a
  // few rectangles.
  void GatherMovingTexels(const glm::mat4& lightViewProj);
  // Draws the frame's shadow map; returns the texture the picture reads it from.
  GLuint DrawShadowPass(const glm::mat4& lightViewProj, StillDraw still);
  void DrawDepth(GLuint fbo, const std::vector<Batch>& batches, bool clear);
  void DrawBatches(const std::vector<Batch>& batches, bool bindPictures);
  // The offscreen view of `width` x `height` that the edge smoothing reads;
  // false (drawing straight to the target) when the driver cannot make one.
  bool PrepareView(int width, int height);
  void ReleaseView();
  void DrawSky(const glm::mat4& viewProj, const glm::vec3& eye, const glm::vec3& background);
  // The frame's rooms (RoomSurfaces) of the active and persistent scenes.
  void CollectRooms(Engine& engine);
  // Look's y and z for a surface wearing `material`.
  glm::vec2 GetSurfaceLook(const Material& material);
  // The lit shader's surface and room uniforms.
  void SetSurfaceUniforms();

  Pictures& pictures_;
  SurfaceArray surfaces_;
  std::unordered_map<std::string, int> surfaceLayers_;  // picture name to layer (-1: none)
  std::vector<RoomLook> rooms_;
  // The rooms, looked for when the engine's tree version changes (objects
  // made, destroyed or (de)activated), so not on every frame.
  std::vector<const RoomSurfaces*> roomComponents_;
  uint64_t roomsVersion_ = 0;
  const void* roomsScene_ = nullptr;
  std::vector<std::string> wallMaterials_, floorMaterials_;  // the rooms' material names
  LightDef light_;
  GlProgram lit_;
  GlProgram depth_;
  GlProgram sky_;
  GlProgram smooth_;
  GLuint screenVao_ = 0;  // no attributes: the screen triangle comes from gl_VertexID
  GLuint viewFbo_ = 0, viewColor_ = 0, viewDepth_ = 0;
  int viewWidth_ = 0, viewHeight_ = 0;
  bool viewFailed_ = false;
  std::map<std::pair<int, int>, GpuMesh> meshes_;
  std::map<const ModelPart*, GpuMesh> partMeshes_;  // the model library lives as long as the program
  std::deque<GpuMesh> weldedMeshes_;
  std::unordered_map<const Model*, float> modelTops_;
  ModelPose pose_;
  GLuint shadowFbo_ = 0, shadowTexture_ = 0;
  GLuint stillFbo_ = 0, stillTexture_ = 0;  // the still casters' map (0: not kept)
  int firstShadowMapSize_ = -1;  // the size Init made (-1: detail never changed)
  std::unordered_map<CasterKey, Caster, CasterKeyHash> casters_;
  uint32_t frame_ = 0;
  bool stillMoved_ = false;   // a caster in the still map moved, or no longer casts
  bool stillJoined_ = false;  // a caster came to stand still
  glm::mat4 stillLightViewProj_{0.0f};  // the light's box the still map was drawn in (0: none yet)
  // Texel rectangles (x0, y0, x1, y1; end exclusive) of the shadow map: where
  // what moves is drawn this frame, and where it was drawn over the still
  // shadows last time (copied back from the still map before this frame's
  // are drawn; the rest of the map holds the still map as it is).
  struct TexelRect {
    int x0, y0, x1, y1;
  };
  std::vector<TexelRect> movingTexels_, coveredTexels_;
  bool shadowHoldsStill_ = false;  // the shadow map holds the still map, but in coveredTexels_
  glm::vec3 lightCentre_{0.0f};  // where the light's box is centred now
  bool lightCentred_ = false;
  std::vector<Item> opaque_, transparent_;
  std::vector<Instance> instances_;
  // shadowBatches_: what moves (or everything, when no still map is kept);
  // stillBatches_: the still casters, gathered on frames that draw their map.
  std::vector<Batch> opaqueBatches_, transparentBatches_, shadowBatches_, stillBatches_;
  GLuint instanceVbo_ = 0;
};

}  // namespace hearth::desktop
