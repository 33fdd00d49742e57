// The families of generated models, one file each in this folder. A family's
// function appends its models (named "family/name") to the library; the list
// in Models.cpp names every family.
#pragma once

#include <vector>

#include "engine/render/Model.h"

namespace hearth {

struct ModelFamily {
  const char* name;
  void (*build)(std::vector<Model>& into);
};

const std::vector<ModelFamily>& GetModelFamilies();

// People.cpp: the family (and the variants the levels dress them in), the waiter.
void BuildPeopleModels(std::vector<Model>& into);
// Animals.cpp: the dog.
void BuildAnimalModels(std::vector<Model>& into);
// Vehicles.cpp: the family car.
void BuildVehicleModels(std::vector<Model>& into);
// Sport.cpp: the football and the goal.
void BuildSportModels(std::vector<Model>& into);
// Furniture.cpp: the house's furniture (house/bed, house/sofa, ...).
void BuildFurnitureModels(std::vector<Model>& into);
// House.cpp: the house's walls, windows and roof; the doors' frames and leaves.
void BuildHouseModels(std::vector<Model>& into);
// Streets.cpp: the street, the school, the shop, the restaurant, the park, the pitch.
void BuildStreetModels(std::vector<Model>& into);
// Town.cpp: trees, street lamps, fences, benches and the shop's shelves.
void BuildTownModels(std::vector<Model>& into);

}  // namespace hearth
