// L1Statements: the second dialogue box, for the fixed talks of levels 0, 1,
// 3, 5 and 6 (talks counted from 1, each in its own field). While a talk runs
// the play GUI is hidden, and while one of several lines runs the slider, the
// keys and the look input are frozen. The talk counter moves on as soon as a
// talk's last line shows; three talks complete the level when the box is
// closed, and level 6's second talk releases the other family members and
// brings the mother in. PickMe starts its talks.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "scripts/level/ContentGuards.h"

namespace hearth {

class GameManager;
class Image;
class Text;

class L1Statements : public Component {
 public:
  // One line: the speaker's portrait and the text.
  struct Talk {
    Picture photo;
    std::string Dialogue;
    static void RegisterRecord(RecordBuilder<Talk>& r);
    static const char* RecordName() { return "L1Statements.Talk"; }
  };

  Ref<GameObject> DialogBox;
  Ref<GameObject> NextBtn;
  Ref<GameObject> D_OffBtn;
  Ref<Text> Dialogtext;
  Ref<Image> DialogPhoto;
  Ref<GameManager> GM;
  int TalkNumber = 1;                         // counted from 1
  int DialogNumber = 0;                       // the line to show next
  bool AllowWin = false;                      // set after a winning talk's last line; never cleared
  Picture pic;                                // kept; nothing reads it
  std::vector<Ref<GameObject>> Picks_Level1;  // kept; nothing reads it
  // The talks; the number in a name is the level's number counted from 1.
  std::vector<Talk> talk1, talk2;                                // level 0
  std::vector<Talk> L2_Talk1, L2_Talk2, L2_Talk3;                // level 1
  std::vector<Talk> L4_Talk1, L4_Talk2;                          // level 3
  std::vector<Talk> L6_Talk1, L6_Talk2, L6_Talk3;                // level 5
  std::vector<Talk> L7_Talk1, L7_Talk2;                          // level 6
  std::vector<Talk> L11_Talk1, L11_Talk2, L11_Talk3, L11_Talk4;  // kept; nothing reads them

  static void Register(TypeBuilder<L1Statements>& t);
  void Start() override;

  // Shows the next line of the current talk (PickMe, the Next button).
  void LevelStatements();
  void WorkingDialogues();
  void DialoguesEnd();
  // Closes the box and gives the controls back (close button).
  void BoxOff();

 private:
  void Show(const Talk& line);
  GameManager* Manager();

  ReportOnce faults_;
};

}  // namespace hearth
