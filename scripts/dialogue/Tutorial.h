// Tutorial: level 0's tutorial pages. Each page shows its picture, arrow and
// text half a second apart, then the OK button two seconds later; OK moves on
// to the next page (earlier pictures stay beneath), and OK on the last page
// hands over to the level instructions.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "scripts/dialogue/Ttutorial.h"

namespace hearth {

class GameManager;

class Tutorial : public Component {
 public:
  std::vector<Ttutorial> tt;  // the pages in order
  Ref<GameObject> OkButton;   // bound to chaloOk
  Ref<GameManager> GM;        // found at start

  static void Register(TypeBuilder<Tutorial>& t);
  void Start() override;

  void chaloOk();

  int GetCounter() const { return counter; }

 private:
  Sequence Aaa();

  int counter = 0;  // the page showing
};

}  // namespace hearth
