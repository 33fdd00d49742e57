// Overlap tests of the shapes the physics world makes: boxes, and spheres and
// capsules as a segment with a radius, in world space. Two shapes overlap when
// they share interior: touching is not overlapping. The world's trigger pairs
// are decided here rather than by Bullet's narrow phase. Uses Bullet's maths
// and collision shapes only.
#pragma once

#include <btBulletCollisionCommon.h>

#include <vector>

namespace hearth::detail::bullet {

struct Solid {
  bool box = false;
  btVector3 center;     // box
  btMatrix3x3 axes;     // box: columns are its axes
  btVector3 half;       // box
  btVector3 from, to;   // sphere and capsule: the core segment (a point for a sphere)
  btScalar radius = 0;  // sphere and capsule
};

// Appends the solids of `shape` at `pose` (compounds give one a child).
void SolidsOf(const btCollisionShape* shape, const btTransform& pose, std::vector<Solid>& out);

// True when the two share interior.
bool SolidsMeet(const Solid& a, const Solid& b);

}  // namespace hearth::detail::bullet
