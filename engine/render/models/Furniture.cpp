// The house's furniture, each piece built to the size of the box it stands in
// for in the house (content/scenes/gameplay/house.yaml) and facing the room:
// its origin is the centre of that box, so a piece replaces the box's drawing
// and keeps its collider. Pieces are laid out facing +z, standing on the
// ground, and turned into place when finished (Props.h).
#include <array>
#include <vector>

#include "engine/render/models/Models.h"
#include "engine/render/models/Props.h"

namespace hearth {

namespace {

Material Wood() { return Colour("Wood", 0.66f, 0.46f, 0.28f); }
Material DarkWood() { return Colour("DarkWood", 0.45f, 0.3f, 0.18f); }
Material White() { return Colour("White", 0.94f, 0.94f, 0.92f); }
Material Steel() { return Colour("Steel", 0.72f, 0.74f, 0.77f); }
Material Black() { return Colour("Black", 0.12f, 0.12f, 0.14f); }

// Four square legs `t` thick under a top of width `w` and depth `d`, `h` high, inset by `in`.
void Legs(ModelBuilder& b, int material, float w, float d, float h, float t, float in) {
  for (float x : {-w / 2 + in, w / 2 - in - t})
    for (float z : {-d / 2 + in, d / 2 - in - t}) AddBlock(b, material, {x, 0, z}, {x + t, h, z + t});
}

// Beds: a wooden frame with a headboard at +z, the mattress, a blanket and
// pillows. The mattress's top is 0.605 m up, where a sleeper lies.
// Palette: 0 frame, 1 sheet, 2 blanket, 3 pillow.
Model Bed(const char* name, float w, int pillows) {
  ModelBuilder b(name, ModelRig::Rig_Static);
  const float d = 2.1f;
  Legs(b, 0, w, d, 0.14f, 0.08f, 0.0f);
  AddBlock(b, 0, {-w / 2, 0.12f, -d / 2}, {w / 2, 0.45f, d / 2});
  AddBlock(b, 0, {-w / 2, 0, d / 2 - 0.07f}, {w / 2, 0.95f, d / 2 + 0.02f});
  AddBlock(b, 0, {-w / 2, 0, -d / 2 - 0.02f}, {w / 2, 0.6f, -d / 2 + 0.05f});
  AddBlock(b, 1, {-w / 2 + 0.03f, 0.44f, -1.0f}, {w / 2 - 0.03f, 0.605f, 1.0f});
  AddBlock(b, 2, {-w / 2 + 0.01f, 0.5f, -0.97f}, {w / 2 - 0.01f, 0.63f, 0.35f});
  AddBlock(b, 2, {-w / 2 + 0.01f, 0.55f, 0.3f}, {w / 2 - 0.01f, 0.62f, 0.45f});
  const float pw = (w - 0.2f) / static_cast<float>(pillows);
  for (int i = 0; i < pillows; ++i) {
    const float x = -w / 2 + 0.1f + pw * (static_cast<float>(i) + 0.5f);
    b.Add(0, 3, MeshShape::MeshShape_Box, {pw - 0.06f, 0.12f, 0.34f}, {x, 0.66f, 0.78f},
          {-12, 0, 0});
  }
  b.Palette({Wood(), White(), Colour("Blanket", 0.36f, 0.55f, 0.82f), Colour("Pillow", 0.99f, 0.99f, 1.0f)});
  return FinishProp(b, 0.225f);
}

// The duvet over sleepers in bed (the family asleep, level 0): a puffed
// cover over each sleeper's lane (`lanes`: their x from the duvet's origin)
// from the mattress's foot to the shoulders, on one cover `w` wide that
// drapes over the sides and the footboard, with the sheet turned back along
// its top edge. It lies on a bed of Bed()'s heights: its origin stands where
// the sleeper lies (the bed's centre, 0.225 m up), so a sleeper lying there
// on the mattress is wholly under it but for the head on the pillow.
// Palette: 0 cover, 1 sheet.
Model Duvet(const char* name, float w, std::vector<float> lanes) {
  ModelBuilder b(name, ModelRig::Rig_Static);
  const float foot = -1.06f, fold = 0.35f, top = 0.45f;
  // Each lane's cross-section: 1.04 m across, 0.9 m up over the sleeper
  // (a hand at the side reaches 0.86 m), down to 0.68 m at its edges.
  for (float x : lanes) {
    auto lane = [x](float lift) {
      return std::vector<glm::vec2>{{x - 0.52f, 0.42f},        {x + 0.52f, 0.42f},
                                    {x + 0.52f, 0.68f + lift}, {x + 0.44f, 0.82f + lift},
                                    {x + 0.3f, 0.9f + lift},   {x - 0.3f, 0.9f + lift},
                                    {x - 0.44f, 0.82f + lift}, {x - 0.52f, 0.68f + lift}};
    };
    AddPrism(b, 0, lane(0.0f), foot, fold);
    AddPrism(b, 1, lane(0.015f), fold, top);
  }
  AddBlock(b, 0, {-w / 2 - 0.02f, 0.42f, foot}, {w / 2 + 0.02f, 0.68f, fold});
  AddBlock(b, 1, {-w / 2 - 0.01f, 0.42f, fold}, {w / 2 + 0.01f, 0.695f, top});
  AddBlock(b, 0, {-w / 2 - 0.02f, 0.5f, foot - 0.04f}, {w / 2 + 0.02f, 0.68f, foot});
  b.Palette({Colour("Blanket", 0.36f, 0.55f, 0.82f), White()});
  return FinishProp(b, 0.225f);
}

// A wardrobe 2 m wide, 1 m deep and 2 m high with two doors, turned to face +x.
// Palette: 0 body, 1 doors, 2 knobs.
Model Wardrobe() {
  ModelBuilder b("house/wardrobe", ModelRig::Rig_Static);
  AddBlock(b, 0, {-1.0f, 0.06f, -0.5f}, {1.0f, 1.94f, 0.48f});
  AddBlock(b, 0, {-1.0f, 1.92f, -0.5f}, {1.0f, 2.0f, 0.5f});
  AddBlock(b, 0, {-0.95f, 0.0f, -0.45f}, {0.95f, 0.08f, 0.45f});
  for (float x : {-0.5f, 0.5f}) {
    AddBlock(b, 1, {x - 0.47f, 0.14f, 0.47f}, {x + 0.47f, 1.86f, 0.5f});
    b.Add(0, 2, MeshShape::MeshShape_Sphere, glm::vec3(0.05f), {x < 0 ? -0.07f : 0.07f, 1.0f, 0.52f},
          {}, 6);
  }
  b.Palette({DarkWood(), Wood(), Steel()});
  return FinishProp(b, 1.0f, 90.0f);
}

// The bedside lamp, 0.5 m across and 0.7 m high: a foot, a stem and a shade.
// Palette: 0 foot, 1 shade.
Model BedsideLamp() {
  ModelBuilder b("house/lamp", ModelRig::Rig_Static);
  b.Add(0, 0, MeshShape::MeshShape_Cylinder, {0.28f, 0.06f, 0.28f}, {0, 0.03f, 0}, {}, 10);
  b.Add(0, 0, MeshShape::MeshShape_Cylinder, {0.05f, 0.36f, 0.05f}, {0, 0.24f, 0}, {}, 6);
  b.Add(0, 1, MeshShape::MeshShape_Cylinder, {0.5f, 0.3f, 0.5f}, {0, 0.55f, 0}, {}, 10);
  b.Palette({DarkWood(), Colour("Shade", 0.98f, 0.9f, 0.6f)});
  return FinishProp(b, 0.35f);
}

// The bath, 2.6 m long (along x), 1.2 m wide and 0.6 m high, full of water, the taps at -x.
// Palette: 0 porcelain, 1 water, 2 taps.
Model Bathtub() {
  ModelBuilder b("house/bathtub", ModelRig::Rig_Static);
  const float w = 2.6f, d = 1.2f, h = 0.6f, rim = 0.1f;
  AddBlock(b, 0, {-w / 2 + 0.05f, 0, -d / 2 + 0.05f}, {w / 2 - 0.05f, 0.45f, d / 2 - 0.05f});
  AddBlock(b, 0, {-w / 2, 0.4f, -d / 2}, {w / 2, h, -d / 2 + rim});
  AddBlock(b, 0, {-w / 2, 0.4f, d / 2 - rim}, {w / 2, h, d / 2});
  AddBlock(b, 0, {-w / 2, 0.4f, -d / 2}, {-w / 2 + rim, h, d / 2});
  AddBlock(b, 0, {w / 2 - rim, 0.4f, -d / 2}, {w / 2, h, d / 2});
  AddBlock(b, 1, {-w / 2 + 0.06f, 0.4f, -d / 2 + 0.06f}, {w / 2 - 0.06f, 0.5f, d / 2 - 0.06f});
  b.Limb(0, 2, {-w / 2 + 0.05f, h, 0}, {-w / 2 + 0.05f, h + 0.18f, 0}, 0.05f, 6);
  b.Limb(0, 2, {-w / 2 + 0.05f, h + 0.18f, 0}, {-w / 2 + 0.22f, h + 0.18f, 0}, 0.05f, 6);
  b.Palette({White(), Colour("Water", 0.55f, 0.78f, 0.92f), Steel()});
  return FinishProp(b, 0.3f);
}

// A wash basin on a cupboard, 0.8 m from the wall, 0.6 m wide and 0.9 m high,
// facing -x, with a mirror above. Palette: 0 cupboard, 1 basin, 2 tap, 3 mirror.
Model WashBasin() {
  ModelBuilder b("house/sink", ModelRig::Rig_Static);
  AddBlock(b, 0, {-0.3f, 0.08f, -0.4f}, {0.3f, 0.78f, 0.36f});
  AddBlock(b, 0, {-0.27f, 0.0f, -0.37f}, {0.27f, 0.1f, 0.33f});
  AddBlock(b, 1, {-0.3f, 0.76f, -0.4f}, {0.3f, 0.9f, 0.4f});
  AddBlock(b, 0, {-0.2f, 0.86f, -0.2f}, {0.2f, 0.91f, 0.24f});  // the bowl, sunk in the top
  b.Limb(0, 2, {0, 0.9f, -0.32f}, {0, 1.05f, -0.32f}, 0.04f, 6);
  b.Limb(0, 2, {0, 1.05f, -0.32f}, {0, 1.05f, -0.18f}, 0.04f, 6);
  AddBlock(b, 3, {-0.25f, 1.2f, -0.42f}, {0.25f, 1.8f, -0.39f});
  b.Palette({Colour("Cupboard", 0.85f, 0.88f, 0.9f), White(), Steel(), Colour("Mirror", 0.75f, 0.85f, 0.9f)});
  return FinishProp(b, 0.45f, -90.0f);
}

// The children's desk, 1.6 m by 0.8 m and 0.8 m high, a drawer block at the right.
// Palette: 0 top and legs, 1 drawers, 2 handles.
Model Desk() {
  ModelBuilder b("house/desk", ModelRig::Rig_Static);
  AddBlock(b, 0, {-0.8f, 0.75f, -0.4f}, {0.8f, 0.8f, 0.4f});
  for (float x : {-0.75f, 0.25f})
    for (float z : {-0.35f, 0.3f}) AddBlock(b, 0, {x, 0, z}, {x + 0.05f, 0.76f, z + 0.05f});
  AddBlock(b, 1, {0.3f, 0, -0.38f}, {0.78f, 0.76f, 0.38f});
  for (float y : {0.2f, 0.45f, 0.66f})
    AddBlock(b, 2, {0.46f, y - 0.02f, 0.38f}, {0.62f, y + 0.02f, 0.41f});
  b.Palette({Wood(), Colour("Drawers", 0.95f, 0.85f, 0.45f), DarkWood()});
  return FinishProp(b, 0.4f);
}

// A red toy box, 0.8 m square and 0.6 m high, its lid ajar and a ball inside.
// Palette: 0 box, 1 lid, 2 ball.
Model ToyBox() {
  ModelBuilder b("house/toybox", ModelRig::Rig_Static);
  AddBlock(b, 0, {-0.4f, 0, -0.4f}, {0.4f, 0.52f, 0.4f});
  b.Add(0, 1, MeshShape::MeshShape_Box, {0.84f, 0.08f, 0.84f}, {0, 0.6f, -0.02f}, {-8, 0, 0});
  b.Add(0, 2, MeshShape::MeshShape_Sphere, glm::vec3(0.22f), {0.18f, 0.62f, 0.18f}, {}, 8);
  b.Palette({Colour("ToyBox", 0.85f, 0.3f, 0.3f), Colour("ToyLid", 0.98f, 0.8f, 0.25f),
             Colour("ToyBall", 0.3f, 0.6f, 0.95f)});
  return FinishProp(b, 0.3f);
}

// Kitchen units: a run of cupboards, 0.6 m deep, each `width` wide, from x0 on.
// Palette of the kitchen models: 0 units, 1 worktop, 2 doors, 3 handles and
// steel, 4 black (hobs, oven glass), 5 plinth.
constexpr int kUnit = 0, kTop = 1, kDoor = 2, kSteel = 3, kBlack = 4, kPlinth = 5;
constexpr float kTopHeight = 0.9f;

void Cupboard(ModelBuilder& b, float x0, float width, float depth) {
  const float front = depth / 2;
  AddBlock(b, kPlinth, {x0 + 0.02f, 0, -front}, {x0 + width - 0.02f, 0.1f, front - 0.05f});
  AddBlock(b, kUnit, {x0, 0.1f, -front}, {x0 + width, kTopHeight - 0.04f, front - 0.02f});
  AddBlock(b, kTop, {x0, kTopHeight - 0.04f, -front}, {x0 + width, kTopHeight, front + 0.02f});
  AddBlock(b, kDoor, {x0 + 0.02f, 0.13f, front - 0.02f}, {x0 + width - 0.02f, kTopHeight - 0.07f, front});
  AddBlock(b, kSteel, {x0 + width / 2 - 0.1f, kTopHeight - 0.16f, front},
           {x0 + width / 2 + 0.1f, kTopHeight - 0.13f, front + 0.03f});
}

// A cooker: an oven under four rings.
void Cooker(ModelBuilder& b, float x0, float width, float depth) {
  const float front = depth / 2;
  AddBlock(b, kPlinth, {x0 + 0.02f, 0, -front}, {x0 + width - 0.02f, 0.1f, front - 0.05f});
  AddBlock(b, kSteel, {x0, 0.1f, -front}, {x0 + width, kTopHeight, front - 0.02f});
  AddBlock(b, kBlack, {x0 + 0.05f, 0.18f, front - 0.02f}, {x0 + width - 0.05f, 0.7f, front});
  AddBlock(b, kSteel, {x0 + 0.1f, 0.74f, front}, {x0 + width - 0.1f, 0.77f, front + 0.04f});
  for (float dx : {0.3f, 0.7f})
    for (float dz : {-0.3f, 0.15f})
      b.Add(0, kBlack, MeshShape::MeshShape_Cylinder, {0.2f * width, 0.02f, 0.2f * width},
            {x0 + dx * width, kTopHeight + 0.01f, dz * depth}, {}, 10);
}

// A sink unit: a cupboard with a steel basin sunk in its top and a tap.
void SinkUnit(ModelBuilder& b, float x0, float width, float depth) {
  Cupboard(b, x0, width, depth);
  AddBlock(b, kSteel, {x0 + 0.1f, kTopHeight - 0.005f, -depth / 2 + 0.12f},
           {x0 + width - 0.1f, kTopHeight + 0.005f, depth / 2 - 0.08f});
  const float x = x0 + width / 2, z = -depth / 2 + 0.07f;
  b.Limb(0, kSteel, {x, kTopHeight, z}, {x, kTopHeight + 0.3f, z}, 0.04f, 6);
  b.Limb(0, kSteel, {x, kTopHeight + 0.3f, z}, {x, kTopHeight + 0.26f, z + 0.2f}, 0.04f, 6);
}

std::vector<Material> KitchenPalette() {
  return {White(), Colour("Worktop", 0.55f, 0.42f, 0.32f), Colour("KitchenDoor", 0.55f, 0.75f, 0.68f),
          Steel(), Black(), Colour("Plinth", 0.3f, 0.3f, 0.32f)};
}

// The unit models: 0.6 m wide and deep, 0.9 m high.
using UnitBuilder = void (*)(ModelBuilder&, float, float, float);
Model KitchenUnit(const char* name, UnitBuilder unit) {
  ModelBuilder b(name, ModelRig::Rig_Static);
  unit(b, -0.3f, 0.6f, 0.6f);
  b.Palette(KitchenPalette());
  return FinishProp(b, kTopHeight / 2);
}

// The kitchen counter: 7 m of units along the west wall (1.2 m deep, facing
// +x), the cooker and the sink among its cupboards, a row of wall cupboards above.
Model KitchenCounter() {
  ModelBuilder b("house/kitchen-counter", ModelRig::Rig_Static);
  const float length = 7.0f, depth = 1.2f, width = 0.7f;
  const std::array<UnitBuilder, 10> run = {&Cupboard, &Cupboard, &SinkUnit, &Cupboard, &Cupboard,
                                           &Cupboard, &Cooker,   &Cupboard, &Cupboard, &Cupboard};
  for (size_t i = 0; i < run.size(); ++i)
    run[i](b, -length / 2 + width * static_cast<float>(i), width, depth);
  // Wall cupboards over the cooker's neighbours and a hood over the cooker.
  const float back = -depth / 2;
  for (size_t i : {0u, 1u, 4u, 5u, 7u, 8u, 9u}) {
    const float x0 = -length / 2 + width * static_cast<float>(i);
    AddBlock(b, kUnit, {x0, 1.5f, back}, {x0 + width, 2.2f, back + 0.35f});
    AddBlock(b, kDoor, {x0 + 0.02f, 1.52f, back + 0.35f}, {x0 + width - 0.02f, 2.18f, back + 0.37f});
  }
  const float hood = -length / 2 + width * 6;
  AddBlock(b, kSteel, {hood, 1.6f, back}, {hood + width, 1.75f, back + 0.5f});
  AddBlock(b, kSteel, {hood + 0.2f, 1.75f, back}, {hood + width - 0.2f, 2.2f, back + 0.25f});
  b.Palette(KitchenPalette());
  return FinishProp(b, kTopHeight / 2, 90.0f);
}

// The fridge, 1 m wide, 1.2 m deep and 2 m high, facing +x: a freezer over
// the fridge, each with a long handle. Palette: 0 body, 1 seam, 2 handles.
Model Fridge() {
  ModelBuilder b("house/fridge", ModelRig::Rig_Static);
  AddBlock(b, 0, {-0.5f, 0.04f, -0.6f}, {0.5f, 1.98f, 0.55f});
  AddBlock(b, 1, {-0.45f, 0, -0.55f}, {0.45f, 0.06f, 0.5f});
  AddBlock(b, 0, {-0.49f, 0.06f, 0.55f}, {0.49f, 1.3f, 0.6f});
  AddBlock(b, 0, {-0.49f, 1.34f, 0.55f}, {0.49f, 1.96f, 0.6f});
  AddBlock(b, 1, {-0.48f, 1.3f, 0.55f}, {0.48f, 1.34f, 0.58f});
  AddBlock(b, 2, {0.36f, 0.7f, 0.6f}, {0.4f, 1.2f, 0.64f});
  AddBlock(b, 2, {0.36f, 1.4f, 0.6f}, {0.4f, 1.7f, 0.64f});
  b.Palette({White(), Colour("Seam", 0.5f, 0.52f, 0.55f), Steel()});
  return FinishProp(b, 1.0f, 90.0f);
}

// Tables: a top 5 cm thick on four legs. Palette: 0 top, 1 legs, 2 what stands on it.
Model Table(const char* name, float w, float h, float d, bool shelf) {
  ModelBuilder b(name, ModelRig::Rig_Static);
  AddBlock(b, 0, {-w / 2, h - 0.05f, -d / 2}, {w / 2, h, d / 2});
  Legs(b, 1, w, d, h - 0.04f, 0.07f, 0.06f);
  if (shelf) AddBlock(b, 0, {-w / 2 + 0.08f, 0.12f, -d / 2 + 0.08f}, {w / 2 - 0.08f, 0.15f, d / 2 - 0.08f});
  // A bowl of fruit, or a pile of magazines.
  if (!shelf) {
    b.Add(0, 2, MeshShape::MeshShape_Cylinder, {0.32f, 0.08f, 0.32f}, {0, h + 0.04f, 0}, {}, 10);
    for (float x : {-0.06f, 0.06f})
      b.Add(0, 3, MeshShape::MeshShape_Sphere, glm::vec3(0.09f), {x, h + 0.1f, 0.02f}, {}, 6);
  } else {
    AddBlock(b, 2, {-0.3f, h, -0.1f}, {0.0f, h + 0.03f, 0.12f});
  }
  b.Palette({Wood(), DarkWood(), Colour("Bowl", 0.95f, 0.95f, 0.9f), Colour("Fruit", 0.95f, 0.55f, 0.15f)});
  return FinishProp(b, h / 2);
}

// A kitchen chair, 0.45 m wide, its seat 0.45 m up, its back at -z (it faces +z).
// Palette: 0 wood, 1 seat cushion.
Model Chair() {
  ModelBuilder b("house/chair", ModelRig::Rig_Static);
  AddBlock(b, 0, {-0.22f, 0.41f, -0.22f}, {0.22f, 0.45f, 0.22f});
  AddBlock(b, 1, {-0.2f, 0.45f, -0.18f}, {0.2f, 0.49f, 0.2f});
  Legs(b, 0, 0.44f, 0.44f, 0.42f, 0.04f, 0.01f);
  for (float x : {-0.2f, 0.16f}) AddBlock(b, 0, {x, 0.45f, -0.22f}, {x + 0.04f, 0.92f, -0.18f});
  AddBlock(b, 0, {-0.22f, 0.72f, -0.22f}, {0.22f, 0.9f, -0.19f});
  b.Palette({Wood(), Colour("ChairCushion", 0.85f, 0.35f, 0.3f)});
  return FinishProp(b);
}

// The sofa, 3.6 m wide, 1 m deep and 0.8 m high, facing -z: three seat
// cushions, three back cushions and two arms. Palette: 0 fabric, 1 cushions, 2 feet.
Model Sofa() {
  ModelBuilder b("house/sofa", ModelRig::Rig_Static);
  const float w = 3.6f, d = 1.0f;
  Legs(b, 2, w - 0.1f, d - 0.1f, 0.08f, 0.06f, 0.0f);
  AddBlock(b, 0, {-w / 2 + 0.2f, 0.06f, -d / 2}, {w / 2 - 0.2f, 0.3f, d / 2});
  AddBlock(b, 0, {-w / 2 + 0.2f, 0.3f, -d / 2}, {w / 2 - 0.2f, 0.8f, -d / 2 + 0.22f});
  for (float x : {-w / 2, w / 2 - 0.2f}) AddBlock(b, 0, {x, 0.06f, -d / 2}, {x + 0.2f, 0.62f, d / 2});
  const float cw = (w - 0.4f) / 3;
  for (int i = 0; i < 3; ++i) {
    const float x0 = -w / 2 + 0.2f + cw * static_cast<float>(i);
    AddBlock(b, 1, {x0 + 0.02f, 0.3f, -d / 2 + 0.22f}, {x0 + cw - 0.02f, 0.45f, d / 2 - 0.02f});
    b.Add(0, 1, MeshShape::MeshShape_Box, {cw - 0.06f, 0.42f, 0.16f},
          {x0 + cw / 2, 0.62f, -d / 2 + 0.3f}, {-10, 0, 0});
  }
  b.Palette({Colour("Sofa", 0.33f, 0.5f, 0.62f), Colour("SofaCushion", 0.42f, 0.6f, 0.72f), DarkWood()});
  return FinishProp(b, 0.4f, 180.0f);
}

// The television, its screen 1.6 m wide and 0.9 m high, facing -x, on a stand
// on a low cabinet that reaches down to the floor 1.1 m below its centre.
// Palette: 0 frame, 1 screen, 2 cabinet.
Model Television() {
  ModelBuilder b("house/tv", ModelRig::Rig_Static);
  const float bottom = 0.65f;  // the screen's lower edge above the floor
  AddBlock(b, 0, {-0.8f, bottom, -0.05f}, {0.8f, bottom + 0.9f, 0.05f});
  AddBlock(b, 1, {-0.75f, bottom + 0.05f, 0.05f}, {0.75f, bottom + 0.85f, 0.07f});
  AddBlock(b, 0, {-0.06f, 0.45f, -0.04f}, {0.06f, bottom + 0.1f, 0.04f});
  AddBlock(b, 0, {-0.25f, 0.45f, -0.12f}, {0.25f, 0.48f, 0.12f});
  AddBlock(b, 2, {-0.8f, 0.05f, -0.2f}, {0.8f, 0.45f, 0.2f});
  AddBlock(b, 0, {-0.75f, 0, -0.15f}, {0.75f, 0.06f, 0.15f});
  b.Palette({Black(), Colour("Screen", 0.2f, 0.28f, 0.4f), Wood()});
  return FinishProp(b, 1.1f, -90.0f);
}

// The bookcase, 1.6 m wide, 0.6 m deep and 2 m high, facing +x: four shelves of books.
// Palette: 0 case, 1..4 book colours.
Model Bookcase() {
  ModelBuilder b("house/bookcase", ModelRig::Rig_Static);
  const float w = 1.6f, d = 0.6f, h = 2.0f, t = 0.04f;
  AddBlock(b, 0, {-w / 2, 0, -d / 2}, {w / 2, h, -d / 2 + t});
  for (float x : {-w / 2, w / 2 - t}) AddBlock(b, 0, {x, 0, -d / 2}, {x + t, h, d / 2});
  uint32_t seed = 7;
  for (int shelf = 0; shelf <= 4; ++shelf) {
    const float y = static_cast<float>(shelf) * (h - t) / 4;
    AddBlock(b, 0, {-w / 2 + t, y, -d / 2 + t}, {w / 2 - t, y + t, d / 2});
    if (shelf < 4)
      AddRow(b, seed, {-w / 2 + t + 0.02f, w / 2 - t - 0.12f, y + t, -d / 2 + t + 0.04f,
                       d / 2 - 0.08f, {0.04f, 0.05f}, {0.22f, 0.14f}, 0.005f, 0.1f});
  }
  b.Palette({Wood(), Colour("BookRed", 0.8f, 0.3f, 0.28f), Colour("BookBlue", 0.3f, 0.45f, 0.75f),
             Colour("BookGreen", 0.35f, 0.62f, 0.4f), Colour("BookYellow", 0.95f, 0.8f, 0.35f)});
  return FinishProp(b, h / 2, 90.0f);
}

// A pot plant, 0.5 m across and about 1 m high, its origin on the floor.
// Palette: 0 pot, 1 leaves, 2 soil.
Model PotPlant() {
  ModelBuilder b("house/plant", ModelRig::Rig_Static);
  b.Add(0, 0, MeshShape::MeshShape_Cylinder, {0.36f, 0.36f, 0.36f}, {0, 0.18f, 0}, {}, 8);
  b.Add(0, 2, MeshShape::MeshShape_Cylinder, {0.32f, 0.04f, 0.32f}, {0, 0.36f, 0}, {}, 8);
  b.Limb(0, 1, {0, 0.3f, 0}, {0, 0.6f, 0}, 0.04f, 5);
  const glm::vec3 leaves[] = {{0, 0.85f, 0}, {0.14f, 0.68f, 0.05f}, {-0.12f, 0.72f, -0.08f},
                              {0.02f, 0.66f, 0.16f}};
  for (const glm::vec3& at : leaves)
    b.Add(0, 1, MeshShape::MeshShape_Sphere, glm::vec3(at.y > 0.8f ? 0.36f : 0.28f), at, {}, 6);
  b.Palette({Colour("Pot", 0.8f, 0.45f, 0.3f), Colour("Leaves", 0.3f, 0.62f, 0.3f),
             Colour("Soil", 0.3f, 0.22f, 0.15f)});
  return FinishProp(b);
}

// The toilet, 0.4 m wide and 0.7 m deep, its cistern at -z, standing on its origin.
// Palette: 0 porcelain, 1 seat.
Model Toilet() {
  ModelBuilder b("house/toilet", ModelRig::Rig_Static);
  b.Add(0, 0, MeshShape::MeshShape_Cylinder, {0.26f, 0.3f, 0.34f}, {0, 0.15f, 0.05f}, {}, 10);
  b.Add(0, 0, MeshShape::MeshShape_Cylinder, {0.38f, 0.12f, 0.48f}, {0, 0.34f, 0.08f}, {}, 12);
  b.Add(0, 1, MeshShape::MeshShape_Cylinder, {0.4f, 0.03f, 0.5f}, {0, 0.415f, 0.08f}, {}, 12);
  AddBlock(b, 0, {-0.2f, 0.3f, -0.35f}, {0.2f, 0.75f, -0.15f});
  AddBlock(b, 1, {-0.21f, 0.75f, -0.36f}, {0.21f, 0.78f, -0.14f});
  b.Palette({White(), Colour("ToiletSeat", 0.85f, 0.9f, 0.95f)});
  return FinishProp(b);
}

}  // namespace

void BuildFurnitureModels(std::vector<Model>& into) {
  into.push_back(Bed("house/bed", 1.0f, 1));
  into.push_back(Bed("house/double-bed", 1.8f, 2));
  into.push_back(Duvet("house/duvet", 1.0f, {0.0f}));
  into.push_back(Duvet("house/double-duvet", 1.8f, {-0.5f, 0.5f}));
  into.push_back(Wardrobe());
  into.push_back(BedsideLamp());
  into.push_back(Bathtub());
  into.push_back(WashBasin());
  into.push_back(Toilet());
  into.push_back(Desk());
  into.push_back(ToyBox());
  into.push_back(KitchenCounter());
  into.push_back(KitchenUnit("house/stove", &Cooker));
  into.push_back(KitchenUnit("house/kitchen-sink", &SinkUnit));
  into.push_back(Fridge());
  into.push_back(Table("house/dining-table", 2.0f, 0.76f, 1.2f, false));
  into.push_back(Table("house/coffee-table", 1.4f, 0.5f, 0.7f, true));
  into.push_back(Chair());
  into.push_back(Sofa());
  into.push_back(Television());
  into.push_back(Bookcase());
  into.push_back(PotPlant());
}

}  // namespace hearth
