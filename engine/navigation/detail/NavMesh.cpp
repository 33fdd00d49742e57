/*
 * Turns solid boxes into a walkable polygon mesh, finds paths on it and steers a crowd of agents
 * over it. A build lays a grid of tiles over the floors' bounds, voxelises the boxes tile by tile
 * on a few threads, then adds the finished tiles to one Detour mesh on the calling thread. Path
 * searches and crowds both read that mesh, so it has to be complete before either starts. For the
 * crowd, targets are only requested at first; its update plans the paths and moves the agents.
 * Agent handles are slots in a fixed pool, checked before use.
 */
#include "engine/navigation/detail/NavMesh.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstring>
#include <thread>

namespace hearth::detail {

namespace {

// Detour's default query filter skips polygons whose flags are 0.
constexpr unsigned short kWalkableFlag = 1;
// Limits both the polygons a path may cross and the corners it may have; FindPath sizes its two
// buffers by it.
constexpr int kMaxPathPolys = 512;

// The free function is part of the type, so the deleter holds no state and an Owned pointer is
// normally as small as a raw one.
template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Deleter<T, Free>>;

glm::vec3 ToGlm(const float* v) {
  return {v[0], v[1], v[2]};
}

}  // namespace

// [SECTION] Geometry

bool NavGeometry::HasWalkable() const {
  // An empty list gives false, so Build refuses it before it computes bounds from no floor at all.
  return std::any_of(boxes.begin(), boxes.end(), [](const Box& b) { return b.walkable; });
}

namespace {

// The vertical extent of an oriented box along vertical lines, by the slab
// method in the box's own axes.
class BoxColumns {
 public:
  // The members are initialised in the order they are declared, and `dir_` is computed from
  // `inv_`, so `inv_` must stay declared before it. The box is held by reference and must outlive
  // this object.
  explicit BoxColumns(const NavGeometry::Box& box)
      : box_(box), inv_(glm::inverse(box.rotation)), dir_(inv_ * glm::vec3(0.0f, 1.0f, 0.0f)) {}

  // The line starts at world height 0 and runs along a unit up vector, so the distances along it
  // are world heights. An upright box centred at y = 2 with half height 0.5 has o.y = -2, which
  // gives 1.5 and 2.5, its bottom and top.
  std::optional<std::pair<float, float>> At(float x, float z) const {
    glm::vec3 o = inv_ * (glm::vec3(x, 0.0f, z) - box_.center);
    float tmin = -1e30f, tmax = 1e30f;
    for (int a = 0; a < 3; ++a) {
      // The line runs parallel to this pair of faces, so dividing by `dir_[a]` would blow up. It
      // is either between them for its whole length, and this axis sets no limit, or it misses the
      // box.
      if (std::abs(dir_[a]) < 1e-6f) {
        if (std::abs(o[a]) > box_.halfExtents[a]) return std::nullopt;
        continue;
      }
      float t0 = (-box_.halfExtents[a] - o[a]) / dir_[a];
      float t1 = (box_.halfExtents[a] - o[a]) / dir_[a];
      // When the line runs against the box's axis, as in a box turned upside down, it meets the
      // far face first.
      if (t0 > t1) std::swap(t0, t1);
      tmin = std::max(tmin, t0);
      tmax = std::min(tmax, t1);
      if (tmin > tmax) return std::nullopt;
    }
    return std::make_pair(tmin, tmax);
  }

 private:
  const NavGeometry::Box& box_;
  glm::quat inv_;
  glm::vec3 dir_;
};

// Half the size of the upright box that encloses the turned one: each axis adds its share to each
// world direction. Half extents of 2 and 1 on the ground, turned 45 degrees about y, reach 0.707 *
// 2 + 0.707 * 1 = 2.12 m along x.
glm::vec3 HalfReach(const NavGeometry::Box& box) {
  glm::vec3 reach(0.0f);
  for (int a = 0; a < 3; ++a) {
    glm::vec3 axis(0.0f);
    axis[a] = 1.0f;
    reach += glm::abs(box.rotation * axis) * box.halfExtents[a];
  }
  return reach;
}

// Fills every voxel column a box covers. Recast keeps the larger area of two
// merged spans whose tops are close, so floors go in before obstacles: an
// obstacle's solid top then wins over the floor beneath it.
// The cell floor(v) limited to [lo, hi]; NaN reads as lo. (Casting a float
// out of int's range is undefined, so the limit comes first.)
int CellOf(float v, int lo, int hi) {
  v = std::floor(v);
  // Written as a negated comparison because each comparison with NaN is false: this way NaN ends
  // here and never reaches the cast.
  if (!(v >= static_cast<float>(lo))) return lo;
  if (v >= static_cast<float>(hi)) return hi;
  return static_cast<int>(v);
}

// Adds one span per covered column. The area says whether the span's top may be walked on; a floor
// that is too steep goes in as solid, like an obstacle.
void RasteriseBox(rcContext& ctx, rcHeightfield& hf, const NavGeometry::Box& box,
                  float maxSlopeDegrees, int mergeThreshold) {
  unsigned char area = RC_NULL_AREA;
  if (box.walkable) {
    // The box's face that looks most upward is its top.
    float up = 0.0f;
    for (int a = 0; a < 3; ++a) {
      glm::vec3 axis(0.0f);
      axis[a] = 1.0f;
      up = std::max(up, std::abs((box.rotation * axis).y));
    }
    // `up` is the cosine of the top face's tilt. With a limit of 45 degrees the bound is 0.707: a
    // floor tilted by 30 degrees has 0.866 and stays walkable.
    if (up >= std::cos(glm::radians(maxSlopeDegrees))) area = RC_WALKABLE_AREA;
  }
  glm::vec3 reach = HalfReach(box);
  // The first cell may be one past the grid and the last cell one before it, so a box wholly
  // outside gives an empty loop. To the left it gives 0 to -1, to the right `width` to `width -
  // 1`.
  int x0 = CellOf((box.center.x - reach.x - hf.bmin[0]) / hf.cs, 0, hf.width);
  int x1 = CellOf((box.center.x + reach.x - hf.bmin[0]) / hf.cs, -1, hf.width - 1);
  int z0 = CellOf((box.center.z - reach.z - hf.bmin[2]) / hf.cs, 0, hf.height);
  int z1 = CellOf((box.center.z + reach.z - hf.bmin[2]) / hf.cs, -1, hf.height - 1);
  const int top = CellOf((hf.bmax[1] - hf.bmin[1]) / hf.ch, 0, RC_SPAN_MAX_HEIGHT);
  const BoxColumns columns(box);
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      float cx = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * hf.cs;
      float cz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * hf.cs;
      std::optional<std::pair<float, float>> column = columns.At(cx, cz);
      if (!column && area == RC_NULL_AREA) {
        // An obstacle thinner than a cell (a house wall) can fall between
        // cell centres: it fills the column if it covers any part of the
        // cell, sampled at the cell's point nearest the box's centre.
        float half = 0.5f * hf.cs;
        // For example, with cells of 0.3 m from 0, a wall from x = 1.10 to 1.20 misses the centre
        // of cell 3 at 1.05. The wall's centre, 1.15, lies within that cell's 0.9 to 1.2, so the
        // second sample hits.
        column = columns.At(std::clamp(box.center.x, cx - half, cx + half),
                            std::clamp(box.center.z, cz - half, cz + half));
      }
      if (!column) continue;
      // The limits of -1 and top + 1 keep "below the field" and "above the field" apart from real
      // cells, so that the next test can drop such boxes instead of squashing them onto the edge.
      int smin = CellOf((column->first - hf.bmin[1]) / hf.ch, -1, top + 1);
      int smax = CellOf(std::ceil((column->second - hf.bmin[1]) / hf.ch), -1, top + 1);
      if (smax < 0 || smin > top) continue;
      smin = std::clamp(smin, 0, RC_SPAN_MAX_HEIGHT - 1);
      // A span is at least one voxel high, so a box with no thickness still counts: 5 to 5 becomes
      // 5 to 6.
      smax = std::clamp(smax, smin + 1, RC_SPAN_MAX_HEIGHT);
      rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin),
                static_cast<unsigned short>(smax), area, mergeThreshold);
    }
  }
}

}  // namespace

// [SECTION] Mesh

struct NavMesh::Impl {
  // The query points into the mesh. Members are destroyed in reverse order, so declaring the mesh
  // first lets the query go before it.
  Owned<dtNavMesh, dtFreeNavMesh> mesh;
  Owned<dtNavMeshQuery, dtFreeNavMeshQuery> query;
  dtQueryFilter filter;
  int polygons = 0;
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

namespace {

// No data and no error together mean a tile with nothing to walk on, which is not a failure.
// Whoever holds the result owns `data` until the mesh has accepted it.
struct TileResult {
  unsigned char* data = nullptr;  // Detour tile data (freed by the mesh once added)
  int size = 0;
  int polygons = 0;
  const char* error = nullptr;
};

// Compares enclosing upright boxes on the ground, so a turned box may pass without covering a
// cell; BoxColumns then settles it column by column.
bool Overlaps2D(const NavGeometry::Box& box, const float* bmin, const float* bmax) {
  glm::vec3 reach = HalfReach(box);
  return box.center.x + reach.x >= bmin[0] && box.center.x - reach.x <= bmax[0] &&
         box.center.z + reach.z >= bmin[2] && box.center.z - reach.z <= bmax[2];
}

// One tile of the mesh: Recast's pipeline on the tile plus a border, so that
// neighbouring tiles meet edge to edge.
TileResult BuildTile(const NavGeometry& geo, const NavBuildSettings& s, rcConfig cfg, int tx,
                     int ty) {
  TileResult out;
  rcContext ctx(false);
  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  // `cfg` is this tile's own copy, still holding the bounds of the whole mesh. With 64 cells of
  // 0.3 m and a border of 4, tile 1 starts at 19.2 - 1.2 = 18.0 m and is 72 cells wide. The
  // vertical bounds stay as they are, so heights agree between tiles.
  cfg.bmin[0] += static_cast<float>(tx) * tileWorld - border;
  cfg.bmin[2] += static_cast<float>(ty) * tileWorld - border;
  cfg.bmax[0] = cfg.bmin[0] + tileWorld + 2 * border;
  cfg.bmax[2] = cfg.bmin[2] + tileWorld + 2 * border;
  cfg.width = cfg.tileSize + 2 * cfg.borderSize;
  cfg.height = cfg.tileSize + 2 * cfg.borderSize;

  // Obstacles alone give nothing to walk on, so such a tile ends here, before the costly steps.
  bool anyFloor = false;
  for (const NavGeometry::Box& box : geo.boxes)
    anyFloor |= box.walkable && Overlaps2D(box, cfg.bmin, cfg.bmax);
  if (!anyFloor) return out;

  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch)) {
    out.error = "could not allocate the height field";
    return out;
  }
  for (bool floors : {true, false})
    for (const NavGeometry::Box& box : geo.boxes)
      if (box.walkable == floors && Overlaps2D(box, cfg.bmin, cfg.bmax))
        RasteriseBox(ctx, *solid, box, cfg.walkableSlopeAngle, cfg.walkableClimb);
  // The first filter can make a solid top walkable when it is within a climb of the floor below
  // it. It runs before the other two, which only take walkable spans away, so that they also judge
  // the tops it added.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    out.error = "could not build the compact height field";
    return out;
  }
  // The compact field has what the later steps need. Freeing the voxels now keeps memory down
  // while several threads each build a tile.
  solid.reset();
  // Pulls the walkable area back by the agent's radius, so that a path can treat the agent as a
  // point and still keep its body off the walls.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
    out.error = "could not erode the walkable area";
    return out;
  }
  // Monotone partitioning: several times faster than watershed, at the price
  // of longer, thinner polygons (the paths found are the same).
  if (!rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
    out.error = "could not build regions";
    return out;
  }
  Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
    out.error = "could not build contours";
    return out;
  }
  if (contours->nconts == 0) return out;
  Owned<rcPolyMesh, rcFreePolyMesh> poly(rcAllocPolyMesh());
  if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) {
    out.error = "could not build polygons";
    return out;
  }
  if (poly->npolys == 0) return out;
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist,
                                        cfg.detailSampleMaxError, *detail)) {
    out.error = "could not build the height detail";
    return out;
  }
  // Recast leaves the flags at 0, which the query filter would skip: without this step the mesh
  // would build but no search would find a polygon.
  for (int i = 0; i < poly->npolys; ++i)
    poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = poly->verts;
  params.vertCount = poly->nverts;
  params.polys = poly->polys;
  params.polyAreas = poly->areas;
  params.polyFlags = poly->flags;
  params.polyCount = poly->npolys;
  params.nvp = poly->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // Detour takes these three in metres, whereas the fields of the same names in `cfg` are counted
  // in cells.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  params.tileX = tx;
  params.tileY = ty;
  params.tileLayer = 0;
  // The polygon mesh's bounds no longer include the border, which the contour step removed. The
  // bounds in `cfg` still do, and would shift the tile.
  rcVcopy(params.bmin, poly->bmin);
  rcVcopy(params.bmax, poly->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
    out.error = "could not create the navigation mesh data";
    return out;
  }
  out.polygons = poly->npolys;
  return out;
}

// Gives 1 for 0 or 1, and 8 for 5. The argument must not exceed 2^31, or the shift overflows to 0
// and the loop never ends; Build limits the tile count well before that.
unsigned NextPowerOfTwo(unsigned v) {
  unsigned p = 1;
  while (p < v) p <<= 1;
  return p;
}

}  // namespace

// Works in order: settings to cells, bounds of the floors, tile grid, tiles in parallel, then mesh
// and query. Each failure returns nullptr and writes its reason if `error` is given.
std::unique_ptr<NavMesh> NavMesh::Build(const NavGeometry& geo, const NavBuildSettings& s,
                                        std::string* error) {
  auto fail = [&](const char* why) -> std::unique_ptr<NavMesh> {
    if (error) *error = why;
    return nullptr;
  };
  if (!geo.HasWalkable()) return fail("no walkable geometry");

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  if (!(cfg.cs > 0.0f && cfg.ch > 0.0f && std::isfinite(cfg.cs) && std::isfinite(cfg.ch)))
    return fail("the navigation cell size is not a positive number");
  constexpr int kMostCells = 1 << 20;
  // Rounded to the cautious side: height and radius up, climb down. With cells 0.3 m wide and 0.1
  // m high, a radius of 0.35 m takes 2 cells and a climb of 0.45 m takes 4.
  cfg.walkableHeight = CellOf(std::ceil(s.agentHeight / cfg.ch), 0, kMostCells);
  cfg.walkableClimb = CellOf(s.agentMaxClimb / cfg.ch, 0, kMostCells);
  cfg.walkableRadius = CellOf(std::ceil(s.agentRadius / cfg.cs), 0, kMostCells);
  cfg.maxEdgeLen = CellOf(s.edgeMaxLength / cfg.cs, 0, kMostCells);
  cfg.maxSimplificationError = s.edgeMaxError;
  // Recast measures regions by area, so the side length is squared: 8 cells become 64.
  cfg.minRegionArea = CellOf(s.regionMinSize * s.regionMinSize, 0, kMostCells);
  cfg.mergeRegionArea = CellOf(s.regionMergeSize * s.regionMergeSize, 0, kMostCells);
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  // Recast wants this in metres: 6 cells of 0.3 m become 1.8 m.
  cfg.detailSampleDist = cfg.cs * std::max(s.detailSampleDistance, 1.0f);
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
  cfg.tileSize = std::max(s.tileSize, 16);
  // Erosion treats the edge of the voxel field like a wall. The border is wider than the radius,
  // so that this loss falls outside the tile and leaves no gap at the seams.
  cfg.borderSize = cfg.walkableRadius + 3;

  // Bounds of the floors only: obstacles far from any floor need no voxels.
  bool any = false;
  for (const NavGeometry::Box& box : geo.boxes) {
    if (!box.walkable) continue;
    glm::vec3 reach = HalfReach(box);
    for (int a = 0; a < 3; ++a) {
      cfg.bmin[a] =
          any ? std::min(cfg.bmin[a], box.center[a] - reach[a]) : box.center[a] - reach[a];
      cfg.bmax[a] =
          any ? std::max(cfg.bmax[a], box.center[a] + reach[a]) : box.center[a] + reach[a];
    }
    any = true;
  }
  // Recast rounds a floor up to the next voxel: a floor height just above a
  // voxel boundary (y = 0 for the usual ground) keeps agents on the ground.
  cfg.bmin[1] = std::floor((cfg.bmin[1] - 1.0f) / cfg.ch) * cfg.ch + 0.05f * cfg.ch;
  // Headroom above the highest floor, so that an obstacle hanging over it is voxelised and can
  // block an agent standing there.
  cfg.bmax[1] += s.agentHeight + 1.0f;
  for (int a = 0; a < 3; ++a)
    if (!std::isfinite(cfg.bmin[a]) || !std::isfinite(cfg.bmax[a]))
      return fail("a walkable floor has no finite position or size");
  // Counted in wide numbers first: a floor of a thousand kilometres overflows int.
  const double cellsX = std::ceil((double(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs);
  const double cellsZ = std::ceil((double(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs);
  const double tilesWide = std::ceil(cellsX / cfg.tileSize) * std::ceil(cellsZ / cfg.tileSize);
  // The tile test is negated so that NaN fails it too. This must come before the grid size and
  // tile count are computed as ints.
  if (!(tilesWide <= double(1 << 14)) || cellsX > kMostCells || cellsZ > kMostCells)
    return fail("the walkable area is too large for one navigation mesh");
  int gridW = 0, gridH = 0;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gridW, &gridH);
  // Rounds up, so that a partly filled last tile is kept: 65 cells need 2 tiles of 64.
  const int tilesX = (gridW + cfg.tileSize - 1) / cfg.tileSize;
  const int tilesY = (gridH + cfg.tileSize - 1) / cfg.tileSize;
  const int tileCount = tilesX * tilesY;

  // A 32-bit polygon reference holds the tile and the polygon in 22 bits.
  dtNavMeshParams meshParams{};
  rcVcopy(meshParams.orig, cfg.bmin);
  meshParams.tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
  meshParams.tileHeight = meshParams.tileWidth;
  meshParams.maxTiles = static_cast<int>(NextPowerOfTwo(static_cast<unsigned>(tileCount)));
  int tileBits = 0;
  while ((1 << tileBits) < meshParams.maxTiles) ++tileBits;
  // Detour needs 10 of the 32 bits to tell stale references from live ones, which leaves the 22.
  // Five tiles round up to 8, taking 3 bits and leaving 19 for polygons; at 14 bits a tile can
  // still hold 256.
  if (tileBits > 14) return fail("the walkable area is too large for one navigation mesh");
  meshParams.maxPolys = 1 << (22 - tileBits);

  // Tiles are independent: build them on a few threads, add them here.
  std::vector<TileResult> tiles(static_cast<size_t>(tileCount));
  // Each thread draws its next tile from this counter, so no index is built twice. A thread writes
  // only to its own tiles' slots and the inputs are only read, so no lock is needed as long as
  // `tiles` is not resized.
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i = next++; i < tileCount; i = next++)
      tiles[i] = BuildTile(geo, s, cfg, i % tilesX, i / tilesX);
  };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  unsigned threads = 1;  // a browser build without threads builds them all here
#else
  // hardware_concurrency may return 0 when the number is unknown; the clamp makes that 1.
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
#endif
  threads = std::min(threads, static_cast<unsigned>(tileCount));
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works as well.
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  // The results may be read only after the join, which also makes the other threads' writes
  // visible here.
  for (std::thread& t : pool) t.join();

  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<NavMesh> out(new NavMesh());
  out->impl_->mesh.reset(dtAllocNavMesh());
  bool ok = out->impl_->mesh && !dtStatusFailed(out->impl_->mesh->init(&meshParams));
  const char* why = ok ? nullptr : "could not initialise the navigation mesh";
  // Runs through all tiles even after an error, because each buffer must either pass to the mesh
  // or be freed here. The first reason found is the one reported.
  for (TileResult& tile : tiles) {
    if (!why && tile.error) why = tile.error;
    if (!tile.data) continue;
    if (ok && !why &&
        !dtStatusFailed(
            out->impl_->mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      out->impl_->polygons += tile.polygons;
    } else {
      dtFree(tile.data);
    }
  }
  if (why) return fail(why);
  if (out->impl_->polygons == 0)
    return fail("no walkable area is left once the obstacles are taken out");
  out->impl_->query.reset(dtAllocNavMeshQuery());
  // The 4096 search nodes bound how far one search can spread; a search that runs out returns a
  // partial path.
  if (!out->impl_->query || dtStatusFailed(out->impl_->query->init(out->impl_->mesh.get(), 4096)))
    return fail("could not initialise the navigation query");
  return out;
}

int NavMesh::GetPolygonCount() const {
  return impl_->polygons;
}

// Detour reports success even when the box holds no polygon, so the reference is tested as well.
// Passing `&point.x` relies on a vec3 being three floats in a row.
std::optional<glm::vec3> NavMesh::FindNearestPoint(glm::vec3 point, glm::vec3 extents) const {
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(
          impl_->query->findNearestPoly(&point.x, &extents.x, &impl_->filter, &ref, nearest)) ||
      !ref)
    return std::nullopt;
  return ToGlm(nearest);
}

// Finds a chain of polygons first, then pulls a line taut through it to get the corners, starting
// with the snapped `from`. The query keeps its search state inside, so two threads must not search
// one mesh at once, although the method is const.
std::vector<glm::vec3> NavMesh::FindPath(glm::vec3 from, glm::vec3 to) const {
  const float ext[3] = {2.0f, 4.0f, 2.0f};
  dtPolyRef a = 0, b = 0;
  float pa[3], pb[3];
  dtNavMeshQuery& q = *impl_->query;
  q.findNearestPoly(&from.x, ext, &impl_->filter, &a, pa);
  q.findNearestPoly(&to.x, ext, &impl_->filter, &b, pb);
  // The references start at 0 and stay so when nothing is near, so the calls' statuses need no
  // check.
  if (!a || !b) return {};
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int count = 0;
  if (dtStatusFailed(
          q.findPath(a, b, pa, pb, &impl_->filter, polys.data(), &count, kMaxPathPolys)) ||
      !count)
    return {};
  // A partial path ends on the last polygon it reached.
  float end[3];
  rcVcopy(end, pb);
  // Moves the end onto the last polygon reached, since the line can only be pulled through
  // polygons in the chain. A chain cut off at kMaxPathPolys is handled the same way.
  if (polys[count - 1] != b) q.closestPointOnPoly(polys[count - 1], pb, end, nullptr);
  std::vector<float> corners(kMaxPathPolys * 3);
  int n = 0;
  q.findStraightPath(pa, end, polys.data(), count, corners.data(), nullptr, nullptr, &n,
                     kMaxPathPolys);
  std::vector<glm::vec3> out;
  for (int i = 0; i < n; ++i) out.push_back(ToGlm(&corners[3 * i]));
  return out;
}

// [SECTION] Crowd

struct NavCrowd::Impl {
  const NavMesh* mesh = nullptr;
  Owned<dtCrowd, dtFreeCrowd> crowd;

  // The common check behind the handle-taking methods: nullptr for a handle out of range or a slot
  // not in use. A freed slot can go to a later agent, so callers should drop a handle once they
  // remove its agent.
  const dtCrowdAgent* Agent(int i) const {
    if (i < 0 || i >= crowd->getAgentCount()) return nullptr;
    const dtCrowdAgent* a = crowd->getAgent(i);
    return a && a->active ? a : nullptr;
  }
  static dtCrowdAgentParams ToDetour(const NavAgentParams& p) {
    dtCrowdAgentParams d{};
    d.radius = p.radius;
    d.height = p.height;
    d.maxSpeed = p.maxSpeed;
    d.maxAcceleration = p.maxAcceleration;
    // The ranges grow with the agent: a radius of 0.4 m looks for neighbours within 4.8 m and for
    // shortcuts within 12 m.
    d.collisionQueryRange = p.radius * 12.0f;
    d.pathOptimizationRange = p.radius * 30.0f;
    d.separationWeight = 2.0f;
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Index 0 is the avoidance set that the NavCrowd constructor adjusts, so the two must stay in
    // step.
    d.obstacleAvoidanceType = 0;
    d.queryFilterType = 0;
    return d;
  }
};

NavCrowd::NavCrowd(const NavMesh& mesh, int maxAgents, float maxAgentRadius)
    : impl_(std::make_unique<Impl>()) {
  impl_->mesh = &mesh;
  impl_->crowd.reset(dtAllocCrowd());
  impl_->crowd->init(maxAgents, maxAgentRadius, mesh.impl_->mesh.get());
  // Medium-quality avoidance: a few family members, children and a dog need
  // no more, and the default samples cost several times as much.
  dtObstacleAvoidanceParams avoid = *impl_->crowd->getObstacleAvoidanceParams(0);
  // One pass tries 5 directions on 2 rings and the centre, 11 velocities; two passes make at most
  // 22 per agent and update.
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 2;
  impl_->crowd->setObstacleAvoidanceParams(0, &avoid);
}

NavCrowd::~NavCrowd() = default;

int NavCrowd::AddAgent(glm::vec3 position, const NavAgentParams& params) {
  assert(params.radius > 0.0f && params.height > 0.0f && params.maxSpeed >= 0.0f &&
         params.maxAcceleration >= 0.0f);
  std::optional<glm::vec3> onMesh = impl_->mesh->FindNearestPoint(position);
  if (!onMesh) return -1;
  dtCrowdAgentParams p = Impl::ToDetour(params);
  // Detour gives -1 too when the pool is full, so callers see one value for both failures.
  return impl_->crowd->addAgent(&onMesh->x, &p);
}

void NavCrowd::RemoveAgent(int agent) {
  if (impl_->Agent(agent)) impl_->crowd->removeAgent(agent);
}

bool NavCrowd::IsAgent(int agent) const {
  return impl_->Agent(agent) != nullptr;
}

// Replaces the whole set, including the ranges derived from the radius.
void NavCrowd::SetParams(int agent, const NavAgentParams& params) {
  if (!impl_->Agent(agent)) return;
  dtCrowdAgentParams p = Impl::ToDetour(params);
  impl_->crowd->updateAgentParameters(agent, &p);
}

// Only places the request: the path is found during later Update calls. When no mesh is near the
// target, nothing is requested and an earlier target stays in force.
bool NavCrowd::SetTarget(int agent, glm::vec3 target) {
  if (!impl_->Agent(agent)) return false;
  const float* ext = impl_->crowd->getQueryExtents();
  // The crowd's own box is only 1.5 m high for a largest radius of 1 m. Widening it gives targets
  // at least the reach that FindNearestPoint has by default.
  const float wide[3] = {std::max(ext[0], 2.0f), std::max(ext[1], 4.0f), std::max(ext[2], 2.0f)};
  dtPolyRef ref = 0;
  float nearest[3];
  impl_->crowd->getNavMeshQuery()->findNearestPoly(&target.x, wide, impl_->crowd->getFilter(0),
                                                   &ref, nearest);
  if (!ref) return false;
  return impl_->crowd->requestMoveTarget(agent, ref, nearest);
}

void NavCrowd::ClearTarget(int agent) {
  if (impl_->Agent(agent)) impl_->crowd->resetMoveTarget(agent);
}

void NavCrowd::Halt(int agent) {
  if (!impl_->Agent(agent)) return;
  impl_->crowd->resetMoveTarget(agent);
  dtCrowdAgent* a = impl_->crowd->getEditableAgent(agent);
  // Dropping the target leaves the current velocity, and the agent would coast to a stop. The
  // actual, desired and adjusted velocities are all cleared so that none carries over.
  for (float* v : {a->vel, a->dvel, a->nvel}) v[0] = v[1] = v[2] = 0.0f;
}

void NavCrowd::Update(float dt) {
  // A paused frame with a step of 0 leaves the crowd as it is; a negative or NaN step is ignored
  // too.
  if (dt > 0.0f) impl_->crowd->update(dt, nullptr);
}

// The origin is also a real place, so ask IsAgent where the difference matters.
glm::vec3 NavCrowd::GetPosition(int agent) const {
  const dtCrowdAgent* a = impl_->Agent(agent);
  return a ? ToGlm(a->npos) : glm::vec3(0.0f);
}

glm::vec3 NavCrowd::GetVelocity(int agent) const {
  const dtCrowdAgent* a = impl_->Agent(agent);
  return a ? ToGlm(a->vel) : glm::vec3(0.0f);
}

// Adds up the legs from the agent through the known corners: 3 m to the first and 4 m on to the
// second make 7 m. It gives -1 until the path is ready, even though HasTarget may already be true.
float NavCrowd::GetRemainingDistance(int agent) const {
  const dtCrowdAgent* a = impl_->Agent(agent);
  if (!a || a->targetState != DT_CROWDAGENT_TARGET_VALID) return -1.0f;
  glm::vec3 at = ToGlm(a->npos);
  float sum = 0.0f;
  for (int i = 0; i < a->ncorners; ++i) {
    glm::vec3 c = ToGlm(&a->cornerVerts[3 * i]);
    sum += glm::length(c - at);
    at = c;
  }
  // Only a few corners are known ahead: the rest is at least the straight line.
  if (a->ncorners == 0 || !(a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END))
    sum += glm::length(ToGlm(a->targetPos) - at);
  return sum;
}

// Counts a request whose path is still being worked out as a target, so it turns true right after
// SetTarget succeeds.
bool NavCrowd::HasTarget(int agent) const {
  const dtCrowdAgent* a = impl_->Agent(agent);
  return a && a->targetState != DT_CROWDAGENT_TARGET_NONE &&
         a->targetState != DT_CROWDAGENT_TARGET_FAILED;
}

int NavCrowd::GetAgentCount() const {
  int n = 0;
  // Detour's getAgentCount gives the size of the pool, not the agents in use, so the active slots
  // are counted one by one.
  for (int i = 0; i < impl_->crowd->getAgentCount(); ++i) n += impl_->Agent(i) ? 1 : 0;
  return n;
}

int NavCrowd::GetCapacity() const {
  return impl_->crowd->getAgentCount();
}

}  // namespace hearth::detail
