/*
 * Each message is prefixed by its kind, then sent to a log file opened on the first write and to
 * an optional console. Until Configure is called, both are off.
 */
#include "engine/core/LogOutput.h"

#include <system_error>

namespace hearth {

void LogOutput::Configure(std::filesystem::path file, std::ostream* console, bool verbose) {
  path_ = std::move(file);
  file_.close();
  fileTried_ = false;
  console_ = console;
  verbose_ = verbose;
}

void LogOutput::OpenFile() {
  // Set before the attempt, so a failed open is warned about once and not retried on every write.
  fileTried_ = true;
  std::error_code ec;
  std::filesystem::create_directories(path_.parent_path(), ec);
  file_.open(path_, std::ios::binary | std::ios::trunc);
  if (!file_ && console_) *console_ << "warning: cannot write the log file " << path_.string() << '\n';
}

void LogOutput::Write(LogKind kind, std::string_view message) {
  const char* prefix = kind == LogKind::LogKind_Warning        ? "warning: "
                       : kind == LogKind::LogKind_ContentError ? "content error: "
                                                               : "";
  if (!path_.empty()) {
    if (!fileTried_) OpenFile();
    if (file_) {
      file_ << prefix << message << '\n';
      file_.flush();
    }
  }
  if (!console_) return;
  if (kind == LogKind::LogKind_Log) {
    if (verbose_) *console_ << message << '\n';
    return;
  }
  // When verbose, the test stops early and repeats print; otherwise only a text new to said_ does.
  if (verbose_ || said_.emplace(message).second) *console_ << prefix << message << '\n';
}

}  // namespace hearth
