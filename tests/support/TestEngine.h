// A headless engine for tests: every type registered, the trace kept in
// memory, frames advanced at a fixed frame time.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/hub/Engine.h"

namespace hearth::test {

inline constexpr float kFrame = 1.0f / 60.0f;

struct TestEngineOptions {
  std::filesystem::path content;
  std::filesystem::path dataDir;
  bool systems = true;  // physics, navigation, animation
  uint64_t seed = 0;
};

class TestEngine {
 public:
  explicit TestEngine(TestEngineOptions options = {});
  ~TestEngine();

  Engine& operator*() { return *engine_; }
  Engine* operator->() { return engine_.get(); }
  Engine& Get() { return *engine_; }

  void Frame(float dt = kFrame) { engine_->RunFrame(dt); }
  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) engine_->RunFrame(dt);
  }
  // Runs frames until `seconds` of real time have passed.
  void Seconds(double seconds, float dt = kFrame);

  // Trace lines of a type, and whether any line of that type contains `text`.
  std::vector<std::string> Lines(const std::string& type) const {
    return engine_->GetTrace().LinesOfType(type);
  }
  bool HasLine(const std::string& type, const std::string& text) const;

  // The object at `path` and a component of it; a missing one fails the test
  // (a stand-in is returned, so the test goes on to report more).
  GameObject& Obj(const std::string& path);
  template <class T>
  T& Comp(const std::string& path) {
    T* c = Obj(path).GetComponent<T>();
    if (c) return *c;
    ADD_FAILURE() << path << " has no such component";
    return detail::ComponentStandIn<T>();
  }

 private:
  std::unique_ptr<Engine> engine_;
};

// A fresh folder under the test temp dir, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Writes `text` to `dir/name` (creating folders) and returns the path.
std::filesystem::path WriteFile(const std::filesystem::path& dir, const std::string& name,
                                const std::string& text);

}  // namespace hearth::test
