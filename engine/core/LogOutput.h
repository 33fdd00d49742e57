// Where the game's own messages go besides the trace. Log lines (what scripts
// write) go to the log file in the data folder, and to standard error only
// when asked for (--verbose). Warnings and content errors go to the log file
// and to standard error, each distinct message once: a fault met every frame
// is said once, not sixty times a second (the trace keeps every one).
#pragma once

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_set>

namespace hearth {

enum class LogKind { LogKind_Log, LogKind_Warning, LogKind_ContentError };

class LogOutput {
 public:
  // `file` empty: no log file. `console` null: nothing on the terminal.
  void Configure(std::filesystem::path file, std::ostream* console, bool verbose);
  void Write(LogKind kind, std::string_view message);

 private:
  void OpenFile();

  std::filesystem::path path_;
  std::ofstream file_;
  bool fileTried_ = false;
  std::ostream* console_ = nullptr;
  bool verbose_ = false;
  std::unordered_set<std::string> said_;
};

}  // namespace hearth
