// Overlap tests of the shapes the physics world makes (see SolidOverlap.h).
#include "engine/physics/detail/SolidOverlap.h"

#include <algorithm>
#include <cmath>

namespace hearth::detail::bullet {

// Reduces Bullet collision shapes to world-space solids and tests pairs of them for overlap.
// SolidsOf appends to its output without clearing it, giving either an oriented box or a core
// segment with a radius, and recurses through compounds. SolidsMeet then picks the test by pair:
// separating axes for two boxes, a search along the segment for a box and a round, and segment
// distance for two rounds. Nothing is kept between calls.
void SolidsOf(const btCollisionShape* shape, const btTransform& pose, std::vector<Solid>& out) {
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      Solid s;
      s.box = true;
      s.center = pose.getOrigin();
      s.axes = pose.getBasis();
      // Bullet stores a box's half extents shrunk by its collision margin; this call adds the
      // margin back to give the full size.
      s.half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      out.push_back(s);
      break;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      Solid s;
      s.from = s.to = pose.getOrigin();
      s.radius = static_cast<const btSphereShape*>(shape)->getRadius();
      out.push_back(s);
      break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* capsule = static_cast<const btCapsuleShape*>(shape);
      // Bullet's half height leaves out the caps, so the segment ends at the cap centres: 1 m
      // between them gives 0.5 either way.
      btVector3 axis = pose.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
      Solid s;
      s.from = pose.getOrigin() - axis;
      s.to = pose.getOrigin() + axis;
      s.radius = capsule->getRadius();
      out.push_back(s);
      break;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        SolidsOf(compound->getChildShape(i), pose * compound->getChildTransform(i), out);
      break;
    }
    default:
      break;  // the world makes no other shapes
  }
}

namespace {

// Squared distance between the segments p1-q1 and p2-q2.
btScalar SegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                          const btVector3& q2) {
  const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
  constexpr btScalar kTiny = 1e-12f;
  btScalar s = 0, t = 0;
  // A sphere's segment has no length, so these branches keep a and e from dividing by zero.
  if (a <= kTiny && e <= kTiny) return r.length2();
  if (a <= kTiny) {
    t = std::clamp(f / e, btScalar(0), btScalar(1));
  } else {
    const btScalar c = d1.dot(r);
    if (e <= kTiny) {
      s = std::clamp(-c / a, btScalar(0), btScalar(1));
    } else {
      const btScalar b = d1.dot(d2), denom = a * e - b * b;
      // Parallel segments make denom zero; any s then serves as a start, and the steps below
      // correct it.
      s = denom > kTiny ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
      t = (b * s + f) / e;
      // Once t is clamped to an end, s must be found again for that end. With (0,0,0)-(2,0,0) and
      // (3,1,0)-(5,1,0), s starts at 0 and t is -1.5; t becomes 0, s becomes 1, and the squared
      // distance is 2.
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

// Squared distance from a point (box axes, from its centre) to the box.
btScalar PointBoxDistance2(const btVector3& p, const btVector3& half) {
  btScalar d2 = 0;
  for (int i = 0; i < 3; ++i) {
    btScalar excess = std::abs(p[i]) - half[i];
    if (excess > 0) d2 += excess * excess;
  }
  return d2;
}

bool BoxMeetsRound(const Solid& box, const Solid& round) {
  // Into the box's axes: the squared distance along the segment is convex,
  // so a golden-section search finds its least value.
  const btMatrix3x3 toLocal = box.axes.transpose();
  const btVector3 a = toLocal * (round.from - box.center);
  const btVector3 b = toLocal * (round.to - box.center);
  const btScalar r2 = round.radius * round.radius;
  auto at = [&](btScalar t) { return PointBoxDistance2(a + (b - a) * t, box.half); };
  if (at(0) < r2 || at(1) < r2) return true;
  // A sphere is settled by the end tests above, as its two ends coincide.
  if ((b - a).length2() < 1e-12f) return false;
  constexpr btScalar kGold = 0.6180339887f;
  btScalar lo = 0, hi = 1;
  btScalar x1 = hi - kGold * (hi - lo), x2 = lo + kGold * (hi - lo);
  btScalar f1 = at(x1), f2 = at(x2);
  // Each pass keeps about 0.618 of the interval and reuses one probe, so it costs one new
  // distance; about 29 passes reach the width limit.
  for (int i = 0; i < 40 && hi - lo > 1e-6f; ++i) {
    if (f1 < r2 || f2 < r2) return true;
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kGold * (hi - lo);
      f1 = at(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kGold * (hi - lo);
      f2 = at(x2);
    }
  }
  return std::min(f1, f2) < r2;
}

// Separating axes of two oriented boxes: their 6 face normals and 9 edge crosses.
bool BoxMeetsBox(const Solid& a, const Solid& b) {
  btScalar R[3][3], AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = a.axes.getColumn(i).dot(b.axes.getColumn(j));
      // The small term keeps near-parallel edges from making a false axis.
      AbsR[i][j] = std::abs(R[i][j]) + 1e-6f;
    }
  const btVector3 d = b.center - a.center;
  const btScalar t[3] = {d.dot(a.axes.getColumn(0)), d.dot(a.axes.getColumn(1)),
                         d.dot(a.axes.getColumn(2))};
  const btVector3& ea = a.half;
  const btVector3& eb = b.half;
  for (int i = 0; i < 3; ++i) {
    // The reach of b along a's axis i: half sizes of 0.5 turned 45 degrees in that plane give
    // about 0.707.
    btScalar rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
    if (std::abs(t[i]) >= ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    btScalar ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
    // The centre offset is already in a's axes, so column j of R projects it onto b's axis j.
    if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) >= ra + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      btScalar ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
      btScalar rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
      // The cross axis is not normalised, but both sides scale by its length, so the comparison
      // still holds. A box's own edge direction adds nothing to its reach here, which leaves two
      // terms a side.
      if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) >= ra + rb) return false;
    }
  }
  return true;
}
}  // namespace

bool SolidsMeet(const Solid& a, const Solid& b) {
  if (a.box && b.box) return BoxMeetsBox(a, b);
  if (a.box) return BoxMeetsRound(a, b);
  if (b.box) return BoxMeetsRound(b, a);
  const btScalar reach = a.radius + b.radius;
  // Comparing squares avoids a root; radii of 0.5 and 0.5 with cores 1 apart give 1 < 1, so
  // touching rounds do not meet.
  return SegmentDistance2(a.from, a.to, b.from, b.to) < reach * reach;
}

}  // namespace hearth::detail::bullet
