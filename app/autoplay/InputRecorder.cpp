/*
 * Turns the controls of each frame into lines of YAML text held in memory until Write puts them in
 * a file. Slide only stores a value, and the next Note writes it with that frame's axes and
 * clicks, so slides must arrive before the Note of their frame.
 */
#include "app/autoplay/InputRecorder.h"

#include <cstdio>
#include <fstream>

#include "engine/input/Input.h"

namespace hearth::autoplay {
namespace {

// Nine significant digits give a float back exactly when it is read again.
std::string Number(float value) {
  // The longest result, such as -1.17549435e-38, has 15 characters, so 32 leave ample room.
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

// A double-quoted YAML string, so any object path reads back as written.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

}  // namespace

// A slider moved several times before the next Note keeps only its last value.
void InputRecorder::Slide(const std::string& path, float value) { pendingSlides_[path] = value; }

void InputRecorder::Note(uint64_t frame, const InputState& input) {
  const std::string at = "- {frame: " + std::to_string(frame) + ", ";
  std::string axes;
  for (const auto& [name, value] : input.GetPendingAxes()) {
    auto it = axes_.find(name);
    // Exact comparison is meant: an axis held at 0.5 from frame 10 to 40 gives one line, at frame
    // 10. An axis seen for the first time is written even at 0.
    if (it != axes_.end() && it->second == value) continue;
    axes_[name] = value;
    axes += (axes.empty() ? "" : ", ") + Quoted(name) + ": " + Number(value);
  }
  if (!axes.empty()) text_ += at + "axis: {" + axes + "}}\n";
  for (const auto& [path, value] : pendingSlides_) {
    auto it = slides_.find(path);
    if (it != slides_.end() && it->second == value) continue;
    slides_[path] = value;
    text_ += at + "target: " + Quoted(path) + ", slide: " + Number(value) + "}\n";
  }
  pendingSlides_.clear();
  for (const InputState::QueuedClick& click : input.GetQueuedClicks())
    text_ += at + "click: " + Quoted(click.path) + "}\n";
}

bool InputRecorder::Write(const std::filesystem::path& file, std::string& error) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write the input script " + file.string();
    return false;
  }
  out << "# The controls of an autoplay run, frame by frame (frames of the run's --dt).\n" << text_;
  // Flushed before the check, because a failed write may not show while the text is still in the
  // buffer.
  out.flush();
  if (!out) {
    error = "the input script " + file.string() + " could not be written (is the disk full?)";
    return false;
  }
  return true;
}

}  // namespace hearth::autoplay
