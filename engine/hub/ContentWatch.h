// ContentWatch: notices files changing under the content folder (and any
// other folder given, such as a scene file's) while the game runs, so the
// front ends can reload the content. Linux's inotify under it; where there
// is none (the browser) it never fires and says so in Problem().
//
// May use: nothing of the engine (a platform service).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hearth {

class ContentWatch {
 public:
  // Watches every folder under each of `folders` (subfolders made later too).
  explicit ContentWatch(const std::vector<std::filesystem::path>& folders);
  ~ContentWatch();
  ContentWatch(const ContentWatch&) = delete;
  ContentWatch& operator=(const ContentWatch&) = delete;

  // Empty when watching; otherwise why not.
  const std::string& Problem() const { return problem_; }
  // Never blocks: true when a file was written, moved in, or removed since
  // the last call (an editor's swap and backup files do not count). Every
  // change waiting is taken, so one save gives one answer.
  bool TakeChanges();

 private:
  void AddTree(const std::filesystem::path& folder);

  [[maybe_unused]] int fd_ = -1;  // (no inotify in the browser)
  std::vector<std::pair<int, std::filesystem::path>> watches_;
  std::string problem_;
};

// Whether a changed file's name is one of an editor's own (swap, backup, hidden).
bool IsEditorScratchName(const std::string& name);

}  // namespace hearth
