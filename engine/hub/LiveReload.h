// LiveReload: the content reloaded while the game runs. Between frames the
// front end asks Poll(); when a file under the content folder (or the scene
// file's folder) changed, or when asked to (the F5 key), the engine reads
// the content again and reloads the active scene (Engine::ReloadContent).
// The errors of broken content stay in Errors() until an edit mends them,
// for the window's overlay; they are told on `messages` once.
//
// May use: the hub.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/hub/ContentWatch.h"

namespace hearth {

class Engine;

class LiveReload {
 public:
  LiveReload(Engine& engine, std::ostream* messages);
  // Why changes are not noticed (no inotify, a folder that cannot be watched); empty when they are.
  const std::string& Problem() const { return watch_.Problem(); }
  // Between frames. True when a reload was tried (a change, or `now`).
  bool Poll(bool now = false);
  // The errors of the content as last read (empty when it loaded).
  const std::vector<std::string>& Errors() const { return errors_; }
  int GetReloadCount() const { return reloads_; }

 private:
  static std::vector<std::filesystem::path> FoldersOf(const Engine& engine);

  Engine& engine_;
  std::ostream* messages_;
  ContentWatch watch_;
  std::vector<std::string> errors_;
  int reloads_ = 0;
};

}  // namespace hearth
