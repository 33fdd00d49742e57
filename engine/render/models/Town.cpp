// The town's props, their origins on the ground under them: trees, street
// lamps, fences, benches and the restaurant's pizza; and the shop's shelves
// and till and the restaurant's table, built to the box they stand in for
// (content/scenes/gameplay/house.yaml, level12.yaml), their origin its centre.
#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

#include "engine/render/models/Models.h"
#include "engine/render/models/Props.h"

namespace hearth {

namespace {

Material Bark() { return Colour("Bark", 0.45f, 0.32f, 0.2f); }
Material Paint(float r, float g, float b) { return Colour("Paint", r, g, b); }

// A round leafy tree about 5 m high, or a pine of stacked tiers.
// Palette: 0 trunk, 1 leaves.
Model LeafyTree() {
  ModelBuilder b("town/tree", ModelRig::Rig_Static);
  b.Add(0, 0, MeshShape::MeshShape_Cylinder, {0.35f, 2.4f, 0.35f}, {0, 1.2f, 0}, {}, 7);
  b.Limb(0, 0, {0, 1.9f, 0}, {0.6f, 2.7f, 0.1f}, 0.16f, 5);
  const glm::vec4 crowns[] = {{0, 3.5f, 0, 2.6f}, {0.8f, 3.0f, 0.3f, 1.7f}, {-0.7f, 3.1f, -0.4f, 1.8f},
                              {0.1f, 4.3f, -0.2f, 1.6f}};
  for (const glm::vec4& c : crowns)
    b.Add(0, 1, MeshShape::MeshShape_Sphere, glm::vec3(c.w), glm::vec3(c), {}, 7);
  b.Palette({Bark(), Colour("Leaves", 0.36f, 0.62f, 0.3f)});
  return FinishProp(b);
}

Model PineTree() {
  ModelBuilder b("town/pine", ModelRig::Rig_Static);
  b.Add(0, 0, MeshShape::MeshShape_Cylinder, {0.3f, 1.6f, 0.3f}, {0, 0.8f, 0}, {}, 6);
  const float levels[][2] = {{1.6f, 2.6f}, {2.7f, 2.0f}, {3.7f, 1.4f}, {4.5f, 0.8f}};
  for (const auto& l : levels)
    b.Add(0, 1, MeshShape::MeshShape_Cylinder, {l[1], 1.3f, l[1]}, {0, l[0] + 0.2f, 0}, {}, 7)
        .Add(0, 1, MeshShape::MeshShape_Cylinder, {l[1] * 0.55f, 0.5f, l[1] * 0.55f},
             {0, l[0] + 1.0f, 0}, {}, 7);
  b.Palette({Bark(), Colour("Needles", 0.2f, 0.45f, 0.3f)});
  return FinishProp(b);
}

// A street lamp 4.5 m high, its head reaching out over +z.
// Palette: 0 post, 1 light.
Model StreetLamp() {
  ModelBuilder b("town/street-lamp", ModelRig::Rig_Static);
  b.Add(0, 0, MeshShape::MeshShape_Cylinder, {0.3f, 0.3f, 0.3f}, {0, 0.15f, 0}, {}, 8);
  b.Add(0, 0, MeshShape::MeshShape_Cylinder, {0.12f, 4.4f, 0.12f}, {0, 2.3f, 0}, {}, 8);
  b.Limb(0, 0, {0, 4.4f, 0}, {0, 4.5f, 0.7f}, 0.1f, 6);
  AddBlock(b, 0, {-0.2f, 4.42f, 0.6f}, {0.2f, 4.56f, 1.1f});
  AddBlock(b, 1, {-0.16f, 4.36f, 0.64f}, {0.16f, 4.42f, 1.06f});
  b.Palette({Colour("LampPost", 0.2f, 0.25f, 0.28f), Colour("LampLight", 1.0f, 0.95f, 0.7f)});
  return FinishProp(b);
}

// A white picket fence, 4 m along x and 1 m high: posts at both ends, two rails
// and pointed pickets. Palette: 0 paint.
Model Fence() {
  ModelBuilder b("town/fence", ModelRig::Rig_Static);
  for (float x : {-2.0f, 2.0f}) AddBlock(b, 0, {x - 0.06f, 0, -0.06f}, {x + 0.06f, 1.05f, 0.06f});
  for (float y : {0.3f, 0.75f}) AddBlock(b, 0, {-2.0f, y - 0.04f, -0.05f}, {2.0f, y + 0.04f, -0.02f});
  for (float x = -1.8f; x < 1.85f; x += 0.2f) {
    AddBlock(b, 0, {x - 0.04f, 0.05f, -0.02f}, {x + 0.04f, 0.9f, 0.0f});
    b.Add(0, 0, MeshShape::MeshShape_Box, {0.057f, 0.057f, 0.02f}, {x, 0.9f, -0.01f}, {0, 0, 45}, 4);
  }
  b.Palette({Paint(0.96f, 0.96f, 0.94f)});
  return FinishProp(b);
}

// A park bench, 1.8 m long, its seat 0.45 m up, facing +z.
// Palette: 0 slats, 1 iron.
Model Bench() {
  ModelBuilder b("town/bench", ModelRig::Rig_Static);
  for (float x : {-0.75f, 0.75f}) {
    AddBlock(b, 1, {x - 0.04f, 0, -0.25f}, {x + 0.04f, 0.42f, -0.19f});
    AddBlock(b, 1, {x - 0.04f, 0, 0.17f}, {x + 0.04f, 0.42f, 0.23f});
    AddBlock(b, 1, {x - 0.04f, 0.38f, -0.25f}, {x + 0.04f, 0.42f, 0.23f});
    b.Add(0, 1, MeshShape::MeshShape_Box, {0.08f, 0.5f, 0.05f}, {x, 0.65f, -0.25f}, {-12, 0, 0});
  }
  for (float z : {-0.15f, 0.0f, 0.15f}) AddBlock(b, 0, {-0.9f, 0.42f, z - 0.06f}, {0.9f, 0.46f, z + 0.06f});
  for (float y : {0.6f, 0.78f})
    b.Add(0, 0, MeshShape::MeshShape_Box, {1.8f, 0.12f, 0.04f}, {0, y, -0.26f + (y - 0.6f) * -0.2f},
          {-12, 0, 0});
  b.Palette({Colour("Slats", 0.7f, 0.48f, 0.28f), Colour("Iron", 0.18f, 0.2f, 0.22f)});
  return FinishProp(b);
}

// The restaurant's table for four, 1.6 m wide (x), 1.1 m deep and 0.76 m
// high, built to the box it stands in for, its origin that box's centre:
// dark legs, a red-checked cloth hanging 0.3 m down every side, and a place
// laid at each end and two on its -z side (a plate, a glass, knife and fork).
// Palette: 0 legs, 1 cloth, 2 checks, 3 plates, 4 glass, 5 cutlery.
Model CafeTable() {
  ModelBuilder b("town/cafe-table", ModelRig::Rig_Static);
  const float hx = 0.8f, hz = 0.55f, h = 0.76f, drop = 0.3f, check = 0.2f;
  for (float x : {-hx + 0.08f, hx - 0.14f})
    for (float z : {-hz + 0.08f, hz - 0.14f}) AddBlock(b, 0, {x, 0, z}, {x + 0.06f, h - 0.3f, z + 0.06f});
  AddBlock(b, 0, {-hx + 0.04f, h - 0.32f, -hz + 0.04f}, {hx - 0.04f, h - 0.02f, hz - 0.04f});
  AddBlock(b, 1, {-hx, h - 0.02f, -hz}, {hx, h, hz});
  AddBlock(b, 1, {-hx - 0.01f, h - drop, -hz - 0.01f}, {hx + 0.01f, h, -hz});
  AddBlock(b, 1, {-hx - 0.01f, h - drop, hz}, {hx + 0.01f, h, hz + 0.01f});
  AddBlock(b, 1, {-hx - 0.01f, h - drop, -hz}, {-hx, h, hz});
  AddBlock(b, 1, {hx, h - drop, -hz}, {hx + 0.01f, h, hz});
  // The checks on the top, every other square of the cloth's grid.
  int row = 0;
  for (float z = -hz; z < hz - 0.01f; z += check, ++row) {
    int col = 0;
    for (float x = -hx; x < hx - 0.01f; x += check, ++col)
      if ((row + col) % 2 == 0)
        AddBlock(b, 2, {x, h, z}, {x + check, h + 0.002f, std::min(z + check, hz)});
  }
  // The places: the plate's centre and the way its diner faces (to the middle).
  const std::pair<glm::vec2, glm::vec2> places[] = {
      {{-0.58f, 0.0f}, {1, 0}}, {{0.58f, 0.0f}, {-1, 0}},
      {{-0.36f, -0.36f}, {0, 1}}, {{0.36f, -0.36f}, {0, 1}}};
  for (const auto& [at, facing] : places) {
    const glm::vec2 side(facing.y, -facing.x);  // the diner's left
    b.Add(0, 3, MeshShape::MeshShape_Cylinder, {0.26f, 0.015f, 0.26f}, {at.x, h + 0.01f, at.y}, {}, 14);
    b.Add(0, 3, MeshShape::MeshShape_Cylinder, {0.17f, 0.004f, 0.17f}, {at.x, h + 0.019f, at.y}, {}, 12);
    const glm::vec2 glass = at + facing * 0.14f - side * 0.16f;
    b.Add(0, 4, MeshShape::MeshShape_Cylinder, {0.07f, 0.12f, 0.07f}, {glass.x, h + 0.06f, glass.y}, {}, 8);
    for (float s : {-0.17f, 0.17f}) {
      const glm::vec2 c = at + side * s;
      const glm::vec2 half = glm::abs(facing) * 0.09f + glm::abs(side) * 0.008f;
      AddBlock(b, 5, {c.x - half.x, h + 0.002f, c.y - half.y}, {c.x + half.x, h + 0.008f, c.y + half.y});
    }
  }
  b.Palette({Colour("TableLegs", 0.25f, 0.18f, 0.13f), Colour("Tablecloth", 0.97f, 0.96f, 0.93f),
             Colour("TableclothCheck", 0.8f, 0.16f, 0.16f), Colour("Porcelain", 0.98f, 0.98f, 0.97f),
             Colour("Tumbler", 0.75f, 0.88f, 0.95f), Colour("Cutlery", 0.75f, 0.76f, 0.78f)});
  return FinishProp(b, h / 2);
}

// The family pizza on its wooden board, 0.5 m across, its origin under the
// board's middle: the golden crust, tomato and melted cheese, slices of
// salami, black olives and basil leaves, cut in eight.
// Palette: 0 board, 1 crust, 2 cheese, 3 salami, 4 olives, 5 basil.
Model Pizza() {
  ModelBuilder b("town/pizza", ModelRig::Rig_Static);
  b.Add(0, 0, MeshShape::MeshShape_Cylinder, {0.5f, 0.02f, 0.5f}, {0, 0.01f, 0}, {}, 16);
  b.Add(0, 1, MeshShape::MeshShape_Cylinder, {0.44f, 0.03f, 0.44f}, {0, 0.035f, 0}, {}, 16);
  b.Add(0, 2, MeshShape::MeshShape_Cylinder, {0.38f, 0.012f, 0.38f}, {0, 0.051f, 0}, {}, 16);
  for (int i = 0; i < 8; ++i) {
    const float a = glm::radians(45.0f * static_cast<float>(i) + 22.5f);
    const float r = i % 2 == 0 ? 0.12f : 0.07f;
    b.Add(0, 3, MeshShape::MeshShape_Cylinder, {0.06f, 0.006f, 0.06f},
          {r * std::cos(a), 0.059f, r * std::sin(a)}, {}, 8);
    const float o = glm::radians(45.0f * static_cast<float>(i));
    b.Add(0, 4, MeshShape::MeshShape_Sphere, {0.022f, 0.014f, 0.022f},
          {0.155f * std::cos(o), 0.06f, 0.155f * std::sin(o)}, {}, 6);
    // The cuts, as thin lines of crust colour from the middle outwards.
    b.Add(0, 1, MeshShape::MeshShape_Box, {0.19f, 0.003f, 0.006f},
          {0.095f * std::cos(o), 0.0585f, 0.095f * std::sin(o)}, {0, -glm::degrees(o), 0});
  }
  for (int i = 0; i < 3; ++i) {
    const float a = glm::radians(120.0f * static_cast<float>(i) + 70.0f);
    b.Add(0, 5, MeshShape::MeshShape_Sphere, {0.04f, 0.008f, 0.025f},
          {0.03f * std::cos(a), 0.06f, 0.03f * std::sin(a)}, {0, static_cast<float>(i) * 60.0f, 0}, 6);
  }
  b.Palette({Colour("PizzaBoard", 0.6f, 0.42f, 0.24f), Colour("Crust", 0.85f, 0.6f, 0.3f),
             Colour("Cheese", 0.98f, 0.84f, 0.45f), Colour("Salami", 0.72f, 0.18f, 0.14f),
             Colour("Olive", 0.12f, 0.12f, 0.12f), Colour("Basil", 0.2f, 0.5f, 0.18f)});
  return FinishProp(b);
}

// The shop's shelves: a run 6 m long (along z), 0.8 m deep and 1.8 m high,
// stocked from both sides. Palette: 0 frame, 1..4 goods.
Model ShopShelves() {
  ModelBuilder b("town/shop-shelves", ModelRig::Rig_Static);
  const float len = 6.0f, d = 0.8f, h = 1.8f;
  AddBlock(b, 0, {-len / 2, 0, -0.03f}, {len / 2, h, 0.03f});
  for (float x : {-len / 2, len / 2 - 0.05f}) AddBlock(b, 0, {x, 0, -d / 2}, {x + 0.05f, h, d / 2});
  uint32_t seed = 11;
  for (float y : {0.1f, 0.55f, 1.0f, 1.45f}) {
    AddBlock(b, 0, {-len / 2 + 0.05f, y - 0.03f, -d / 2}, {len / 2 - 0.05f, y, d / 2});
    for (auto [z0, z1] : {std::pair{-d / 2 + 0.04f, -0.06f}, std::pair{0.06f, d / 2 - 0.04f}})
      AddRow(b, seed, {-len / 2 + 0.1f, len / 2 - 0.4f, y, z0, z1, {0.15f, 0.2f}, {0.12f, 0.22f},
                       0.03f});
  }
  b.Palette({Colour("ShelfFrame", 0.85f, 0.85f, 0.82f), Colour("GoodsRed", 0.9f, 0.35f, 0.3f),
             Colour("GoodsOrange", 0.98f, 0.7f, 0.3f), Colour("GoodsGreen", 0.45f, 0.72f, 0.4f),
             Colour("GoodsBlue", 0.35f, 0.55f, 0.85f)});
  return FinishProp(b, h / 2, 90.0f);
}

// The shop's till: a counter 2 m long, 1 m high and 0.8 m deep with a belt
// and the register. Palette: 0 counter, 1 top, 2 belt, 3 register, 4 screen.
Model Till() {
  ModelBuilder b("town/till", ModelRig::Rig_Static);
  AddBlock(b, 0, {-1.0f, 0.08f, -0.4f}, {1.0f, 0.95f, 0.4f});
  AddBlock(b, 2, {-0.95f, 0.0f, -0.35f}, {0.95f, 0.1f, 0.35f});
  AddBlock(b, 1, {-1.02f, 0.95f, -0.42f}, {1.02f, 1.0f, 0.42f});
  AddBlock(b, 2, {-0.95f, 1.0f, 0.0f}, {0.3f, 1.02f, 0.35f});
  AddBlock(b, 3, {0.45f, 1.0f, -0.3f}, {0.9f, 1.12f, 0.05f});
  b.Add(0, 3, MeshShape::MeshShape_Box, {0.36f, 0.24f, 0.04f}, {0.67f, 1.26f, -0.2f}, {-20, 0, 0});
  b.Add(0, 4, MeshShape::MeshShape_Box, {0.3f, 0.18f, 0.02f}, {0.67f, 1.26f, -0.175f}, {-20, 0, 0});
  b.Palette({Colour("TillCounter", 0.95f, 0.6f, 0.3f), Colour("TillTop", 0.9f, 0.9f, 0.88f),
             Colour("Belt", 0.15f, 0.15f, 0.17f), Colour("Register", 0.3f, 0.32f, 0.36f),
             Colour("TillScreen", 0.4f, 0.75f, 0.6f)});
  return FinishProp(b, 0.5f);
}

}  // namespace

void BuildTownModels(std::vector<Model>& into) {
  into.push_back(LeafyTree());
  into.push_back(PineTree());
  into.push_back(StreetLamp());
  into.push_back(Fence());
  into.push_back(Bench());
  into.push_back(ShopShelves());
  into.push_back(Till());
  into.push_back(CafeTable());
  into.push_back(Pizza());
}

}  // namespace hearth
