// Helpers for the still models of the house and the town (Furniture.cpp,
// Town.cpp): parts laid out standing on the ground, then the finished model
// centred and turned to fit its place.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>

#include "engine/render/Model.h"

namespace hearth {

// A box from corner `lo` to corner `hi` (model space, standing on the ground).
void AddBlock(ModelBuilder& b, int material, glm::vec3 lo, glm::vec3 hi);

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

}  // namespace hearth
