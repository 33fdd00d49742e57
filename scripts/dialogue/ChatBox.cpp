/*
 * Plays the talks of a level line by line in a dialogue box and applies what follows when a talk
 * closes. GameManager's Level, TalkNumber and DialogNumber together select a line:
 * Lvl_Num[level].talk[TalkNumber].chatNum[DialogNumber]. Each LevelStatements call shows the
 * current line, then WorkingDialogues moves on to the next or DialoguesEnd prepares the close.
 * BoxOff reads the last line's checkpoint, advances to the next talk, gives control back to the
 * player and disables the component.
 */
#include "scripts/dialogue/ChatBox.h"

#include "engine/animation/Face.h"
#include "engine/hub/Engine.h"
#include "engine/navigation/Navigation.h"
#include "engine/scenes/LevelChain.h"
#include "engine/ui/Widgets.h"
#include "scripts/family/NavMeshTest.h"
#include "scripts/level/GameManager.h"

namespace hearth {

void ChatBox::Dialogues::RegisterRecord(RecordBuilder<Dialogues>& r) {
  r.Field("chat", &Dialogues::chat)
      .PlayerText()
      .Field("img", &Dialogues::img)
      .Field("AllowWin", &Dialogues::AllowWin)
      .Field("AfterTalkCheckPoint", &Dialogues::AfterTalkCheckPoint);
}

void ChatBox::LevelTalk::RegisterRecord(RecordBuilder<LevelTalk>& r) {
  r.Field("chatNum", &LevelTalk::chatNum);
}

void ChatBox::LevelNumber::RegisterRecord(RecordBuilder<LevelNumber>& r) {
  r.Field("talk", &LevelNumber::talk);
}

void ChatBox::Register(TypeBuilder<ChatBox>& t) {
  t.Field("DialogBox", &ChatBox::DialogBox)
      .Field("NextBtn", &ChatBox::NextBtn)
      .Field("D_OffBtn", &ChatBox::D_OffBtn)
      .Field("Dialogtext", &ChatBox::Dialogtext)
      .Field("DialogPhoto", &ChatBox::DialogPhoto)
      .Field("GM", &ChatBox::GM)
      .Field("TalkNumber", &ChatBox::TalkNumber)
      .Field("DialogNumber", &ChatBox::DialogNumber)
      .Field("InCar", &ChatBox::InCar)
      .Field("levelUp", &ChatBox::levelUp)
      .Field("Lvl_Num", &ChatBox::Lvl_Num)
      .PerLevel()
      .Field("WalkAfterChat", &ChatBox::WalkAfterChat)
      .Field("Models", &ChatBox::Models)
      .Talks([](ChatBox& c, LevelChain& chain) {
        // Describes the level's talks from the content alone, without using TalkNumber or
        // DialogNumber. For level 2 the first talk is reported as "Lvl_Num[2].talk[0]", with its
        // line count, whether it wins the level, the object it activates and its opening text.
        const int level = chain.GetLevel();
        const std::string entry = "Lvl_Num[" + std::to_string(level) + "]";
        // Comes before the range check, so the entry is named even when the level has none.
        chain.TalkField(entry);
        if (level < 0 || level >= static_cast<int>(c.Lvl_Num.size())) return;
        const auto& talks = c.Lvl_Num[static_cast<size_t>(level)].talk;
        for (size_t i = 0; i < talks.size(); ++i) {
          const auto& lines = talks[i].chatNum;
          // Only the last line's win and checkpoint are read when the talk closes.
          const Dialogues* last = lines.empty() ? nullptr : &lines.back();
          std::vector<const GameObject*> after;
          if (last && last->AfterTalkCheckPoint) after.push_back(last->AfterTalkCheckPoint.Get());
          chain.Talk(entry + ".talk[" + std::to_string(i) + "]", static_cast<int>(lines.size()),
                     last && last->AllowWin, std::move(after),
                     lines.empty() ? std::string() : lines.front().chat);
        }
      })
      .Op("LevelStatements", &ChatBox::LevelStatements)
      .Op("WorkingDialogues", &ChatBox::WorkingDialogues)
      .Op("DialoguesEnd", &ChatBox::DialoguesEnd)
      .Op("BoxOff", &ChatBox::BoxOff);
}

void ChatBox::Start() {
  TalkNumber = 0;
  DialogNumber = 0;
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
}

// A task can start a talk before this component's first frame (or after
// BoxOff switched it off before it ever started): the controller is looked up then.
GameManager* ChatBox::Manager() {
  // Searches only while GM is empty. The result can still be null, which is reported, so callers
  // test it before use.
  if (!GM) GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
  if (!GM) faults_.ContentError(*this, "ChatBox: the scene has no GameManager");
  return GM.Get();
}

// Gives null, after reporting why, when there is no GameManager or when the level or talk number
// is out of range.
ChatBox::LevelTalk* ChatBox::CurrentTalk() {
  GameManager* gm = Manager();
  if (!gm) return nullptr;
  const int level = gm->Level;
  // With 3 entries, levels 0 to 2 pass. The test for negatives must precede the cast to size_t,
  // which would turn -1 into a huge index.
  if (level < 0 || level >= static_cast<int>(Lvl_Num.size())) {
    faults_.ContentError(*this, "ChatBox.Lvl_Num has no entry for level " + std::to_string(level) +
                                    " (it has " + std::to_string(Lvl_Num.size()) + ")");
    return nullptr;
  }
  std::vector<LevelTalk>& talks = Lvl_Num[static_cast<size_t>(level)].talk;
  if (TalkNumber < 0 || TalkNumber >= static_cast<int>(talks.size())) {
    faults_.ContentError(*this, "ChatBox.Lvl_Num[" + std::to_string(level) + "] has no talk " +
                                    std::to_string(TalkNumber) + " (it has " +
                                    std::to_string(talks.size()) + ")");
    return nullptr;
  }
  LevelTalk& talk = talks[static_cast<size_t>(TalkNumber)];
  // An empty talk is reported but still returned. LevelStatements then has n = 0 and takes neither
  // branch, and CurrentLine fails its bounds test and gives null.
  if (talk.chatNum.empty())
    faults_.ContentError(*this, "ChatBox.Lvl_Num[" + std::to_string(level) + "].talk[" +
                                    std::to_string(TalkNumber) + "] has no lines");
  return &talk;
}

// DialoguesEnd leaves DialogNumber alone, so once the last line is on screen this still returns
// that line, both there and in BoxOff.
ChatBox::Dialogues* ChatBox::CurrentLine() {
  LevelTalk* talk = CurrentTalk();
  if (!talk || DialogNumber < 0 || DialogNumber >= static_cast<int>(talk->chatNum.size()))
    return nullptr;
  return &talk->chatNum[static_cast<size_t>(DialogNumber)];
}

void ChatBox::Show(const Dialogues& line) {
  // Text and picture are checked separately, so a missing widget does not hold back the other or
  // the speech.
  if (Text* text = Assigned(Dialogtext, "ChatBox.Dialogtext")) text->SetText(line.chat);
  if (Image* photo = Assigned(DialogPhoto, "ChatBox.DialogPhoto")) photo->picture = line.img;
  Speak(line);
}

void ChatBox::Speak(const Dialogues& line) {
  // The previous line's talking time may not have run out, so its speakers are stopped first. This
  // also empties speakers_, which then holds only the speakers of the new line.
  FallQuiet();
  size_t letters = 0;
  // Counts UTF-8 characters, not bytes, by skipping continuation bytes (binary 10xxxxxx). For "é",
  // stored as C3 A9, C3 counts and A9 does not, giving 1. Spaces and punctuation count too.
  for (char c : line.chat) letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  // Speakers are looked up by the name of the line's picture, so changing a portrait can change
  // whose face moves.
  for (GameObject* speaker : SpeakersOf(line.img.name)) {
    FaceOn(*speaker).TalkFor(static_cast<double>(letters) * kSecondsALetter);
    speakers_.emplace_back(speaker);
  }
}

void ChatBox::FallQuiet() {
  // A speaker may have been destroyed or lost its Face since the line began, so both are tested.
  for (const Ref<GameObject>& speaker : speakers_)
    if (GameObject* o = speaker.Get())
      if (Face* face = o->GetComponent<Face>()) face->StopTalking();
  speakers_.clear();
}

void ChatBox::LevelStatements() {
  LevelTalk* talk = CurrentTalk();
  if (!talk) return;
  const int n = static_cast<int>(talk->chatNum.size());
  const int d = DialogNumber;
  // CurrentTalk does not check DialogNumber, and a negative value would pass the d < n - 1 test
  // below and be used as an index.
  if (d < 0) {
    faults_.ContentError(*this, "ChatBox.DialogNumber is " + std::to_string(d) + ", below 0");
    return;
  }
  if (d < n - 1) {
    Show(talk->chatNum[static_cast<size_t>(d)]);
    WorkingDialogues();
  } else if (d < n) {
    Show(talk->chatNum[static_cast<size_t>(d)]);
    DialoguesEnd();
  }
}

void ChatBox::WorkingDialogues() {
  SetActiveIfAssigned(DialogBox, true, "ChatBox.DialogBox");
  SetActiveIfAssigned(NextBtn, true, "ChatBox.NextBtn");
  SetActiveIfAssigned(D_OffBtn, false, "ChatBox.D_OffBtn");
  // Advances after the line was shown, so between calls DialogNumber names the line to show next.
  ++DialogNumber;
  if (GameManager* gm = Manager()) SetActiveIfAssigned(gm->Joystick, false, "GameManager.Joystick");
}

void ChatBox::DialoguesEnd() {
  // Runs once per request: the flag is cleared below, so showing the last line again does not
  // enable the walkers again.
  if (WalkAfterChat) {
    for (size_t i = 0; i < Models.size(); ++i) {
      // The list is sized for the level with the most walkers and each task
      // fills only its own entries, so an empty one is no fault: skip it.
      GameObject* model = Models[i].Get();
      if (!model) continue;
      auto* agent = model->GetComponent<NavMeshAgent>();
      auto* walker = model->GetComponent<NavMeshTest>();
      // Both components are required before either is enabled. The message names the missing one,
      // or NavMeshAgent if both are absent.
      if (!agent || !walker) {
        faults_.ContentError(*this, model->GetPath() + " (ChatBox.Models[" + std::to_string(i) +
                                        "]) has no " + (agent ? "NavMeshTest" : "NavMeshAgent"));
        continue;
      }
      agent->SetEnabled(true);
      walker->SetEnabled(true);
    }
    WalkAfterChat = false;
  }
  SetActiveIfAssigned(DialogBox, true, "ChatBox.DialogBox");
  SetActiveIfAssigned(NextBtn, false, "ChatBox.NextBtn");
  SetActiveIfAssigned(D_OffBtn, true, "ChatBox.D_OffBtn");
  // Only records the win. The level is completed in BoxOff, so the player can still read the last
  // line.
  if (Dialogues* line = CurrentLine(); line && line->AllowWin) levelUp = true;
}

void ChatBox::BoxOff() {
  FallQuiet();
  GameManager* gm = Manager();
  SetActiveIfAssigned(DialogBox, false, "ChatBox.DialogBox");
  if (gm) SetActiveIfAssigned(gm->Joystick, true, "GameManager.Joystick");
  // Must run before TalkNumber and DialogNumber change below, or it would pick a line from the
  // next talk.
  if (Dialogues* line = CurrentLine()) {
    // Never assigned is a talk without a next zone; assigned but gone is a fault.
    if (GameObject* next = line->AfterTalkCheckPoint.Get())
      next->SetActive(true);
    else if (line->AfterTalkCheckPoint.GetHandle().index != 0)
      faults_.ContentError(*this, "the AfterTalkCheckPoint of ChatBox.Lvl_Num[" +
                                      std::to_string(gm ? gm->Level : 0) + "].talk[" +
                                      std::to_string(TalkNumber) + "] is gone");
  }
  // Done even without a GameManager, so the next LevelStatements call looks for the following talk
  // at its first line.
  ++TalkNumber;
  DialogNumber = 0;
  if (gm) {
    // A talk held in the car brings back the driving canvas in place of the walking controls. The
    // flag serves for one talk and has to be set again for another.
    if (InCar) {
      InCar = false;
      if (Canvas* dashboard = Assigned(gm->DriveCanvas, "GameManager.DriveCanvas"))
        dashboard->SetEnabled(true);
    } else {
      gm->CharacterControls();
    }
    // Comes after the controls are restored, so completing the level and GuiOff have the last word
    // on what is on screen.
    if (levelUp) {
      gm->LevelComplete();
      gm->GuiOff();
    }
  }
  // Nothing tests the flag: later talks still run through this component.
  SetEnabled(false);
}

}  // namespace hearth
