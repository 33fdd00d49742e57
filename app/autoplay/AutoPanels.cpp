// AutoPlayer's answers to the panels that stop the member: the task's OK, the
// talks' Next and Close, Get in, and a button a text beside it names (the
// pass the football line asks for). Uses the player's view of the screen.
#include <cctype>
#include <string>

#include "app/autoplay/AutoPlayer.h"
#include "app/autoplay/AutoPlayerParts.h"

namespace hearth::autoplay {

using namespace parts;

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// True when `text` holds `word` as a whole word, whatever the case.
bool NamesWord(const std::string& text, const std::string& word) {
  if (word.empty()) return false;
  std::string t = Lower(text), w = Lower(word);
  for (size_t at = t.find(w); at != std::string::npos; at = t.find(w, at + 1)) {
    bool startOk = at == 0 || !std::isalnum(static_cast<unsigned char>(t[at - 1]));
    size_t end = at + w.size();
    bool endOk = end == t.size() || !std::isalnum(static_cast<unsigned char>(t[end]));
    if (startOk && endOk) return true;
  }
  return false;
}

}  // namespace

// The instruction's OK, the talks' Next and Close, Get in, and the pass the
// football line asks for. True while such a panel is up (the member waits).
bool AutoPlayer::PressPanelButton(InputState& input, const std::vector<ShownButton>& buttons) {
  bool panelUp = false;
  for (const char* label : {"OK", "Next", "Close"}) {
    const ShownButton* b = Labelled(buttons, label);
    if (!b) continue;
    panelUp = true;
    if (Readable(*b) && frame_ - lastPress_ >= kPressGap) {
      Press(input, *b);
      if (b->label == "OK") taskRead_ = true;
      return true;
    }
  }
  if (panelUp) return true;
  if (const ShownButton* getIn = Labelled(buttons, "Get in")) {
    if (Readable(*getIn) && frame_ - lastPress_ >= kPressGap) Press(input, *getIn);
    return true;
  }
  // A button whose label a text beside it names ("Pass the Ball to Your Son").
  std::vector<const Text*> texts = view_.Texts();
  for (const ShownButton& b : buttons) {
    GameObject* parent = b.button->GetGameObject().GetParent();
    if (!parent || b.label.empty()) continue;
    for (const Text* t : texts) {
      if (t->GetGameObject().GetParent() != parent || !NamesWord(t->GetText(), b.label)) continue;
      if (Readable(b) && frame_ - lastPress_ >= kPressGap) {
        Press(input, b);
        lastProgress_ = PlaySeconds();
      }
      return true;
    }
  }
  return false;
}

}  // namespace hearth::autoplay
