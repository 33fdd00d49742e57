/*
 * Gives a fuzz run its scratch folder, named by process id so that parallel runs don't collide,
 * writes input files and reports findings by aborting.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace hearth::fuzz {

namespace fs = std::filesystem;

const fs::path& Scratch() {
  // Never destroyed, so the clean-up at exit can still name it.
  static const fs::path* dir = [] {
    auto* d = new fs::path(fs::temp_directory_path() / ("hearth-fuzz-" + std::to_string(::getpid())));
    fs::create_directories(*d);
    // The error code keeps a failed removal from throwing during exit.
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Scratch(), ec);
    });
    return d;
  }();
  return *dir;
}

void Put(const fs::path& file, std::string_view text) {
  // A folder that can't be made raises no error here; the write below is still tried.
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(),
                                                                static_cast<std::streamsize>(text.size()));
}

void Finding(const std::string& what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
  // abort skips atexit handlers, so the scratch folder outlives a finding.
  std::abort();
}

}  // namespace hearth::fuzz
