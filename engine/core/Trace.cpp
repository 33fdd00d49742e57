/*
 * Turns each event into one line of JSON text and hands it to a stream, a list in memory, or both.
 * Emit builds the line, sending keys and strings through Escape and doubles through FormatNumber.
 * LinesOfType later searches the kept text for the type exactly as Emit spelled it, so the two
 * must change together.
 */
#include "engine/core/Trace.h"

#include <cmath>
#include <cstdio>

namespace hearth {

std::string Trace::Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  // Unsigned matters: as a signed char, a UTF-8 byte above 0x7f would be negative and fall into
  // the control character branch below.
  for (unsigned char ch : text) {
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (ch < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", ch);
          out += buf;
        } else {
          out += static_cast<char>(ch);
        }
    }
  }
  return out;
}

std::string Trace::FormatNumber(double value) {
  // JSON has no literal for NaN or infinity.
  if (!std::isfinite(value)) return "null";
  char buf[40];
  // Nine significant digits are enough to read a float back exactly; 0.1f gives 0.100000001.
  std::snprintf(buf, sizeof buf, "%.9g", value);
  return buf;
}

void Trace::Emit(std::string_view type, std::initializer_list<TraceField> fields) {
  if (!IsOn()) return;
  std::string line;
  line.reserve(96);
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "{\"frame\":%llu,\"time\":%.6f,\"real\":%.6f,\"type\":\"",
                static_cast<unsigned long long>(frame_), gameTime_, realTime_);
  line += stamp;
  line += Escape(type);
  line += '"';
  for (const TraceField& f : fields) {
    line += ",\"";
    line += Escape(f.key);
    line += "\":";
    std::visit(
        [&line](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, int64_t>) {
            line += std::to_string(v);
          } else if constexpr (std::is_same_v<V, double>) {
            line += FormatNumber(v);
          } else if constexpr (std::is_same_v<V, bool>) {
            line += v ? "true" : "false";
          } else {
            line += '"';
            line += Escape(v);
            line += '"';
          }
        },
        f.value.value);
  }
  line += '}';
  if (sink_) *sink_ << line << '\n';
  // Comes after the sink write, because the move empties the line.
  if (keep_) lines_.push_back(std::move(line));
}

std::vector<std::string> Trace::LinesOfType(std::string_view type) const {
  // Quotes inside string values are written with a backslash, so a logged text that contains this
  // pattern does not match.
  std::string needle = "\"type\":\"" + Escape(type) + "\"";
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.find(needle) != std::string::npos) out.push_back(l);
  return out;
}

}  // namespace hearth
