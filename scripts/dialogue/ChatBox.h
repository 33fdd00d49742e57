// ChatBox: the dialogue box of the gameplay scene. Every level has its talks,
// played in the order the level's tasks start them; a talk shows one line at
// a time with the speaker's portrait, Next while lines follow and the close
// button on the last. Closing a talk can reveal the next objective's zone,
// hands the controls back and, after a winning line, completes the level.
// It sits on the object GameManager holds as References (the scene's one
// Reference marker), where the task scripts find it.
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

class ChatBox : public Component {
 public:
  // One line of a talk. Only the last line of a talk has AllowWin and
  // AfterTalkCheckPoint read.
  struct Dialogues {
    std::string chat;
    Picture img;                          // the speaker's portrait
    bool AllowWin = false;                // closing the talk completes the level
    Ref<GameObject> AfterTalkCheckPoint;  // may be empty; activated when the talk is closed
    static void RegisterRecord(RecordBuilder<Dialogues>& r);
    static const char* RecordName() { return "ChatBox.Dialogues"; }
  };
  struct LevelTalk {
    std::vector<Dialogues> chatNum;  // the lines in order
    static void RegisterRecord(RecordBuilder<LevelTalk>& r);
    static const char* RecordName() { return "ChatBox.LevelTalk"; }
  };
  struct LevelNumber {
    std::vector<LevelTalk> talk;  // the level's talks in play order
    static void RegisterRecord(RecordBuilder<LevelNumber>& r);
    static const char* RecordName() { return "ChatBox.LevelNumber"; }
  };

  Ref<GameObject> DialogBox;
  Ref<GameObject> NextBtn;
  Ref<GameObject> D_OffBtn;
  Ref<Text> Dialogtext;
  Ref<Image> DialogPhoto;
  Ref<GameManager> GM;  // found at scene start
  int TalkNumber = 0;
  int DialogNumber = 0;              // the line to show next
  bool InCar = false;                // closing the next talk gives back the car's controls
  bool levelUp = false;              // never cleared once set
  std::vector<LevelNumber> Lvl_Num;  // per level
  bool WalkAfterChat = false;        // Models walk when the last line shows
  std::vector<Ref<GameObject>> Models;

  // Game seconds a speaker talks for each letter of a line: the typewriter's pace.
  static constexpr double kSecondsALetter = 0.05;

  static void Register(TypeBuilder<ChatBox>& t);
  void Start() override;

  // Shows the next line of the current talk (Next button, task scripts).
  void LevelStatements();
  void WorkingDialogues();
  void DialoguesEnd();
  // Closes the box and ends the talk (close button).
  void BoxOff();

 private:
  GameManager* Manager();
  // The current talk of the current level, or nullptr (reported once).
  LevelTalk* CurrentTalk();
  Dialogues* CurrentLine();
  void Show(const Dialogues& line);
  // The speaker of the line shown talks while it would type out; whoever
  // spoke the line before falls quiet.
  void Speak(const Dialogues& line);
  void FallQuiet();

  ReportOnce faults_;
  std::vector<Ref<GameObject>> speakers_;
};

}  // namespace hearth
