// Input scripts: YAML lists of steps that play the game without a person, at a
// real time (`at: seconds`) or a frame (`frame: N`). Both programs play them.
// See docs/trace-format.md.
//
//   - {at: 0.5, axis: {Vertical: 1}}     # "Horizontal", "Vertical", "Mouse X", "Mouse Y"
//   - {frame: 90, down: Jump}            # a button ("Jump", "Sprint", "Fire1") or key ("Escape",
//   "L"...)
//   - {frame: 91, up: Jump}
//   - {at: 2, press: L}                  # down this frame, up the next
//   - {at: 3, click: /UI/Popup/OkButton}
//   - {at: 4, call: GameManager.StartOk, target: /GameManager, arg: 1}
//   - {at: 5, call: GameObject.SetActive, target: /Lamp, arg: 0}
//   - {at: 5, target: /Zone, enabled: {TriggerVolume: false}}
//   - {at: 6, target: /Player, position: [1, 0, 4]}
//   - {frame: 7, target: /UI/Wheel, slide: 0.75}   # drag a slider (Scrollbar) to a value
//   - {frame: 8, keyboard: {I: down}}    # a keyboard key as the player's keys map it
//   - {frame: 9, keyboard: {I: up}}      #   (engine/input/KeyBindings.h)
#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/vec3.hpp>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hearth {

class World;
class InputState;
struct OpInfo;
struct TypeInfo;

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
  std::string target;  // object path for call, enabled and position
  std::optional<int> arg;
  std::optional<bool> setActive;                       // call: GameObject.SetActive
  std::vector<std::pair<std::string, bool>> enabled;  // component type -> enabled flag
  std::optional<glm::vec3> position;                  // world position of the target
  std::optional<float> slide;                         // a slider (Scrollbar) dragged to 0..1
  std::vector<std::pair<std::string, bool>> keyboard;  // keyboard key -> held
};

class InputScript {
 public:
  // Reads and checks a script; nullopt with messages ("file:line:col: ...") in `errors`.
  // Component types and operations are checked against the registry, so the
  // game's types are registered first.
  static std::optional<InputScript> Load(const std::filesystem::path& file,
                                         std::vector<std::string>& errors);
  static std::optional<InputScript> Parse(const std::string& text, const std::string& fileName,
                                          std::vector<std::string>& errors);

  // Applies the steps due in the current frame (frame step 1), in the order
  // written; each step is looked at once however long the script.
  void Apply(World& engine, InputState& input);
  bool IsFinished() const {
    return nextByFrame_ >= byFrame_.size() && nextByTime_ >= byTime_.size() && pendingUp_.empty();
  }
  const std::vector<InputStep>& GetSteps() const { return steps_; }

 private:
  void Run(World& engine, InputState& input, const InputStep& step);

  std::vector<InputStep> steps_;
  // Step indices in the order they fall due (stable: the order written within a frame or time).
  std::vector<size_t> byFrame_;
  std::vector<size_t> byTime_;
  size_t nextByFrame_ = 0;
  size_t nextByTime_ = 0;
  std::vector<std::string> pendingUp_;  // pressed last frame, released this one
  std::vector<std::string> keyboardHeld_;  // keyboard keys down, for the walking axes
  std::string file_;
};

}  // namespace hearth
