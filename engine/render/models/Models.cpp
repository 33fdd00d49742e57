/*
 * Builds the table of model families once, on the first call, and returns that same list ever
 * after, pairing a name with a function that appends models.
 */
#include "engine/render/models/Models.h"

namespace hearth {

const std::vector<ModelFamily>& GetModelFamilies() {
  static const std::vector<ModelFamily> families = {
      {"people", &BuildPeopleModels},
      {"animals", &BuildAnimalModels},
      {"vehicles", &BuildVehicleModels},
      {"sport", &BuildSportModels},
      {"house", &BuildFurnitureModels},
      {"town", &BuildTownModels},
      {"building", &BuildHouseModels},
      {"street", &BuildStreetModels},
  };
  return families;
}

}  // namespace hearth
