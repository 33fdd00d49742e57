/*
 * Turns the CPU-drawn surface pictures into one mipmapped array texture. Prepare may start Draw on
 * a worker; Make collects that result, or calls Draw itself, then uploads layer by layer,
 * recording each layer's colour and size as it goes. Layer numbers are indexes into
 * GetSurfaceTextures, the same order in Draw, the upload and looks_.
 */
#include "desktop/SurfaceArray.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace hearth::desktop {

SurfaceArray::Chains SurfaceArray::Draw() {
  Chains chains;
  for (size_t i = 0; i < GetSurfaceTextures().size(); ++i)
    chains.push_back(MakeMipChain(MakeSurfaceTexture(static_cast<int>(i))));
  return chains;
}

void SurfaceArray::Prepare() {
#if !defined(__EMSCRIPTEN__)
  // The future stays valid until Make takes its result, and from then on tried_ is set, so the
  // drawing is never started twice. Destroying a future from std::async waits for its worker, so
  // an object dropped before Make may block here until drawing ends.
  if (!tried_ && !drawing_.valid()) drawing_ = std::async(std::launch::async, &SurfaceArray::Draw);
#endif
}

SurfaceArray::~SurfaceArray() {
  if (texture_) glDeleteTextures(1, &texture_);
}

int SurfaceArray::FindLayer(std::string_view name) { return FindSurfaceTexture(name); }

bool SurfaceArray::Make() {
  // A failed first attempt is remembered too: later calls return false without trying again.
  if (tried_) return texture_ != 0;
  tried_ = true;
  const auto start = std::chrono::steady_clock::now();
  const auto& infos = GetSurfaceTextures();
  const auto layers = static_cast<GLsizei>(infos.size());
  if (layers == 0) return false;
  Chains chains = drawing_.valid() ? drawing_.get() : Draw();
  // Clears errors left by earlier GL calls, so the check at the end sees only those raised here.
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  looks_.assign(infos.size(), glm::vec4(1.0f));
  bytes_ = 0;
  levels_ = 0;
  for (GLsizei layer = 0; layer < layers; ++layer) {
    std::vector<SurfaceLevel>& chain = chains[static_cast<size_t>(layer)];
    if (layer == 0) {
      // Room for every layer at every level, then each layer's pixels.
      levels_ = static_cast<int>(chain.size());
      // A null pointer reserves storage without filling it. Layer 0 sets the sizes for all, so
      // every chain must match its dimensions.
      for (size_t level = 0; level < chain.size(); ++level)
        glTexImage3D(GL_TEXTURE_2D_ARRAY, static_cast<GLint>(level), GL_SRGB8_ALPHA8,
                     chain[level].size, chain[level].size, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    for (size_t level = 0; level < chain.size() && static_cast<int>(level) < levels_; ++level) {
      glTexSubImage3D(GL_TEXTURE_2D_ARRAY, static_cast<GLint>(level), 0, 0, layer,
                      chain[level].size, chain[level].size, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                      chain[level].rgba.data());
      bytes_ += chain[level].rgba.size();
    }
    // The 1 x 1 copy is the average in linear light (sRGB encoded).
    const std::vector<uint8_t>& mean = chain.back().rgba;
    // Undoes the sRGB curve: byte 188 is 0.737 encoded and gives about 0.50.
    auto linear = [](uint8_t byte) {
      const float c = static_cast<float>(byte) / 255.0f;
      return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    looks_[static_cast<size_t>(layer)] = glm::vec4(linear(mean[0]), linear(mean[1]),
                                                   linear(mean[2]), infos[static_cast<size_t>(layer)].metres);
    // Uploaded: the driver holds its copy, so ours goes now rather than at the end.
    std::vector<SurfaceLevel>().swap(chain);
  }
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // Sampling stops at the last level uploaded; 9 levels give a maximum of 8.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, levels_ - 1);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
    std::fprintf(stderr, "hearth: the surface textures could not be made (GL error 0x%x); "
                 "surfaces are drawn in their colours\n", error);
    glDeleteTextures(1, &texture_);
    // Zero makes IsMade false and keeps the destructor from deleting again.
    texture_ = 0;
    bytes_ = 0;
    return false;
  }
  makeMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return true;
}

}  // namespace hearth::desktop
