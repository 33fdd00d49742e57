// The house itself: its walls, windows and roof, and the doors'
// frames and leaves. Each is built to the box or the opening it draws in the
// scenes (content/scenes/gameplay/house.yaml, content/templates/doors/), so
// the colliders there stay what they were.
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/models/Models.h"
#include "engine/render/models/Props.h"

namespace hearth {

namespace {

Material Plaster() { return Surfaced(Colour("Plaster", 0.93f, 0.9f, 0.83f), "surface_render"); }
Material Trim() { return Colour("Trim", 0.97f, 0.97f, 0.95f); }
Material Glass() { return Colour("WindowGlass", 0.6f, 0.76f, 0.88f); }
Material DoorWood() { return Colour("DoorWood", 0.45f, 0.3f, 0.18f); }
Material Brass() { return Colour("Brass", 0.85f, 0.75f, 0.4f); }

// A wall 1 m long (along x), 3 m high and 0.2 m thick, its origin the box's
// centre, delivered in the unit box (drawn with `size: [1, 3, 0.2]`): the
// scenes stretch it to length with the object's scale x, which keeps its
// height, skirting and coping. Palette: 0 plaster (and coping), 1 skirting.
Model Wall() {
  ModelBuilder b("house/wall", ModelRig::Rig_Static);
  AddBlock(b, 0, {-0.5f, 0.12f, -0.1f}, {0.5f, 2.92f, 0.1f});
  AddBlock(b, 1, {-0.5f, 0.0f, -0.112f}, {0.5f, 0.12f, 0.112f});
  AddBlock(b, 0, {-0.5f, 2.92f, -0.115f}, {0.5f, 3.0f, 0.115f});
  b.Palette({Plaster(), Colour("Skirting", 0.72f, 0.66f, 0.58f)});
  return InUnitBox(FinishProp(b, 1.5f), {1.0f, 3.0f, 0.2f});
}

// A window 1.2 m wide and 1.3 m high set in a 0.2 m wall, seen from both
// sides: the frame and the glass stand a little proud of each face, a sill
// under it. Its origin is the window's centre in the middle of the wall.
// Palette: 0 frame and sill, 1 glass.
Model Window() {
  ModelBuilder b("house/window", ModelRig::Rig_Static);
  const float w = 0.6f, h = 0.65f, t = 0.08f, d = 0.14f;
  AddBlock(b, 0, {-w, -h, -d}, {-w + t, h, d});
  AddBlock(b, 0, {w - t, -h, -d}, {w, h, d});
  AddBlock(b, 0, {-w + t, h - t, -d}, {w - t, h, d});
  AddBlock(b, 0, {-w + t, -h, -d}, {w - t, -h + t, d});
  AddBlock(b, 1, {-w + t, -h + t, -0.11f}, {w - t, h - t, 0.11f});
  AddBlock(b, 0, {-0.025f, -h + t, -0.125f}, {0.025f, h - t, 0.125f});
  AddBlock(b, 0, {-w + t, 0.12f, -0.125f}, {w - t, 0.17f, 0.125f});
  AddBlock(b, 0, {-w - 0.06f, -h - 0.06f, -0.2f}, {w + 0.06f, -h, 0.2f});
  b.Palette({Trim(), Glass()});
  return FinishProp(b);
}

// The roof over the house's walls (x -10.1..10.1, z -8.1..8.1, 3 m high): two
// tiled slopes meeting at a ridge along x, gable ends over the east and west
// walls, eaves 0.5 m out, a chimney. Its origin is on the ground under the
// house's centre. Palette: 0 tiles, 1 tile edges, 2 gables, 3 chimney.
Model Roof() {
  ModelBuilder b("house/roof", ModelRig::Rig_Static);
  const float halfX = 10.6f, halfZ = 8.6f, eaves = 3.0f, rise = 3.2f, slab = 0.2f;
  const float run = std::hypot(halfZ, rise);
  const float pitch = glm::degrees(std::atan2(rise, halfZ));
  for (float side : {-1.0f, 1.0f}) {
    // The slope's middle, turned about x so its far edge meets the ridge.
    auto along = [&](float u, float lift) {  // u: 0 at the eaves, 1 at the ridge
      return glm::translate(glm::mat4(1.0f),
                            {0, eaves + rise * u + lift, side * halfZ * (1.0f - u)}) *
             glm::rotate(glm::mat4(1.0f), glm::radians(pitch * side), {1, 0, 0});
    };
    b.AddPlaced(0, 0, MeshShape::MeshShape_Box,
                glm::scale(along(0.5f, 0.0f), {halfX * 2, slab, run}));
    // Rows of tiles: a lip every 0.45 m up the slope.
    for (float u = 0.04f; u < 0.97f; u += 0.45f / run)
      b.AddPlaced(0, 1, MeshShape::MeshShape_Box,
                  glm::scale(along(u, slab * 0.5f + 0.02f), {halfX * 2, 0.04f, 0.06f}));
  }
  b.Add(0, 1, MeshShape::MeshShape_Box, {halfX * 2 + 0.1f, 0.16f, 0.36f},
        {0, eaves + rise + 0.1f, 0});
  for (float x : {-10.1f, 9.9f})
    AddPrism(b, 2, {{-8.1f, eaves}, {8.1f, eaves}, {0.0f, eaves + rise - 0.06f}}, 0.0f, 0.2f,
             glm::translate(glm::mat4(1.0f), {x, 0, 0}) *
                 glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {0, 1, 0}));
  AddBlock(b, 3, {4.6f, 4.2f, 3.6f}, {5.5f, 6.9f, 4.4f});
  AddBlock(b, 1, {4.5f, 6.9f, 3.5f}, {5.6f, 7.05f, 4.5f});
  b.Palette({Surfaced(Colour("RoofTiles", 0.66f, 0.31f, 0.24f), "surface_roof_tiles"),
             Colour("RoofEdge", 0.55f, 0.25f, 0.2f), Plaster(),
             Surfaced(Colour("Chimney", 0.62f, 0.4f, 0.34f), "surface_brick")});
  return FinishProp(b);
}

// A frame for an opening `width` wide and `height` high in a wall, its origin
// on the floor at the opening's centre: a jamb each side and a lintel `t`
// thick and `depth` deep, and an architrave round it on both faces.
// Palette: 0 frame.
void DoorFrame(ModelBuilder& b, float width, float height, float t, float depth) {
  const float half = width / 2;
  AddBlock(b, 0, {-half - t, 0, -depth / 2}, {-half, height, depth / 2});
  AddBlock(b, 0, {half, 0, -depth / 2}, {half + t, height, depth / 2});
  AddBlock(b, 0, {-half - t, height, -depth / 2}, {half + t, height + t, depth / 2});
  for (float face : {-1.0f, 1.0f}) {
    const float z0 = face * depth / 2, z1 = face * (depth / 2 + 0.02f);
    const float zl = std::min(z0, z1), zh = std::max(z0, z1);
    AddBlock(b, 0, {-half - t - 0.07f, 0, zl}, {-half - t, height + t, zh});
    AddBlock(b, 0, {half + t, 0, zl}, {half + t + 0.07f, height + t, zh});
    AddBlock(b, 0, {-half - t - 0.07f, height + t, zl}, {half + t + 0.07f, height + t + 0.07f, zh});
  }
}

// An interior doorway's frame (1.5 m wide, 2.1 m high). Palette: 0 frame.
Model InsideFrame() {
  ModelBuilder b("doors/inside-frame", ModelRig::Rig_Static);
  DoorFrame(b, 1.5f, 2.1f, 0.1f, 0.22f);
  b.Palette({DoorWood()});
  return FinishProp(b);
}

// The front doorway's frame (2 m wide, 2.2 m high), a doorstep and a small
// porch roof on its back side (outside the house). Palette: 0 frame, 1 step, 2 porch.
Model FrontFrame() {
  ModelBuilder b("doors/front-frame", ModelRig::Rig_Static);
  DoorFrame(b, 2.0f, 2.2f, 0.1f, 0.24f);
  AddBlock(b, 1, {-1.2f, 0, 0.14f}, {1.2f, 0.03f, 0.7f});
  b.Add(0, 2, MeshShape::MeshShape_Box, {2.8f, 0.08f, 1.0f}, {0, 2.62f, 0.55f}, {-8, 0, 0});
  for (float x : {-1.3f, 1.3f})
    b.Add(0, 0, MeshShape::MeshShape_Box, {0.06f, 0.06f, 0.75f}, {x, 2.45f, 0.45f}, {-35, 0, 0});
  b.Palette({Trim(), Colour("Doorstep", 0.62f, 0.6f, 0.58f), Colour("Porch", 0.35f, 0.3f, 0.3f)});
  return FinishProp(b);
}

// A door leaf `w` wide, `h` high and `d` thick, its origin the leaf's
// centre: raised panels on both faces and a handle on both faces `handle`
// metres from the centre along x (towards the leaf's free edge).
// Palette: 0 leaf and its panels, 1 handle, 2 glass (front doors only).
void Leaf(ModelBuilder& b, float w, float h, float d, float handle, bool glazed) {
  AddBlock(b, 0, {-w / 2, -h / 2, -d / 2}, {w / 2, h / 2, d / 2});
  const float inset = 0.1f, split = glazed ? 0.25f : 0.0f;
  for (float face : {-1.0f, 1.0f}) {
    const float z0 = face * d / 2, z1 = face * (d / 2 + 0.012f);
    const float zl = std::min(z0, z1), zh = std::max(z0, z1);
    AddBlock(b, 0, {-w / 2 + inset, -h / 2 + inset, zl}, {w / 2 - inset, split - 0.05f, zh});
    if (glazed)
      AddBlock(b, 2, {-w / 2 + inset, split + 0.05f, zl}, {w / 2 - inset, h / 2 - inset, zh});
    else
      AddBlock(b, 0, {-w / 2 + inset, 0.05f, zl}, {w / 2 - inset, h / 2 - inset, zh});
    const float reach = face * (d / 2 + 0.06f);
    AddBlock(b, 1, {handle - 0.02f, -0.06f, std::min(face * d / 2, reach)},
             {handle + 0.02f, 0.06f, std::max(face * d / 2, reach)});
    const float lever = handle > 0 ? handle - 0.12f : handle;
    AddBlock(b, 1, {lever, 0.02f, std::min(reach, reach - face * 0.02f)},
             {lever + 0.12f, 0.05f, std::max(reach, reach - face * 0.02f)});
  }
}

Model InsideLeaf(const char* name, float handle) {
  ModelBuilder b(name, ModelRig::Rig_Static);
  Leaf(b, 0.7f, 2.0f, 0.05f, handle, false);
  b.Palette({Colour("Leaf", 0.62f, 0.44f, 0.27f), Brass()});
  return FinishProp(b);
}

// The front door's leaves: glazed at the top, the right one with a knocker.
Model FrontLeaf(const char* name, float handle, bool knocker) {
  ModelBuilder b(name, ModelRig::Rig_Static);
  Leaf(b, 0.96f, 2.1f, 0.06f, handle, true);
  if (knocker) {
    b.Add(0, 1, MeshShape::MeshShape_Sphere, glm::vec3(0.08f), {handle, 0.1f, 0.05f}, {}, 6);
    AddBlock(b, 1, {-0.2f, -0.3f, 0.03f}, {0.2f, -0.26f, 0.04f});  // the letterbox
  }
  b.Palette({Colour("FrontDoor", 0.2f, 0.32f, 0.5f), Brass(), Glass()});
  return FinishProp(b);
}

// One of the shop's sliding glass panels, 1 m wide, 2.2 m high and 5 cm
// thick, its origin the panel's centre: an aluminium frame round see-through
// glass with a band across at hand height.
// Palette: 0 frame, 1 glass.
Model ShopPanel() {
  ModelBuilder b("doors/shop-panel", ModelRig::Rig_Static);
  const float w = 0.5f, h = 1.1f, d = 0.025f, t = 0.06f;
  AddBlock(b, 0, {-w, -h, -d}, {-w + t, h, d});
  AddBlock(b, 0, {w - t, -h, -d}, {w, h, d});
  AddBlock(b, 0, {-w + t, h - t, -d}, {w - t, h, d});
  AddBlock(b, 0, {-w + t, -h, -d}, {w - t, -h + 0.12f, d});
  AddBlock(b, 1, {-w + t, -h + 0.12f, -0.008f}, {w - t, h - t, 0.008f});
  AddBlock(b, 0, {-w + t, -0.05f, -d}, {w - t, 0.0f, d});  // a safety band across
  b.Palette({Colour("Aluminium", 0.75f, 0.77f, 0.8f), Colour("ShopGlass", 0.7f, 0.85f, 0.95f, 0.45f)});
  return FinishProp(b);
}

}  // namespace

void BuildHouseModels(std::vector<Model>& into) {
  into.push_back(Wall());
  into.push_back(Window());
  into.push_back(Roof());
  into.push_back(InsideFrame());
  into.push_back(FrontFrame());
  into.push_back(InsideLeaf("doors/inside-leaf-left", 0.28f));
  into.push_back(InsideLeaf("doors/inside-leaf-right", -0.28f));
  into.push_back(FrontLeaf("doors/front-leaf-left", 0.4f, false));
  into.push_back(FrontLeaf("doors/front-leaf-right", -0.4f, true));
  into.push_back(ShopPanel());
}

}  // namespace hearth
