// The game's surface textures: floorboards, tiles, carpet, the rooms'
// wallpapers, plaster, brick, render, roof tiles, grass, asphalt, paving and
// the pitch, drawn by code from a seed (the same pixels every time, on every
// platform). The desktop and the page make them when the 3D view first needs
// them; the asset step writes the same pixels out as pictures
// (pictures/surface_NAME.png) for the record.
//
// A surface texture tiles: its right edge runs on into its left and its
// bottom into its top. It is laid on surfaces by where they are in the world
// (box-projected: a floor takes it from above, a wall from its side), one
// copy every `metres` metres, so models need no picture coordinates.
//
// Pixels are sRGB-encoded RGBA, 8 bits each, rows top first. The smaller
// copies (mipmaps) are averaged in linear light, as the eye adds light up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hearth {

struct SurfaceTextureInfo {
  std::string name;    // the picture name materials use: "surface_brick"
  float metres;        // the width (and height) of ground or wall one copy covers
};

// Every surface texture, in a fixed order (the order of the GPU's layers).
const std::vector<SurfaceTextureInfo>& GetSurfaceTextures();
// Index of the texture whose picture name is `name`, or -1.
int FindSurfaceTexture(std::string_view name);

// The side of every surface texture's largest copy, in pixels.
constexpr int kSurfaceTextureSize = 256;
// What every texture the 3D view's surfaces wear may take on the GPU, all
// together, smaller copies included.
constexpr size_t kSurfaceTextureBudget = size_t{32} << 20;

// One copy of a texture: `size` x `size` sRGB RGBA pixels.
struct SurfaceLevel {
  int size = 0;
  std::vector<uint8_t> rgba;
};

// The pixels of texture `index` (of GetSurfaceTextures) at full size.
SurfaceLevel MakeSurfaceTexture(int index);
// `level` and each smaller copy, halving down to 1 x 1 pixel, averaged in
// linear light: the full chain a mipmapped texture is uploaded with.
std::vector<SurfaceLevel> MakeMipChain(SurfaceLevel level);
// Bytes the GPU holds for a mipmapped RGBA8 texture of `layers` layers of
// `size` x `size` pixels.
size_t GetMipmappedBytes(int size, int layers);

}  // namespace hearth
