// EyeCutScene: the eye-blink transition. Two covers close over the screen
// like eyelids, a caption ("10 Minutes Later") shows for TextTime seconds,
// and the covers open again; then the object switches itself off.
// GameManager.EyeBlinkCutScene activates it and sets the caption.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class GameManager;
class Image;
class Text;

class EyeCutScene : public Component {
 public:
  Ref<GameManager> GM;                  // kept; not read
  std::vector<Ref<Image>> Fill_Images;  // entries 0 and 1: the covers (fill 0 open, 1 closed)
  Ref<Text> SceneText;                  // the caption
  float TextTime = 0.0f;                // seconds the caption shows
  std::string Statement;                // the caption's text

  static void Register(TypeBuilder<EyeCutScene>& t);
  void Start() override;
  void Update() override;

  bool IsClosing() const { return fillUp; }
  bool IsOpening() const { return FillDown; }

 private:
  // Both covers, or nullptr (reported once) when the content lacks one.
  bool Covers(Image*& first, Image*& second);
  Sequence EyeBlinkText();

  std::string textShow;  // kept; not read
  bool fillUp = false;
  bool FillDown = false;
  bool reported_ = false;
};

}  // namespace hearth
