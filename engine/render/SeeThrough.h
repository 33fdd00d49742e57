// What hides a person from a camera: whether a line of sight crosses the
// surfaces a mesh renderer draws. The see-through camera (scripts/player/
// SeeThrough.h) asks it each frame for the line from the camera to the
// controlled member's head and fades the renderers it meets; the tests ask
// it the same way, headless, so what fades is known without drawing.
#pragma once

#include <glm/vec3.hpp>

namespace hearth {

class MeshRenderer;
struct Model;

// True when the segment from `from` to `to` (world space) crosses what
// `renderer` draws where its object stands now: a primitive's box (the
// bounds of its shape), or the triangles of a model's parts in the model's
// rest pose (so a doorway in a wall is a gap). The renderer's enabled flag
// is not looked at.
bool LineMeetsRenderer(const MeshRenderer& renderer, glm::vec3 from, glm::vec3 to);

// The world box round all LineMeetsRenderer can meet of `renderer` where its
// object stands now (a little larger, never smaller), so a line that misses
// it need not be tried; false when the renderer draws nothing.
bool DrawnBounds(const MeshRenderer& renderer, glm::vec3& lo, glm::vec3& hi);

// The box of what joint `joint` of `model` carries at rest, in the joint's
// space (measured once a model); false when no part hangs on it.
bool JointBounds(const Model& model, int joint, glm::vec3& lo, glm::vec3& hi);

// Whether the segment from `from` to `to` meets the box `lo`..`hi`.
bool SegmentMeetsBounds(glm::vec3 from, glm::vec3 to, glm::vec3 lo, glm::vec3 hi);

}  // namespace hearth
