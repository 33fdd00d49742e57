// AutoPlayer's answers to the panels that stop the member: the task's OK, the
// talks' Next and Close, Get in, and the pass the football hint points to,
// each button found by what its clicks do (any language). Uses the player's
// view of the screen.
#include <string>

#include "app/autoplay/AutoPlayer.h"
#include "app/autoplay/AutoPlayerParts.h"
#include "scripts/tasks/FootBall.h"

namespace hearth::autoplay {

using namespace parts;


// The instruction's OK, the talks' Next and Close, Get in, and the pass the
// football hint points to. True while such a panel is up (the member waits).
bool AutoPlayer::PressPanelButton(InputState& input, const std::vector<ShownButton>& buttons) {
  bool panelUp = false;
  // The task's OK (its instruction read), the tutorial's and the info's OK, a talk's Next and Close.
  const std::initializer_list<std::string_view> panels[] = {
      {"GameManager.StartOk"},
      {"GameManager.InfoOk", "CharacterControls.Tutorial", "Tutorial.chaloOk"},
      {"ChatBox.LevelStatements", "L1Statements.LevelStatements"},
      {"ChatBox.BoxOff", "L1Statements.BoxOff"}};
  for (const auto& calls : panels) {
    const ShownButton* b = Doing(buttons, calls);
    if (!b) continue;
    panelUp = true;
    if (Readable(*b) && frame_ - lastPress_ >= kPressGap) {
      Press(input, *b);
      if (Does(*b, "GameManager.StartOk")) taskRead_ = true;
      return true;
    }
  }
  if (panelUp) return true;
  // A panel's own OK in a test level: a button that closes the panel it is on
  // (the task read, as with the instruction's OK).
  for (const ShownButton& b : buttons) {
    bool closesItsPanel = false;
    for (const ClickBinding& c : b.button->onClick)
      if (c.setActive && c.arg == 0)
        if (const GameObject* panel = c.target.Get())
          closesItsPanel = closesItsPanel || IsUnder(b.button->GetGameObject(), *panel);
    if (!closesItsPanel) continue;
    if (Readable(b) && frame_ - lastPress_ >= kPressGap) {
      Press(input, b);
      taskRead_ = true;
    }
    return true;
  }
  if (const ShownButton* getIn = Doing(buttons, {"CarPlayer.EnterInCar"})) {
    if (Readable(*getIn) && frame_ - lastPress_ >= kPressGap) Press(input, *getIn);
    return true;
  }
  // The pass the football line asks for: the hint on screen points to the
  // child asked for (FootBall's Left for the daughter, Right for the son).
  for (const ShownButton& b : buttons) {
    const bool toDaughter = Does(b, "FootBall.FatherToDaughter");
    if (!toDaughter && !Does(b, "FootBall.FatherToSon")) continue;
    const FootBall* ball = nullptr;
    for (const ClickBinding& c : b.button->onClick)
      if (GameObject* target = c.target.Get()) ball = ball ? ball : target->GetComponent<FootBall>();
    const GameObject* hint = ball ? (toDaughter ? ball->Left.Get() : ball->Right.Get()) : nullptr;
    if (!hint || !IsOnScreen(*hint)) continue;
    if (Readable(b) && frame_ - lastPress_ >= kPressGap) {
      Press(input, b);
      lastProgress_ = PlaySeconds();
    }
    return true;
  }
  return false;
}

}  // namespace hearth::autoplay
