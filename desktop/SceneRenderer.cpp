// SceneRenderer's set-up and its frame: the programs and maps made once, the
// camera's view and the light's box, the passes in their order (shadows,
// the opaque surfaces, the sky, the blended ones, the smoothing), and the
// view's own target for smoothing. What is drawn is gathered in
// SceneItems.cpp, the shadow maps in SceneShadows.cpp, the meshes in
// SceneMeshes.cpp. Uses OpenGL, the desktop's shaders and the engine's scenes.
#include "desktop/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "desktop/SceneRendererParts.h"
#include "desktop/Shaders.h"
#include "engine/hub/Engine.h"

namespace hearth::desktop {

using namespace scene;

namespace {

bool BuildProgram(GlProgram& program, const char* vertex, const char* fragment,
                  std::string& error) {
  return program.Build(ShaderSource(kShaderTarget, ShaderStage::Stage_Vertex, vertex),
                       ShaderSource(kShaderTarget, ShaderStage::Stage_Fragment, fragment), error);
}

// Metres ahead of the camera the light's box is centred on: the distance a
// following camera keeps from its member.
constexpr float kLightLead = 4.0f;

}  // namespace

SceneRenderer::~SceneRenderer() {
  auto release = [](GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  };
  for (auto& [key, m] : meshes_) release(m);
  for (auto& [key, m] : partMeshes_) release(m);
  for (GpuMesh& m : weldedMeshes_) release(m);
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  if (screenVao_) glDeleteVertexArrays(1, &screenVao_);
  ReleaseView();
  for (GLuint fbo : {shadowFbo_, stillFbo_})
    if (fbo) glDeleteFramebuffers(1, &fbo);
  for (GLuint texture : {shadowTexture_, stillTexture_})
    if (texture) glDeleteTextures(1, &texture);
}

bool SceneRenderer::Init(const LightDef& light, std::string& error) {
  light_ = light;
  light_.direction = glm::normalize(light_.direction);
  // The edge smoothing's program is built with its view, when it is first
  // drawn: a driver that compiles shaders on the processor (Mesa's software
  // renderer, where play goes without it) keeps no program it never runs.
  if (!BuildProgram(lit_, shaders::kLitVertex, shaders::kLitFragment, error) ||
      !BuildProgram(depth_, shaders::kDepthVertex, shaders::kDepthFragment, error) ||
      !BuildProgram(sky_, shaders::kScreenVertex, shaders::kSkyFragment, error))
    return false;
  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &screenVao_);
  surfaces_.Prepare();
  // Play goes on without shadows rather than without a picture, and
  // without the still map rather than without shadows.
  if (light_.shadowMapSize > 0 && MakeDepthMap(light_.shadowMapSize, shadowFbo_, shadowTexture_) &&
      light_.keepStillShadows)
    MakeDepthMap(light_.shadowMapSize, stillFbo_, stillTexture_);
  return true;
}

bool SceneRenderer::PrepareView(int width, int height) {
  if (!light_.smoothEdges || viewFailed_) return false;
  if (viewFbo_ && viewWidth_ == width && viewHeight_ == height) return true;
  std::string error;
  if (!smooth_.GetId() &&
      !BuildProgram(smooth_, shaders::kScreenVertex, shaders::kSmoothFragment, error)) {
    viewFailed_ = true;  // drawn straight to the screen, unsmoothed, from now on
    return false;
  }
  ReleaseView();
  glGenTextures(1, &viewColor_);
  glBindTexture(GL_TEXTURE_2D, viewColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  SetSmoothClamped();
  glGenRenderbuffers(1, &viewDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, viewDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glGenFramebuffers(1, &viewFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, viewFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, viewColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            viewDepth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // The view is drawn straight to the screen, unsmoothed, from now on.
    ReleaseView();
    viewFailed_ = true;
    return false;
  }
  viewWidth_ = width;
  viewHeight_ = height;
  return true;
}

void SceneRenderer::ReleaseView() {
  if (viewFbo_) glDeleteFramebuffers(1, &viewFbo_);
  if (viewColor_) glDeleteTextures(1, &viewColor_);
  if (viewDepth_) glDeleteRenderbuffers(1, &viewDepth_);
  viewFbo_ = viewColor_ = viewDepth_ = 0;
  viewWidth_ = viewHeight_ = 0;
}

void SceneRenderer::DrawSky(const glm::mat4& viewProj, const glm::vec3& eye,
                            const glm::vec3& background) {
  // Drawn after the opaque surfaces on the far plane: only the pixels they
  // left open are shaded.
  const glm::vec3 horizon = glm::mix(background, glm::vec3(1.0f), 0.4f);
  sky_.Use();
  sky_.Set("uInverseViewProj", glm::inverse(viewProj));
  sky_.Set("uEye", eye);
  sky_.Set("uHorizon", horizon);
  sky_.Set("uZenith", background * glm::vec3(0.62f, 0.74f, 0.92f));
  sky_.Set("uBelow", glm::mix(horizon, light_.groundAmbient, 0.35f));
  sky_.Set("uSunDir", -light_.direction);
  sky_.Set("uSunColor", light_.color);
  glDepthMask(GL_FALSE);
  glBindVertexArray(screenVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

ViewStats SceneRenderer::Draw(Engine& engine, int width, int height, GLuint target) {
  ViewStats stats;
  Camera* camera = FindViewCamera();
  const glm::vec4 background = camera ? camera->background : glm::vec4(0.05f, 0.05f, 0.07f, 1);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width, height);
  glClearColor(background.r, background.g, background.b, 1.0f);
  glDepthMask(GL_TRUE);
  if (!camera || width <= 0 || height <= 0) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return stats;
  }
  stats.hasCamera = true;
  const bool smoothing = PrepareView(width, height);
  const GLuint drawTo = smoothing ? viewFbo_ : target;

  // The world's axes are left-handed (x right, y up, z forward): the
  // left-handed view and projection keep x on the right of the screen.
  const Transform& view = camera->GetTransform();
  const glm::vec3 eye = view.GetPosition();
  const glm::vec3 forward = view.Forward();
  const glm::mat4 viewMatrix = glm::lookAtLH(eye, eye + forward, view.Up());
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const float farPlane = std::max(camera->farPlane, camera->nearPlane + 0.01f);
  const glm::mat4 projection =
      glm::perspectiveLH_NO(glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)), aspect,
                            std::max(camera->nearPlane, 0.001f), farPlane);

  // Shadows: an orthographic light view around the camera (not the point it
  // looks at, so turning the camera leaves the light's box where it is).
  glm::mat4 lightViewProj(1.0f);
  const bool shadows = shadowFbo_ != 0;
  if (shadows) {
    const float r = light_.shadowRange;
    // The box is centred a little ahead of the camera, about where the
    // member it follows stands, so a camera circling them keeps the same
    // box; and it stays put until that point is a step away from its
    // centre, so shadows do not crawl as the camera moves.
    const glm::vec3 ahead = eye + forward * kLightLead;
    const glm::vec3 off = glm::abs(ahead - lightCentre_);
    if (!lightCentred_ || std::max({off.x, off.y, off.z}) > light_.shadowStep) {
      lightCentre_ = ahead;
      lightCentred_ = true;
    }
    const glm::vec3 focus = lightCentre_;
    const glm::vec3 lightUp =
        std::abs(light_.direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView =
        glm::lookAtLH(focus - light_.direction * (r * 2.0f), focus, lightUp);
    lightViewProj = glm::orthoLH_NO(-r, r, -r, r, 0.1f, r * 4.0f) * lightView;
  }

  const auto start = std::chrono::steady_clock::now();
  const glm::mat4 viewProj = projection * viewMatrix;
  const StillDraw still = CollectItems(engine, eye, viewProj, lightViewProj, shadows);
  stats.collectMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  int inView = 0;
  for (const std::vector<Item>* items : {&opaque_, &transparent_})
    for (const Item& item : *items) inView += item.inView ? 1 : 0;
  stats.drawn = inView;
  stats.culled = static_cast<int>(opaque_.size() + transparent_.size()) - inView;
  stats.batches = static_cast<int>(opaqueBatches_.size() + transparentBatches_.size());

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  const GLuint shadowMap = shadows ? DrawShadowPass(lightViewProj, still) : 0;
  stats.stillShadows = static_cast<int>(still);
  for (const std::vector<Batch>* batches : {&shadowBatches_, &stillBatches_})
    for (const Batch& b : *batches) stats.shadowCasters += b.count;
  glBindFramebuffer(GL_FRAMEBUFFER, drawTo);
  glViewport(0, 0, width, height);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  const glm::vec3 horizon = glm::mix(glm::vec3(background), glm::vec3(1.0f), 0.4f);
  const float fogEnd = std::min(light_.fogEnd, farPlane);
  lit_.Use();
  lit_.Set("uViewProj", viewProj);
  lit_.Set("uLightViewProj", lightViewProj);
  lit_.Set("uLightDir", light_.direction);
  lit_.Set("uLightColor", light_.color);
  lit_.Set("uSky", light_.skyAmbient);
  lit_.Set("uGround", light_.groundAmbient);
  lit_.Set("uEye", eye);
  lit_.Set("uFogColor", horizon);
  lit_.Set("uFog", glm::vec3(std::min(light_.fogStart, fogEnd * 0.5f), fogEnd, light_.fogMost));
  lit_.Set("uRimColor", glm::mix(light_.skyAmbient, glm::vec3(1.0f), 0.5f));
  // A shadow texel's width in metres: how far the look-up leaves the surface.
  lit_.Set(
      "uNormalOffset",
      shadows ? 1.5f * 2.0f * light_.shadowRange / static_cast<float>(light_.shadowMapSize) : 0.0f);
  lit_.Set("uPicture", 0);
  lit_.Set("uShadowMap", 1);
  lit_.Set("uShadows", shadows ? 1 : 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap);
  SetSurfaceUniforms();
  stats.rooms = static_cast<int>(rooms_.size());

  DrawBatches(opaqueBatches_, true);
  DrawSky(viewProj, eye, glm::vec3(background));
  if (!transparent_.empty()) {
    lit_.Use();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBatches(transparentBatches_, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  if (smoothing) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    smooth_.Use();
    smooth_.Set("uView", 0);
    smooth_.Set("uTexel",
                glm::vec2(1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, viewColor_);
    glBindVertexArray(screenVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glBindVertexArray(0);
  return stats;
}

}  // namespace hearth::desktop
