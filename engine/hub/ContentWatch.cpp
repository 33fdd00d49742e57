// ContentWatch over inotify (see ContentWatch.h).
//
// May use: nothing of the engine.
#include "engine/hub/ContentWatch.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/inotify.h>
#include <unistd.h>
#define HEARTH_HAS_INOTIFY 1
#endif

namespace hearth {

namespace fs = std::filesystem;

// An empty name counts as scratch, and testing it first keeps front() and back() off an empty
// string. ".a.yaml.swp" matches by its dot, "a.yaml~" by its last character.
bool IsEditorScratchName(const std::string& name) {
  if (name.empty() || name.front() == '.' || name.front() == '#' || name.back() == '~') return true;
  for (const char* end : {".swp", ".swx", ".tmp", ".part"})
    if (name.ends_with(end)) return true;
  return false;
}

#ifdef HEARTH_HAS_INOTIFY

namespace {
// IN_MODIFY is left out, so a save made in several writes reports once, at close. IN_CREATE is
// needed for new subfolders.
constexpr uint32_t kMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE;
}

ContentWatch::ContentWatch(const std::vector<fs::path>& folders) {
  // IN_NONBLOCK lets the read loop in TakeChanges end with EAGAIN instead of waiting for the next
  // event.
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    problem_ = std::string("cannot watch the content folder: ") + std::strerror(errno);
    return;
  }
  for (const fs::path& folder : folders) AddTree(folder);
}

ContentWatch::~ContentWatch() {
  // Closing the descriptor also drops its watches in the kernel.
  if (fd_ >= 0) close(fd_);
}

// Runs at start-up and again from TakeChanges for a new subfolder. The first failure stays in
// problem_; a folder that cannot be watched does not stop the others.
void ContentWatch::AddTree(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    if (problem_.empty()) problem_ = "cannot watch " + folder.string() + ": not a folder";
    return;
  }
  std::vector<fs::path> todo{folder};
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_directory(ec)) todo.push_back(it->path());
  for (const fs::path& dir : todo) {
    int wd = inotify_add_watch(fd_, dir.c_str(), kMask);
    if (wd < 0) {
      if (problem_.empty())
        problem_ = "cannot watch " + dir.string() + ": " + std::strerror(errno);
      continue;
    }
    watches_.emplace_back(wd, dir);
  }
}

bool ContentWatch::TakeChanges() {
  if (fd_ < 0) return false;
  bool changed = false;
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;  // EAGAIN: nothing more waits
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      // Records vary in length: a 16-byte header with len 16 moves on by 32. Stepping here keeps
      // the `continue`s below from reading the same event again.
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      // len includes padding nulls, so the name is read up to its first null.
      const std::string name = e->len ? std::string(e->name) : std::string();
      if (e->mask & IN_Q_OVERFLOW) {
        // The kernel dropped events, so what changed is unknown and a change is assumed.
        changed = true;
        continue;
      }
      if ((e->mask & IN_ISDIR) && (e->mask & (IN_CREATE | IN_MOVED_TO))) {
        for (const auto& [wd, dir] : watches_)
          if (wd == e->wd) {
            AddTree(dir / name);
            // AddTree may have reallocated watches_, so the loop must not go on.
            break;
          }
        // Files put in the folder before its watch existed raise no event, so the folder itself
        // counts.
        changed = true;
        continue;
      }
      if ((e->mask & IN_CREATE) && !(e->mask & IN_ISDIR)) continue;  // written: CLOSE_WRITE follows
      // Saving through a rename from "a.tmp" to "a.yaml" counts by the second name.
      if (!IsEditorScratchName(name)) changed = true;
    }
  }
  return changed;
}

#else

ContentWatch::ContentWatch(const std::vector<fs::path>&) {
  problem_ = "this build cannot watch folders for changes";
}
ContentWatch::~ContentWatch() = default;
void ContentWatch::AddTree(const fs::path&) {}
bool ContentWatch::TakeChanges() {
  return false;
}

#endif

}  // namespace hearth
