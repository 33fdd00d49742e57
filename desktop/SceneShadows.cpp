// SceneRenderer's shadows: the depth maps (made again at another size when
// the shadow detail changes in play), which casters have stood still
// long enough for the still map, the texels moving casters cover, and the
// shadow pass (the still map copied under what moves). Uses OpenGL only.
#include <algorithm>
#include <cmath>

#include "desktop/SceneRenderer.h"
#include "desktop/SceneRendererParts.h"

namespace hearth::desktop {

namespace scene {

// Linear filtering, clamped at the edges, for the texture bound to 2D.
void SetSmoothClamped() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

bool MakeDepthMap(int size, GLuint& fbo, GLuint& texture) {
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // 16 bits hold the light's box (four times the shadow range deep) to a few millimetres.
  // (Half the memory of 24: a software renderer keeps two of these maps in
  // the program's own memory.)
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  SetSmoothClamped();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &texture);
    fbo = texture = 0;
  }
  return complete;
}

}  // namespace scene

using namespace scene;

SceneRenderer::Caster& SceneRenderer::TrackCaster(const CasterKey& key, const GpuMesh* mesh,
                                                  const CasterPlace& placed, bool casts) {
  Caster& c = casters_[key];
  const bool kept = c.stamp == placed.stamp && c.size == placed.size && c.joint == placed.joint;
  if (!kept) {
    c.stamp = placed.stamp;
    c.size = placed.size;
    c.joint = placed.joint;
  }
  if (c.mesh != mesh || (!kept && c.model != placed.model)) {
    c.mesh = mesh;
    c.model = placed.model;
    c.stillFrames = 0;
  } else if (c.stillFrames < kStillFrames) {
    ++c.stillFrames;
  }
  c.seen = frame_;
  c.casts = casts;
  const bool still = casts && c.stillFrames >= kStillFrames;
  // The map shows it where it no longer is; or it can join the map as it is.
  if (c.inStillMap && !still) stillMoved_ = true;
  if (!c.inStillMap && still) stillJoined_ = true;
  return c;
}

SceneRenderer::StillDraw SceneRenderer::SweepCasters(bool lightMoved) {
  // (The first frame's light moved too: from no box at all.)
  bool all = lightMoved || stillMoved_;
  for (auto it = casters_.begin(); it != casters_.end();) {
    if (it->second.seen == frame_) {
      ++it;
      continue;
    }
    // Gone (destroyed, switched off, or its object hidden): its shadow with it.
    all = all || it->second.inStillMap;
    it = casters_.erase(it);
  }
  return all ? StillDraw::All : stillJoined_ ? StillDraw::Join : StillDraw::None;
}

void SceneRenderer::GatherMovingTexels(const glm::mat4& lightViewProj) {
  movingTexels_.clear();
  const float size = static_cast<float>(light_.shadowMapSize);
  // The light's view is orthographic: a metre is as many texels anywhere in it.
  const float perMetre =
      0.5f * size *
      std::max(
          glm::length(glm::vec3(lightViewProj[0][0], lightViewProj[1][0], lightViewProj[2][0])),
          glm::length(glm::vec3(lightViewProj[0][1], lightViewProj[1][1], lightViewProj[2][1])));
  const int limit = light_.shadowMapSize;
  for (const Item& item : opaque_) {
    if (!item.castsShadow || item.still) continue;
    const glm::vec4 clip = lightViewProj * glm::vec4(item.centre, 1.0f);
    const glm::vec2 at = (glm::vec2(clip) * 0.5f + 0.5f) * size;
    // Two texels of margin round the sphere's outline for the rasteriser's rounding.
    const float reach = item.radius * perMetre + 2.0f;
    TexelRect r{std::clamp(static_cast<int>(std::floor(at.x - reach)), 0, limit),
                std::clamp(static_cast<int>(std::floor(at.y - reach)), 0, limit),
                std::clamp(static_cast<int>(std::ceil(at.x + reach)), 0, limit),
                std::clamp(static_cast<int>(std::ceil(at.y + reach)), 0, limit)};
    if (r.x0 >= r.x1 || r.y0 >= r.y1) continue;
    // One rectangle for what lies together (a figure's parts).
    for (size_t i = 0; i < movingTexels_.size();) {
      const TexelRect& o = movingTexels_[i];
      if (o.x0 <= r.x1 && r.x0 <= o.x1 && o.y0 <= r.y1 && r.y0 <= o.y1) {
        r = {std::min(r.x0, o.x0), std::min(r.y0, o.y0), std::max(r.x1, o.x1),
             std::max(r.y1, o.y1)};
        movingTexels_.erase(movingTexels_.begin() + static_cast<std::ptrdiff_t>(i));
        i = 0;  // the larger one may now meet one it passed
      } else {
        ++i;
      }
    }
    movingTexels_.push_back(r);
  }
}

void SceneRenderer::DrawDepth(GLuint fbo, const std::vector<Batch>& batches, bool clear) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, light_.shadowMapSize, light_.shadowMapSize);
  if (clear) glClear(GL_DEPTH_BUFFER_BIT);
  DrawBatches(batches, false);
}

void SceneRenderer::SetShadowDetail(float fraction) {
  if (firstShadowMapSize_ < 0) firstShadowMapSize_ = shadowFbo_ ? light_.shadowMapSize : 0;
  int size = 0;
  if (fraction > 0.0f && firstShadowMapSize_ > 0) {
    const float wanted = std::min(fraction, 1.0f) * static_cast<float>(firstShadowMapSize_);
    size = std::min(firstShadowMapSize_, kLeastShadowMap);
    while (size * 2 <= firstShadowMapSize_ && static_cast<float>(size * 2) <= wanted * 1.001f) size *= 2;
  }
  if (size == GetShadowMapSize()) return;
  for (GLuint* fbo : {&shadowFbo_, &stillFbo_}) {
    if (*fbo) glDeleteFramebuffers(1, fbo);
    *fbo = 0;
  }
  for (GLuint* texture : {&shadowTexture_, &stillTexture_}) {
    if (*texture) glDeleteTextures(1, texture);
    *texture = 0;
  }
  light_.shadowMapSize = size;
  // As Init makes them; a map that cannot be made leaves play without it.
  if (size > 0 && MakeDepthMap(size, shadowFbo_, shadowTexture_) && light_.keepStillShadows)
    MakeDepthMap(size, stillFbo_, stillTexture_);
  // The still map is new: drawn whole on the next frame, which copies it whole.
  stillLightViewProj_ = glm::mat4(0.0f);
  shadowHoldsStill_ = false;
  coveredTexels_.clear();
}

GLuint SceneRenderer::DrawShadowPass(const glm::mat4& lightViewProj, StillDraw still) {
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.1f, 2.0f);
  depth_.Use();
  depth_.Set("uLightViewProj", lightViewProj);
  GLuint shown = shadowTexture_;
  if (!stillFbo_) {
    DrawDepth(shadowFbo_, shadowBatches_, true);
  } else {
    if (still != StillDraw::None) {
      DrawDepth(stillFbo_, stillBatches_, still == StillDraw::All);
      shadowHoldsStill_ = false;  // the still map is new
    }
    if (shadowBatches_.empty()) {
      shown = stillTexture_;  // nothing moves in the light's box: the still map is the picture's
    } else {
      // The still shadows, then what moves drawn over them. Where the map
      // already holds them, only what moving casters covered last time is
      // copied back: a figure's few thousand texels, not the whole map.
      const GLint size = light_.shadowMapSize;
      glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
      if (!shadowHoldsStill_) {
        glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        shadowHoldsStill_ = true;
      } else {
        for (const TexelRect& r : coveredTexels_)
          glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_DEPTH_BUFFER_BIT,
                            GL_NEAREST);
      }
      coveredTexels_ = movingTexels_;
      DrawDepth(shadowFbo_, shadowBatches_, false);
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return shown;
}

}  // namespace hearth::desktop
