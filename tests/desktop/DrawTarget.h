// A framebuffer with depth for the desktop tests to draw a view into and read it back.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "desktop/Gl.h"
#include "engine/hub/Engine.h"
#include "engine/render/Render.h"

namespace hearth::desktop {

// Allocates an offscreen colour and depth-stencil framebuffer, lets a test draw into it through
// GetFbo, and copies the colour back to memory with Read. The GL names live as long as the object,
// so a GL context must be current from construction to destruction. Check IsComplete before
// drawing, since construction reports no failure itself. AddViewCamera supplies a posed camera
// object in the engine for such a view.
class DrawTarget {
 public:
  DrawTarget(int width, int height) : width_(width), height_(height) {
    glGenRenderbuffers(2, buffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              buffers_[1]);
    // Asked while fbo_ is still bound, because the check reports on the bound framebuffer.
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  ~DrawTarget() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(2, buffers_);
  }
  // A copy would hold the same GL names, and both destructors would delete them.
  DrawTarget(const DrawTarget&) = delete;
  DrawTarget& operator=(const DrawTarget&) = delete;
  bool IsComplete() const { return complete_; }
  GLuint GetFbo() const { return fbo_; }
  // RGBA rows, the bottom one first.
  std::vector<unsigned char> Read() const {
    std::vector<unsigned char> pixels(static_cast<size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    // Rows follow one another without padding, so pixel (x, y) starts at byte (y * width_ + x) *
    // 4: in a target 4 wide, (1, 2) starts at 36.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return pixels;
  }

 private:
  int width_, height_;
  GLuint fbo_ = 0, buffers_[2] = {0, 0};
  bool complete_ = false;
};

// A camera at `position` turned by `euler` degrees, the one a view is drawn from.
inline GameObject& AddViewCamera(Engine& e, glm::vec3 position, glm::vec3 euler = {}) {
  GameObject& camera = e.CreateObject("Camera");
  camera.GetTransform().SetPosition(position);
  camera.GetTransform().SetEulerAngles(euler);
  camera.AddComponent<Camera>();
  return camera;
}

}  // namespace hearth::desktop
