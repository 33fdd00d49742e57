// InputRecorder: writes down what the auto player did with the controls, frame
// by frame, as an input script (docs/trace-format.md) that both programs
// replay: `hearth run --headless --input FILE` or `hearth --input FILE`.
// Only changes are written: an axis when its value changes, every click, and
// a slider when it is dragged to a new value.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace hearth {

class InputState;

namespace autoplay {

class InputRecorder {
 public:
  // A slider dragged in this frame's input step (noted before Note is called).
  void Slide(const std::string& path, float value);
  // After the player's input step of `frame`: its axes and clicks.
  void Note(uint64_t frame, const InputState& input);
  // The script so far, as YAML text.
  const std::string& GetText() const { return text_; }
  bool Write(const std::filesystem::path& file, std::string& error) const;

 private:
  std::map<std::string, float> axes_;    // the last value written of each axis
  std::map<std::string, float> slides_;  // the last value written of each slider
  std::map<std::string, float> pendingSlides_;
  std::string text_;
};

}  // namespace autoplay
}  // namespace hearth
