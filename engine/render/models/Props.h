// Helpers for the still models of the house and the town (Furniture.cpp,
// Town.cpp): parts laid out standing on the ground, then the finished model
// centred and turned to fit its place.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/render/Model.h"

namespace hearth {

// A box from corner `lo` to corner `hi` (model space, standing on the ground).
void AddBlock(ModelBuilder& b, int material, glm::vec3 lo, glm::vec3 hi);

// A prism: the convex `outline` (counter-clockwise in the x-y plane) drawn out
// along z from z0 to z1, then placed by `placement` (model space, standing).
// Gable ends, wedges, a roof's ridge.
void AddPrism(ModelBuilder& b, int material, const std::vector<glm::vec2>& outline, float z0,
              float z1, const glm::mat4& placement = glm::mat4(1.0f));

// A ring of `count` boxes round the vertical axis through `centre` (on the
// ground), `radius` to their middle, `width` across and `height` high: a
// pond's kerb, a painted circle.
void AddRing(ModelBuilder& b, int material, glm::vec3 centre, float radius, float width,
             float height, int count);

// The next number from 0 to 1 of a fixed sequence that `seed` carries on,
// so generated variety is the same at every start.
float NextRandom(uint32_t& seed);

// A row of boxes (books, goods on a shelf) of widths and heights between
// range.x and range.x + range.y, wearing palette entries 1 to 4, standing at
// height `y` between z0 and z1 from x0 until x1, `gap` apart, with a 15 cm
// space after a box by chance `spaces`. `seed` goes on from row to row, so the
// rows differ and the model is the same at every start.
struct RowOfBoxes {
  float x0, x1, y, z0, z1;
  glm::vec2 width, height;
  float gap = 0.005f, spaces = 0.0f;
};
void AddRow(ModelBuilder& b, uint32_t& seed, const RowOfBoxes& row);

// Finishes a still model flat-shaded (the low-poly look), then lowers it by
// `drop` metres and turns it `yaw` degrees about the vertical (+90 turns its
// front from +z to +x). Furniture that stands in for a box in the scenes is
// lowered by half its height, so its origin is the centre of that box.
Model FinishProp(ModelBuilder& b, float drop = 0.0f, float yaw = 0.0f);

// Delivers a finished model built to a box of `box` metres (about its
// origin) in the unit box instead, so the scene's `MeshRenderer.size` set to
// that box scales it back, as it does a primitive shape: whatever reads a
// renderer's size (the minimap's plan) sees the box. Normals stay unit
// length; the model's `drawnSize` is the box.
Model InUnitBox(Model m, glm::vec3 box);

}  // namespace hearth
