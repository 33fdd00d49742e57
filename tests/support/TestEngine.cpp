/*
 * Builds a headless engine for tests, steps it and searches its trace. Types are registered before
 * the engine is created, and the systems are installed into it afterwards if asked for. The
 * scratch folders and file writing work without an engine.
 */
#include "tests/support/TestEngine.h"

#include <atomic>
#include <fstream>

#include "app/HeadlessRunner.h"
#include "engine/hub/EngineTypes.h"

namespace hearth::test {

TestEngine::TestEngine(TestEngineOptions options) {
  RegisterAllTypes();
  EngineConfig config;
  config.contentRoot = options.content;
  config.dataDir = options.dataDir;
  config.seed = options.seed;
  config.keepTrace = true;
  config.logToStderr = false;
  engine_ = std::make_unique<Engine>(config);
  if (options.systems) InstallEngineSystems(*engine_);
}

TestEngine::~TestEngine() = default;

void TestEngine::Seconds(double seconds, float dt) {
  // Real time runs on while game time is paused, so the loop still ends. The 1e-9 absorbs rounding
  // in the summed frame times, which could cost an extra frame.
  double end = engine_->GetClock().realTime + seconds - 1e-9;
  while (engine_->GetClock().realTime < end) engine_->RunFrame(dt);
}

bool TestEngine::HasLine(const std::string& type, const std::string& text) const {
  for (const auto& l : Lines(type))
    if (l.find(text) != std::string::npos) return true;
  return false;
}

GameObject& TestEngine::Obj(const std::string& path) {
  if (GameObject* o = engine_->Find(path)) return *o;
  ADD_FAILURE() << "no object " << path;
  return detail::ObjectStandIn();
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "hearth";
  for (char& c : name)
    if (c == '/') c = '_';
  // The process id separates test runs side by side, the counter several folders within one test.
  // Slashes in parameterised test names were replaced above, as they would make subfolders.
  path_ = std::filesystem::temp_directory_path() / ("hearth-test-" + std::to_string(::getpid()) +
                                                    "-" + std::to_string(counter++) + "-" + name);
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code the removal reports failure instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path WriteFile(const std::filesystem::path& dir, const std::string& name,
                                const std::string& text) {
  std::filesystem::path p = dir / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

}  // namespace hearth::test
