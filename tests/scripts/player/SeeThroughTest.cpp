// What stands between the camera and the member fades out of the way over a
// few frames and back once the line is clear; the member, what it carries and
// the people around never fade; and the line test sees what is drawn: a
// primitive's turned box, a model's triangles rather than its bounds.
#include "scripts/player/SeeThrough.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/render/Render.h"
#include "engine/render/SeeThrough.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

// A camera that follows the member, and the member's body.
constexpr const char* kCameraAndMember = R"(
objects:
  - name: Camera
    components:
      - Camera
      - RPGCamera: {target: /Member}
      - SeeThrough: {alpha: 0.25, fadeSeconds: 0.2}
  - name: Member
    tag: Player
    children:
      - {name: Body, components: [{MeshRenderer: {model: family/mother}}]}
)";

// The camera 4 m behind the member (towards -z), its look point 1.2 m up; in
// the line between them a wall, the son and the tray the member carries.
class SeeThroughFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string scene = std::string(kCameraAndMember) + R"(
      - {name: Tray, position: [0.05, 1.55, -0.3], components: [{MeshRenderer: {shape: box, size: [0.4, 0.1, 0.3]}}]}
  - {name: Wall, position: [0, 1.5, -2], components: [{MeshRenderer: {shape: box, size: [3, 3, 0.2]}}]}
  - {name: Aside, position: [3, 1.5, -2], components: [{MeshRenderer: {shape: box, size: [1, 3, 0.2]}}]}
  - {name: Son, position: [0.45, 0, -3], components: [{MeshRenderer: {model: family/son}}]}
)";
    ASSERT_TRUE(engine->LoadSceneFileNow(test::WriteFile(dir.Path(), "see.yaml", scene)));
  }
  MeshRenderer& R(const std::string& path) { return engine.Comp<MeshRenderer>(path); }
  test::TempDir dir;
  test::TestEngine engine{{.systems = true}};
};

TEST_F(SeeThroughFixture, AWallInTheLineFadesOverAFewFramesAndComesBackWhenTheLineClears) {
  engine.Frame();
  MeshRenderer& wall = R("/Wall");
  EXPECT_TRUE(wall.IsSeenThrough()) << "marked on the first frame";
  EXPECT_GT(wall.GetSeeThrough(), 0.25f) << "not popped out at once";
  EXPECT_LT(wall.GetSeeThrough(), 1.0f);
  // 0.2 s at 60 frames a second: twelve frames from whole to faded, one pace.
  float last = wall.GetSeeThrough();
  for (int f = 2; f <= 12; ++f) {
    engine.Frame();
    EXPECT_LT(wall.GetSeeThrough(), last) << "frame " << f;
    last = wall.GetSeeThrough();
  }
  EXPECT_FLOAT_EQ(wall.GetSeeThrough(), 0.25f);
  engine.Frames(30);
  EXPECT_FLOAT_EQ(wall.GetSeeThrough(), 0.25f) << "it stays faded while it hides the member";
  // Not faded: beside the line, the person in it, the member and the tray it carries.
  glm::vec3 eye, head;
  ASSERT_TRUE(engine.Comp<SeeThrough>("/Camera").GetSightLine(eye, head));
  for (const char* path : {"/Son", "/Member/Tray"})
    EXPECT_TRUE(LineMeetsRenderer(R(path), eye, head)) << path << " is in the line";
  for (const char* path : {"/Aside", "/Son", "/Member/Body", "/Member/Tray"}) {
    EXPECT_FALSE(R(path).IsSeenThrough()) << path;
    EXPECT_FLOAT_EQ(R(path).GetSeeThrough(), 1.0f) << path;
  }

  // The member steps out from behind the wall (the camera follows): the wall fades back in.
  engine->Find("/Member")->GetTransform().SetPosition({6, 0, 0});
  engine.Frame();
  EXPECT_FALSE(wall.IsSeenThrough());
  EXPECT_GT(wall.GetSeeThrough(), 0.25f);
  EXPECT_LT(wall.GetSeeThrough(), 1.0f);
  engine.Frames(11);
  EXPECT_FLOAT_EQ(wall.GetSeeThrough(), 1.0f);
}

TEST_F(SeeThroughFixture, FadingGoesOnUnderAPanelAndSwitchingItOffLeavesNothingFaded) {
  Time::SetTimeScale(0.0f);  // a panel stops the game clock; the fade runs on frames
  engine.Frames(13);
  EXPECT_FLOAT_EQ(R("/Wall").GetSeeThrough(), 0.25f);
  engine.Comp<SeeThrough>("/Camera").SetEnabled(false);
  EXPECT_FLOAT_EQ(R("/Wall").GetSeeThrough(), 1.0f);
  EXPECT_FALSE(R("/Wall").IsSeenThrough());
}

TEST_F(SeeThroughFixture, TheLineEndsAtTheHeadAsTheFigureIsPosed) {
  SeeThrough& see = engine.Comp<SeeThrough>("/Camera");
  GameObject& member = *engine->Find("/Member");
  engine.Frame();
  const glm::vec3 standing = SeeThrough::HeadOf(member, 1.2f);
  EXPECT_NEAR(standing.x, 0.0f, 0.05f);
  EXPECT_NEAR(standing.z, 0.0f, 0.1f);
  EXPECT_GT(standing.y, 1.4f) << "a standing woman's head";
  EXPECT_LT(standing.y, 1.75f);
  R("/Member/Body").pose = "sit";
  EXPECT_LT(SeeThrough::HeadOf(member, 1.2f).y, standing.y - 0.3f) << "seated, it is lower";
  R("/Member/Body").pose = "";
  // From the drawn camera to the near side of the head.
  glm::vec3 eye, head;
  ASSERT_TRUE(see.GetSightLine(eye, head));
  EXPECT_NEAR(eye.z, -4.0f, 0.3f);
  EXPECT_NEAR(glm::length(head - standing), SeeThrough::kHeadReach, 1e-4f);
  EXPECT_NEAR(glm::length(eye - head) + SeeThrough::kHeadReach, glm::length(eye - standing), 1e-3f);
  // Switched off, the member has no line: the wall comes back.
  member.SetActive(false);
  EXPECT_FALSE(see.GetSightLine(eye, head));
  engine.Frames(13);
  EXPECT_FLOAT_EQ(R("/Wall").GetSeeThrough(), 1.0f);
}

// The child of `parent` called `name`.
GameObject& At(GameObject& parent, const char* name) {
  for (GameObject* o : parent.GetChildren())
    if (o->GetName() == name) return *o;
  ADD_FAILURE() << "no " << name;
  return parent;
}

// The kept lists never show a stale place: whatever a frame changes about
// the still things beside the line (moved, turned, scaled, re-parented,
// switched on, made active, added, moved away), the line is tried against
// them where they are now, with a move listener free and with every one
// taken (the change stamps tell then).
TEST(SeeThroughKeptLists, AChangeBesideTheLineIsSeenInItsFrame) {
  struct Case {
    const char* what;
    const char* path;  // the renderer to look at afterwards
    bool inLine;
    void (*change)(GameObject& scene);  // given the root of the scene's still things
  };
  const Case cases[] = {
      {"moved into the line", "/Still/Aside", true,
       [](GameObject& s) { At(s, "Aside").GetTransform().SetPosition({0, 1.5f, -3}); }},
      {"its parent moved", "/Still/Stand/Shelf", true,
       [](GameObject& s) { At(s, "Stand").GetTransform().SetPosition({0, 0, -3}); }},
      {"turned across it", "/Still/Plank", true,
       [](GameObject& s) { At(s, "Plank").GetTransform().SetEulerAngles({0, 90, 0}); }},
      {"scaled over it", "/Still/Aside", true,
       [](GameObject& s) { At(s, "Aside").GetTransform().SetLocalScale({8, 1, 1}); }},
      {"re-parented under a thing in it", "/Still/Wall/Shelf", true,
       [](GameObject& s) {
         At(At(s, "Stand"), "Shelf").SetParent(&At(s, "Wall"), false);
         At(At(s, "Wall"), "Shelf").GetTransform().SetLocalPosition({0, 0, -1});
       }},
      {"switched on", "/Still/Hidden", true,
       [](GameObject& s) { At(s, "Hidden").GetComponent<MeshRenderer>()->SetEnabled(true); }},
      {"made active", "/Still/Asleep", true, [](GameObject& s) { At(s, "Asleep").SetActive(true); }},
      {"added", "/Still/New", true,
       [](GameObject& s) {
         GameObject& o = World::Get().CreateObject("New", &s);
         o.GetTransform().SetPosition({0, 1.5f, -3});
         o.AddComponent<MeshRenderer>()->size = {2, 3, 0.2f};
       }},
      {"moved away", "/Still/Wall", false,
       [](GameObject& s) { At(s, "Wall").GetTransform().SetPosition({-6, 1.5f, -2}); }},
  };
  const std::string scene = std::string(kCameraAndMember) + R"(
  - name: Still
    children:
      - {name: Wall, position: [0, 1.5, -2], components: [{MeshRenderer: {shape: box, size: [3, 3, 0.2]}}]}
      - {name: Aside, position: [3, 1.5, -2.5], components: [{MeshRenderer: {shape: box, size: [1, 3, 0.2]}}]}
      - name: Stand
        position: [12, 0, -3]
        children:
          - {name: Shelf, position: [0, 1.5, 0], components: [{MeshRenderer: {shape: box, size: [2, 3, 0.2]}}]}
      - {name: Plank, position: [1.5, 1.6, -3], components: [{MeshRenderer: {shape: box, size: [0.2, 3, 4]}}]}
      - {name: Hidden, position: [0, 1.5, -3], components: [{MeshRenderer: {shape: box, size: [2, 3, 0.2], enabled: false}}]}
      - {name: Asleep, active: false, position: [0, 1.5, -3], components: [{MeshRenderer: {shape: box, size: [2, 3, 0.2]}}]}
)";
  for (const bool crowded : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (crowded ? ", every listener taken" : ""));
      // Listeners taken before the scene wakes leave the see-through none.
      std::vector<int> taken;
      if (crowded)
        for (int id; (id = Transform::AddMoveListener([](void*, GameObject&) {}, nullptr)) >= 0;)
          taken.push_back(id);
      {
        test::TempDir dir;
        test::TestEngine engine{{.systems = true}};
        ASSERT_TRUE(engine->LoadSceneFileNow(test::WriteFile(dir.Path(), "kept.yaml", scene)));
        engine.Frames(15);  // listed, and the wall faded
        ASSERT_TRUE(engine.Comp<MeshRenderer>("/Still/Wall").IsSeenThrough());
        c.change(*engine->Find("/Still"));
        engine.Frame();
        const MeshRenderer& r = engine.Comp<MeshRenderer>(c.path);
        glm::vec3 eye, head;
        ASSERT_TRUE(engine.Comp<SeeThrough>("/Camera").GetSightLine(eye, head));
        EXPECT_EQ(LineMeetsRenderer(r, eye, head), c.inLine) << "the case is what it says";
        EXPECT_EQ(r.IsSeenThrough(), c.inLine);
        EXPECT_EQ(engine.Comp<MeshRenderer>("/Still/Plank").IsSeenThrough(),
                  LineMeetsRenderer(engine.Comp<MeshRenderer>("/Still/Plank"), eye, head));
      }
      for (int id : taken) Transform::RemoveMoveListener(id);
    }
  }
}

TEST(LineMeetsRenderer, SeesTheDrawnSurfaceNotItsBounds) {
  test::TempDir dir;
  test::TestEngine engine;
  const char* scene = R"(
objects:
  - {name: Turned, position: [0, 1, 0], rotation: [0, 45, 0], components: [{MeshRenderer: {shape: box, size: [2, 2, 0.2]}}]}
  - {name: Wall, position: [10, 1.5, 0], scale: [4, 1, 1], components: [{MeshRenderer: {model: house/wall, size: [1, 3, 0.2]}}]}
  - {name: Goal, position: [20, 0, 0], components: [{MeshRenderer: {model: sport/goal}}]}
)";
  ASSERT_TRUE(engine->LoadSceneFileNow(test::WriteFile(dir.Path(), "lines.yaml", scene)));
  struct Case {
    const char* path;
    glm::vec3 from, to;
    bool meets;
  };
  const Case cases[] = {
      {"/Turned", {-3, 1, -3}, {3, 1, 3}, true},         // through its middle
      {"/Turned", {-3, 1, 3}, {3, 1, -3}, true},         // across it, along its face
      {"/Turned", {1.0f, 1, -3}, {1.0f, 1, 3}, false},   // past its end, once turned
      {"/Turned", {-3, 1, -3}, {-1, 1, -1}, false},      // stops short of it
      {"/Turned", {0, 2.5f, -3}, {0, 2.5f, 3}, false},   // over it
      {"/Wall", {11, 1.5f, -3}, {11, 1.5f, 3}, true},    // through the stretched wall
      {"/Wall", {12.5f, 1.5f, -3}, {12.5f, 1.5f, 3}, false},  // past its stretched end
      {"/Wall", {11, 3.2f, -3}, {11, 3.2f, 3}, false},   // over its top
      // Into the goal's mouth, between its posts and under the bar, and across
      // it under the net: inside its bounds, yet on no surface of it.
      {"/Goal", {20, 1, 2}, {20, 1, -0.3f}, false},
      {"/Goal", {18, 1.5f, -0.2f}, {22, 1.5f, -0.2f}, false},
      {"/Goal", {20, 1, 2}, {20, 1, -2}, true},  // on into the net
  };
  for (const Case& c : cases)
    EXPECT_EQ(LineMeetsRenderer(engine.Comp<MeshRenderer>(c.path), c.from, c.to), c.meets)
        << c.path << " from " << c.from.x << ", " << c.from.y << ", " << c.from.z;
}

}  // namespace
}  // namespace hearth
