// The family house fixture (tests/fixtures/family_house.yaml) loaded in a
// headless engine, with the statics the player scripts share reset.
#pragma once

#include <filesystem>
#include <string>

#include "engine/hub/Engine.h"
#include "tests/support/TestEngine.h"

namespace hearth::test {

class FamilyHouse : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  GameObject& Obj(const std::string& path) { return engine.Obj(path); }
  template <class T>
  T& Comp(const std::string& path) {
    return engine.Comp<T>(path);
  }
  // Frames until the member stands on the floor.
  void Settle(int frames = 30) { engine.Frames(frames); }
  void SetAxis(const char* name, float v) { engine->GetInput().SetAxis(name, v); }

  TestEngine engine{{.content = std::filesystem::path(HEARTH_SOURCE_DIR) / "content"}};
};

}  // namespace hearth::test
