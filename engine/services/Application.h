// Application services: the log, links and quitting.
//
// - Debug::Log writes a line to the trace and to standard error.
// - Application::OpenURL records the link (trace) and hands it to the front
//   end, which shows it; nothing is ever run through a shell or a browser.
// - Application::Quit asks the front end to stop after this frame.
#pragma once

#include <string>
#include <string_view>

namespace hearth {

class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  // A fault in the scene content found while playing (an empty reference, an
  // index outside its array): reported with the script and object it came from;
  // the caller skips the operation and play goes on.
  static void ContentError(std::string_view message);
};

class Application {
 public:
  static void OpenURL(std::string_view url);
  static void Quit();
  static bool IsQuitRequested();
};

}  // namespace hearth
