/*
 * Runs the fixed talks through one static table keyed by level and talk number. LevelStatements
 * finds the row for the manager's level and TalkNumber, shows the line DialogNumber points at,
 * then hands over to WorkingDialogues while lines follow or to DialoguesEnd on the last one. Those
 * two set up the box and its buttons and move the counters that choose what the next call shows. A
 * winning talk leaves its mark in AllowWin, which BoxOff reads once the box is closed.
 */
#include "scripts/dialogue/L1Statements.h"

#include "engine/hub/Engine.h"
#include "engine/scenes/LevelChain.h"
#include "engine/ui/Widgets.h"
#include "scripts/family/OtherDestinations.h"
#include "scripts/level/GameManager.h"
#include "scripts/player/PlayerControl.h"

namespace hearth {

namespace {

// These are bits tested one by one with &, so a row may combine them.
enum TalkKind : unsigned {
  TalkKind_Plain = 0,
  TalkKind_Winning = 1,    // closing the box completes the level
  TalkKind_Releasing = 2,  // the others set off and the mother comes in
};

// The talk table: which field a level's talk number shows.
struct TalkEntry {
  int level;
  int talk;
  // A pointer to member lets one static table serve any L1Statements object: the list is read from
  // the object it is applied to.
  std::vector<L1Statements::Talk> L1Statements::*lines;
  const char* field;
  unsigned kind;
};

// Levels count from 0 and talks from 1, so level 5 with TalkNumber 2 finds L6_Talk2. Rows of one
// level stay in talk order because Register hands them to the chain in table order.
constexpr TalkEntry kTalks[] = {
    {0, 1, &L1Statements::talk1, "talk1", TalkKind_Plain},
    {0, 2, &L1Statements::talk2, "talk2", TalkKind_Winning},
    {1, 1, &L1Statements::L2_Talk1, "L2_Talk1", TalkKind_Plain},
    {1, 2, &L1Statements::L2_Talk2, "L2_Talk2", TalkKind_Plain},
    {1, 3, &L1Statements::L2_Talk3, "L2_Talk3", TalkKind_Winning},
    {3, 1, &L1Statements::L4_Talk1, "L4_Talk1", TalkKind_Plain},
    {3, 2, &L1Statements::L4_Talk2, "L4_Talk2", TalkKind_Plain},
    {5, 1, &L1Statements::L6_Talk1, "L6_Talk1", TalkKind_Plain},
    {5, 2, &L1Statements::L6_Talk2, "L6_Talk2", TalkKind_Plain},
    {5, 3, &L1Statements::L6_Talk3, "L6_Talk3", TalkKind_Winning},
    {6, 1, &L1Statements::L7_Talk1, "L7_Talk1", TalkKind_Plain},
    {6, 2, &L1Statements::L7_Talk2, "L7_Talk2", TalkKind_Releasing},
};

// Level 1 writes the line number to the log on every call of its talks.
constexpr int kLoggingLevel = 1;

const TalkEntry* FindTalk(int level, int talk) {
  for (const TalkEntry& e : kTalks)
    if (e.level == level && e.talk == talk) return &e;
  return nullptr;
}

}  // namespace

void L1Statements::Talk::RegisterRecord(RecordBuilder<Talk>& r) {
  r.Field("photo", &Talk::photo).Field("Dialogue", &Talk::Dialogue).PlayerText();
}

void L1Statements::Register(TypeBuilder<L1Statements>& t) {
  t.Field("DialogBox", &L1Statements::DialogBox)
      .Field("NextBtn", &L1Statements::NextBtn)
      .Field("D_OffBtn", &L1Statements::D_OffBtn)
      .Field("Dialogtext", &L1Statements::Dialogtext)
      .Field("DialogPhoto", &L1Statements::DialogPhoto)
      .Field("GM", &L1Statements::GM)
      .Field("TalkNumber", &L1Statements::TalkNumber)
      .Field("DialogNumber", &L1Statements::DialogNumber)
      .Field("AllowWin", &L1Statements::AllowWin)
      .Field("pic", &L1Statements::pic)
      .Field("Picks_Level1", &L1Statements::Picks_Level1)
      .Field("talk1", &L1Statements::talk1)
      .Field("talk2", &L1Statements::talk2)
      .Field("L2_Talk1", &L1Statements::L2_Talk1)
      .Field("L2_Talk2", &L1Statements::L2_Talk2)
      .Field("L2_Talk3", &L1Statements::L2_Talk3)
      .Field("L4_Talk1", &L1Statements::L4_Talk1)
      .Field("L4_Talk2", &L1Statements::L4_Talk2)
      .Field("L6_Talk1", &L1Statements::L6_Talk1)
      .Field("L6_Talk2", &L1Statements::L6_Talk2)
      .Field("L6_Talk3", &L1Statements::L6_Talk3)
      .Field("L7_Talk1", &L1Statements::L7_Talk1)
      .Field("L7_Talk2", &L1Statements::L7_Talk2)
      .Field("L11_Talk1", &L1Statements::L11_Talk1)
      .Field("L11_Talk2", &L1Statements::L11_Talk2)
      .Field("L11_Talk3", &L1Statements::L11_Talk3)
      .Field("L11_Talk4", &L1Statements::L11_Talk4)
      .Op("LevelStatements", &L1Statements::LevelStatements)
      .Op("WorkingDialogues", &L1Statements::WorkingDialogues)
      .Op("DialoguesEnd", &L1Statements::DialoguesEnd)
      .Op("BoxOff", &L1Statements::BoxOff)
      // The talk table, in talk order: each talk zone (PickMe) starts the next one.
      .Talks([](L1Statements& c, LevelChain& chain) {
        chain.TalkField("");
        for (const TalkEntry& e : kTalks)
          if (e.level == chain.GetLevel()) {
            // Binds as c.*(e.lines): the row's list on this component, by reference and without a
            // copy.
            const auto& lines = c.*e.lines;
            // The empty() test comes first because front() on an empty vector is undefined.
            chain.Talk(e.field, static_cast<int>(lines.size()), (e.kind & TalkKind_Winning) != 0,
                       {}, lines.empty() ? std::string() : lines.front().Dialogue);
          }
      });
}

// Overwrites whatever the registered fields held. TalkNumber has to begin at 1, since no row has
// talk 0.
void L1Statements::Start() {
  TalkNumber = 1;
  DialogNumber = 0;
}

GameManager* L1Statements::Manager() {
  GameManager* gm = GM.Get();
  if (!gm) faults_.ContentError(*this, "L1Statements.GM is not assigned");
  return gm;
}

void L1Statements::Show(const Talk& line) {
  if (Text* text = Assigned(Dialogtext, "L1Statements.Dialogtext")) text->SetText(line.Dialogue);
  if (Image* photo = Assigned(DialogPhoto, "L1Statements.DialogPhoto")) photo->picture = line.photo;
}

// With three lines, the calls see d = 0, 1 and 2: the first two go through WorkingDialogues, the
// third through DialoguesEnd, which leaves TalkNumber one higher and DialogNumber at 0 for the
// next talk.
void L1Statements::LevelStatements() {
  GameManager* gm = Manager();
  if (!gm) return;
  const TalkEntry* entry = FindTalk(gm->Level, TalkNumber);
  if (!entry) return;  // a level without talks here, or past its last talk
  if (gm->Level == kLoggingLevel) Debug::Log(std::to_string(DialogNumber));
  std::vector<Talk>& lines = this->*(entry->lines);
  // Signed on purpose: for an empty talk n - 1 is -1, so both branches below are skipped, no box
  // opens and the counters stay put. Unsigned, it would wrap to a huge number.
  const int n = static_cast<int>(lines.size());
  const int d = DialogNumber;
  if (n == 0)
    faults_.ContentError(*this, std::string("L1Statements.") + entry->field + " has no lines");
  // A negative number would pass the d < n - 1 test and become a huge index in the cast.
  if (d < 0) {
    faults_.ContentError(*this, "L1Statements.DialogNumber is " + std::to_string(d) + ", below 0");
    return;
  }
  if (d < n - 1) {
    Show(lines[static_cast<size_t>(d)]);
    WorkingDialogues();
  } else if (d < n) {
    Show(lines[static_cast<size_t>(d)]);
    DialoguesEnd();
    // The row was fetched before DialoguesEnd raised TalkNumber, so its kind still belongs to the
    // talk on screen.
    if (entry->kind & TalkKind_Winning) AllowWin = true;
    if (entry->kind & TalkKind_Releasing) {
      // Before the box is closed: the others set off while the last line shows.
      if (auto* others = ComponentOn<OtherDestinations>(
              Assigned(gm->References, "GameManager.References"), "OtherDestinations"))
        others->SetEnabled(true);
      SetActiveIfAssigned(gm->Mother, true, "GameManager.Mother");
    }
  }
}

// Changes no text: LevelStatements has called Show before it. Called alone, it still moves on by
// one line.
void L1Statements::WorkingDialogues() {
  if (GameManager* gm = Manager()) gm->GuiOff();
  PlayerControl::stopControls = true;
  SetActiveIfAssigned(DialogBox, true, "L1Statements.DialogBox");
  SetActiveIfAssigned(NextBtn, true, "L1Statements.NextBtn");
  SetActiveIfAssigned(D_OffBtn, false, "L1Statements.D_OffBtn");
  ++DialogNumber;
}

// Leaves stopControls as it is: a longer talk stays frozen from its earlier lines until BoxOff,
// while a talk of one line never freezes it.
void L1Statements::DialoguesEnd() {
  if (GameManager* gm = Manager()) gm->GuiOff();
  SetActiveIfAssigned(DialogBox, true, "L1Statements.DialogBox");
  SetActiveIfAssigned(NextBtn, false, "L1Statements.NextBtn");
  SetActiveIfAssigned(D_OffBtn, true, "L1Statements.D_OffBtn");
  // Moves on while the last line is still showing, so another LevelStatements call before the box
  // closes already looks up the next talk.
  ++TalkNumber;
  DialogNumber = 0;
}

void L1Statements::BoxOff() {
  GameManager* gm = Manager();
  if (gm) gm->GuiOn();
  SetActiveIfAssigned(DialogBox, false, "L1Statements.DialogBox");
  // Done before the manager test, so the freeze ends even when GM is not assigned.
  PlayerControl::stopControls = false;
  if (!gm) return;
  if (GameObject* controls =
          ObjectAt(gm->Controls, gm->ControlNumber, "GameManager.Controls (C_Num)"))
    controls->SetActive(true);
  // Relies on the flag, not the table, because TalkNumber has already moved past the winning talk.
  if (AllowWin) gm->LevelComplete();
}

}  // namespace hearth
