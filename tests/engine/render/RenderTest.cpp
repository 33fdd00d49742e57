// Mesh renderers: which entry of the material list a shape wears.
#include <gtest/gtest.h>

#include "engine/hub/Engine.h"
#include "engine/render/Render.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

using test::TempDir;
using test::TestEngine;
using test::WriteFile;

// A car body with seven paints, worn as entry 6, and two renderers whose
// index is out of their lists.
constexpr const char* kScene = R"(name: Garage
objects:
  - name: Body
    components:
      - MeshRenderer:
          materialIndex: 6
          materials: [{color: [0, 0, 0]}, {}, {}, {}, {}, {}, {name: Paint, color: [0.8, 0.1, 0.1]}]
  - name: Plain
    components:
      - MeshRenderer: {materials: [{name: Wood}, {name: Steel}]}
  - name: Bumper
    components:
      - MeshRenderer: {materialIndex: 2, materials: [{name: Chrome}, {name: Rubber}]}
  - name: Bare
    components:
      - MeshRenderer: {materialIndex: -1}
)";

const Material* Shown(Engine& engine, const char* path) {
  GameObject* o = engine.Find(path);
  return o ? o->GetComponent<MeshRenderer>()->GetShownMaterial() : nullptr;
}

TEST(MeshRendererMaterial, MaterialIndexPicksTheEntryAndOutOfRangeFallsBackToTheFirstOnce) {
  TempDir dir;
  TestEngine engine;
  ASSERT_TRUE(engine->LoadSceneFileNow(WriteFile(dir.Path(), "garage.yaml", kScene)));

  const Material* paint = Shown(*engine, "/Body");
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(paint->name, "Paint");
  EXPECT_EQ(Shown(*engine, "/Plain")->name, "Wood") << "the default is entry 0";
  EXPECT_EQ(Shown(*engine, "/Bumper")->name, "Chrome") << "out of range: entry 0";
  EXPECT_EQ(Shown(*engine, "/Bare"), nullptr) << "no list: nothing to wear, no crash";

  // Both bad indices were reported when the scene loaded, and asking again
  // (the desktop asks every frame) adds nothing.
  const std::vector<std::string> errors = engine.Lines("content_error");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_TRUE(engine.HasLine("content_error", "/Bumper: materialIndex 2 is not an entry of its 2"));
  EXPECT_TRUE(engine.HasLine("content_error", "/Bare: materialIndex -1"));
  for (int i = 0; i < 3; ++i) Shown(*engine, "/Bumper");
  EXPECT_EQ(engine.Lines("content_error").size(), 2u);
}

}  // namespace
}  // namespace hearth
