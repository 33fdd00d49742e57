// CarDesign: the restyle garage. The car driven into it is held; the view
// switches to the success camera, the new body parts and wheels appear
// (2.5 s), the body gets its new paint in its seventh material (4 s), and the
// level completes (6 s).
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Sequence.h"

namespace hearth {

class GameManager;

class CarDesign : public Component {
 public:
  Ref<GameObject> Car;             // the car to brake; carries a rigid body
  Ref<GameObject> CarBody;         // its renderer has at least seven materials
  Ref<GameObject> CarMergedParts;  // the added body parts, inactive until the restyle
  Ref<GameObject> Tire;            // the new wheels, inactive until the restyle
  Ref<GameManager> GM;
  std::vector<Ref<GameObject>> Particles;  // the zone's markers
  Material NewMat;                         // the new paint

  static void Register(TypeBuilder<CarDesign>& t);
  void Start() override;
  void OnTriggerEnter(GameObject& other) override;

 private:
  Sequence ChangingCarDesign();
  void Repaint();
  bool used_ = false;
};

}  // namespace hearth
