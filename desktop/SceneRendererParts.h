// The pieces the files of SceneRenderer share: the slots of the instance
// attributes, how long a caster stands still before its shadow is kept, and the
// texture and shadow-map set-up both the view and the shadows use. Internal
// to SceneRenderer's files; uses OpenGL only.
#pragma once

#include "desktop/Gl.h"

namespace hearth::desktop::scene {

constexpr GLuint kModelAttribute = 3;  // to 6
constexpr GLuint kColorAttribute = 7;
constexpr GLuint kLookAttribute = 8;

// Frames a caster must stand still before its shadow joins the still map.
constexpr int kStillFrames = 30;

// Things lower than this (floors, tiles, roads and their kerbs, a pitch's
// lines) cast no shadow: nothing stands under them to take it, and what they
// throw beside them is under one texel of the map.
constexpr float kGroundCoverMetres = 0.1f;

// Linear filtering, clamped at the edges, for the texture bound to 2D.
void SetSmoothClamped();

// A depth texture of `size` texels square that shadows are drawn into and
// read from, with its framebuffer; false (nothing made) when the driver
// cannot draw into one.
bool MakeDepthMap(int size, GLuint& fbo, GLuint& texture);

}  // namespace hearth::desktop::scene
