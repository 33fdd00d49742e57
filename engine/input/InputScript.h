// Input scripts: YAML lists of steps that play the game without a person, at a
// real time (`at: seconds`) or a frame (`frame: N`). See docs/trace-format.md.
//
//   - {at: 0.5, axis: {Vertical: 1}}
//   - {frame: 90, down: Jump}            # a button ("Jump", "Sprint", "Fire1") or key ("Escape",
//   "L"...)
//   - {frame: 91, up: Jump}
//   - {at: 2, press: L}                  # down this frame, up the next
//   - {at: 3, click: /UI/Popup/OkButton}
//   - {at: 4, call: GameManager.StartOk, target: /GameManager, arg: 1}
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hearth {

class Engine;
class InputState;

struct InputStep {
  double at = -1.0;    // real seconds since the start (when >= 0)
  int64_t frame = -1;  // frame number, 1 for the first frame (when >= 0)
  int line = 0;
  std::map<std::string, float> axes;
  std::vector<std::string> down;
  std::vector<std::string> up;
  std::vector<std::string> press;
  std::string click;
  std::string call;    // Type.Operation
  std::string target;  // object path for call
  std::optional<int> arg;
};

class InputScript {
 public:
  // Reads and checks a script; nullopt with messages ("file:line:col: ...") in `errors`.
  static std::optional<InputScript> Load(const std::filesystem::path& file,
                                         std::vector<std::string>& errors);
  static std::optional<InputScript> Parse(const std::string& text, const std::string& fileName,
                                          std::vector<std::string>& errors);

  // Applies the steps due in the current frame (frame step 1).
  void Apply(Engine& engine, InputState& input);
  bool IsFinished() const { return doneCount_ >= steps_.size() && pendingUp_.empty(); }
  const std::vector<InputStep>& GetSteps() const { return steps_; }

 private:
  std::vector<InputStep> steps_;
  std::vector<bool> done_;
  size_t doneCount_ = 0;
  std::vector<std::string> pendingUp_;  // pressed last frame, released this one
  std::string file_;
};

}  // namespace hearth
