// The trace: one JSON line for every observable event (log line, activation,
// enabled flag, time scale, scene load, settings write, sound, ad call, link,
// quit, animation, UI text, click...), stamped with the frame number, game time
// and real time. The headless runner writes it; tests read it. See
// docs/trace-format.md.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hearth {

struct TraceValue {
  TraceValue(int v) : value(static_cast<int64_t>(v)) {}
  TraceValue(int64_t v) : value(v) {}
  TraceValue(uint64_t v) : value(static_cast<int64_t>(v)) {}
  TraceValue(float v) : value(static_cast<double>(v)) {}
  TraceValue(double v) : value(v) {}
  TraceValue(bool v) : value(v) {}
  TraceValue(const char* v) : value(std::string(v)) {}
  TraceValue(std::string_view v) : value(std::string(v)) {}
  TraceValue(std::string v) : value(std::move(v)) {}
  std::variant<int64_t, double, bool, std::string> value;
};

struct TraceField {
  std::string_view key;
  TraceValue value;
};

class Trace {
 public:
  // Where lines go; nullptr switches the trace off. Events may also be kept in
  // memory for tests (SetKeepInMemory).
  void SetSink(std::ostream* sink) { sink_ = sink; }
  void SetKeepInMemory(bool keep) { keep_ = keep; }
  bool IsOn() const { return sink_ != nullptr || keep_; }

  // Stamps set by the engine at the start of each frame.
  void SetStamp(uint64_t frame, double gameTime, double realTime) {
    frame_ = frame;
    gameTime_ = gameTime;
    realTime_ = realTime;
  }

  void Emit(std::string_view type, std::initializer_list<TraceField> fields = {});

  // Kept lines (when SetKeepInMemory is on).
  const std::vector<std::string>& GetLines() const { return lines_; }
  void ClearLines() { lines_.clear(); }
  // Kept lines whose "type" is `type`.
  std::vector<std::string> LinesOfType(std::string_view type) const;

  static std::string Escape(std::string_view text);
  static std::string FormatNumber(double value);

 private:
  std::ostream* sink_ = nullptr;
  bool keep_ = false;
  std::vector<std::string> lines_;
  uint64_t frame_ = 0;
  double gameTime_ = 0;
  double realTime_ = 0;
};

}  // namespace hearth
