// The game's surface textures (engine/render/textures) on the GPU: one array
// texture, a layer each, stored as sRGB so the GPU filters them in linear
// light, with every smaller copy made on the CPU (averaged in linear light)
// and uploaded with it. Drawn on a worker thread from the start (where
// there are threads: the page draws them when first needed) and uploaded the
// first time the 3D view draws a surface that wears one. Also counts what it
// holds, against the textures' budget.
//
// Contract: Make and the destructor need the GL context current.
#pragma once

#include <cstddef>
#include <future>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "desktop/Gl.h"
#include "engine/render/textures/SurfaceTextures.h"

namespace hearth::desktop {

class SurfaceArray {
 public:
  SurfaceArray() = default;
  ~SurfaceArray();
  SurfaceArray(const SurfaceArray&) = delete;
  SurfaceArray& operator=(const SurfaceArray&) = delete;

  // Starts drawing the textures' pixels on a worker thread, so Make finds
  // them ready (no GL needed; does nothing where there are no threads).
  void Prepare();
  // Makes and uploads every layer (once; later calls do nothing). False when
  // the driver refused them: surfaces are then drawn in their colours alone.
  bool Make();
  bool IsMade() const { return texture_ != 0; }
  GLuint GetTexture() const { return texture_; }
  // The layer of the surface picture `name`, or -1 (not a surface texture).
  static int FindLayer(std::string_view name);
  // Per layer: x y z the texture's average colour (screen encoded, what the
  // pattern is taken relative to), w the metres one copy covers.
  const std::vector<glm::vec4>& GetLayerLooks() const { return looks_; }
  // Bytes on the GPU, every layer and its smaller copies; 0 before Make.
  size_t GetBytes() const { return bytes_; }
  // Levels each layer has (its full size and every smaller copy).
  int GetLevels() const { return levels_; }
  // Milliseconds Make took (waiting for the worker, or drawing them, and uploading).
  double GetMakeMs() const { return makeMs_; }

 private:
  using Chains = std::vector<std::vector<SurfaceLevel>>;
  static Chains Draw();
  std::future<Chains> drawing_;
  GLuint texture_ = 0;
  bool tried_ = false;
  std::vector<glm::vec4> looks_;
  size_t bytes_ = 0;
  int levels_ = 0;
  double makeMs_ = 0;
};

}  // namespace hearth::desktop
