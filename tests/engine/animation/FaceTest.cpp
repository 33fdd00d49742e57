// Faces: every person and the dog has eyes, brows and a mouth; their blinks
// come 2 to 6 game seconds apart and the same in every run; the mouth moves
// while the face talks and only then; expressions move the brows and the
// mouth's corners the way they read.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/animation/Face.h"
#include "engine/animation/Pose.h"
#include "engine/render/Model.h"
#include "engine/render/Render.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

using test::TempDir;
using test::TestEngine;
using test::WriteFile;

const Model& Get(const char* name) {
  const Model* m = FindModel(name);
  if (!m) ADD_FAILURE() << name << " is not in the library";
  static const Model empty;
  return m ? *m : empty;
}

// The name of the palette entry a part of `joint` wears, for each part there.
std::vector<std::string> MaterialsOn(const Model& m, const char* joint) {
  std::vector<std::string> names;
  const int j = m.FindJoint(joint);
  for (const ModelPart& p : m.parts)
    if (p.joint == j && !p.mesh.vertices.empty())
      names.push_back(p.material >= 0 && p.material < static_cast<int>(m.palette.size())
                          ? m.palette[static_cast<size_t>(p.material)].name
                          : "?");
  return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(Faces, EveryFigureAndTheDogHasEyesWithWhitesAndPupilsBrowsAndAMouth) {
  int faces = 0;
  for (const Model& m : GetAllModels()) {
    if (m.rig != ModelRig::Rig_Figure && m.rig != ModelRig::Rig_Dog) continue;
    SCOPED_TRACE(m.name);
    ++faces;
    for (const char* eye : {"eyeL", "eyeR"}) {
      const std::vector<std::string> on = MaterialsOn(m, eye);
      EXPECT_TRUE(Has(on, "EyeWhite")) << eye << " has a white";
      EXPECT_EQ(on.size(), 2u) << eye << " has a white and a pupil";
    }
    for (const char* part : {"browL", "browR", "mouth", "mouthL", "mouthR"})
      EXPECT_FALSE(MaterialsOn(m, part).empty()) << part;
    // The face looks forward: the eyes lie in front of the head's joint.
    const int head = m.FindJoint("head"), eye = m.FindJoint("eyeL");
    ASSERT_GE(head, 0);
    ASSERT_GE(eye, 0);
    EXPECT_EQ(m.joints[static_cast<size_t>(eye)].parent, head);
    EXPECT_GT(m.joints[static_cast<size_t>(eye)].rest.z, m.joints[static_cast<size_t>(head)].rest.z);
  }
  EXPECT_GE(faces, 11) << "the family, its variants, the guests, the waiter and the dog";
}

// The start times of the blinks of `seed` in the first `seconds`, found by
// sampling the eyes each frame as a run sees them.
std::vector<double> BlinksSeen(uint32_t seed, double seconds) {
  std::vector<double> starts;
  bool shut = false;
  for (int f = 0; f * test::kFrame < seconds; ++f) {
    const double t = f * static_cast<double>(test::kFrame);
    const bool now = EyesShut(seed, t) > 0.0f;
    if (now && !shut) starts.push_back(t);
    shut = now;
  }
  return starts;
}

TEST(Faces, BlinksComeTwoToSixSecondsApartAndDifferFromFaceToFace) {
  std::vector<std::vector<double>> all;
  for (uint32_t seed : {FaceSeed("Mother", "family/mother"), FaceSeed("Father", "family/father"),
                        FaceSeed("Dog", "animals/dog"), 0u, 0xffffffffu}) {
    SCOPED_TRACE(seed);
    const std::vector<double> starts = BlinksSeen(seed, 600.0);
    ASSERT_GT(starts.size(), 90u);
    EXPECT_LE(starts.front(), 6.0);
    for (size_t i = 1; i < starts.size(); ++i) {
      EXPECT_GE(starts[i] - starts[i - 1], 2.0 - test::kFrame) << "blink " << i;
      EXPECT_LE(starts[i] - starts[i - 1], 6.0 + test::kFrame) << "blink " << i;
    }
    // The next blink is where the frames found it.
    EXPECT_NEAR(NextBlinkStart(seed, starts[3] - 0.5), starts[3], test::kFrame);
    all.push_back(starts);
  }
  EXPECT_NE(all[0], all[1]) << "the mother and the father do not blink together";
}

// A figure blinking and talking in a scene through the headless loop: how
// shut its left eye is and how open its mouth, frame by frame.
struct FaceFrames {
  std::vector<float> eye, mouth;
};

FaceFrames PlayFace(bool talking, int frames) {
  TempDir dir;
  TestEngine engine;
  const std::string scene = std::string(R"(name: Faces
objects:
  - name: Mother
    components:
      - MeshRenderer: {model: family/mother}
      - Face: {talking: )") + (talking ? "true" : "false") + "}\n";
  FaceFrames out;
  if (!engine->LoadSceneFileNow(WriteFile(dir.Path(), "faces.yaml", scene))) {
    ADD_FAILURE() << "the scene loads";
    return out;
  }
  const MeshRenderer& body = engine.Comp<MeshRenderer>("/Mother");
  const Model* m = body.GetModel();
  const auto eye = static_cast<size_t>(m->FindJoint("eyeL"));
  const auto mouth = static_cast<size_t>(m->FindJoint("mouth"));
  ModelPose pose;
  for (int f = 0; f < frames; ++f) {
    engine.Frame();
    GetPose(body, pose);
    out.eye.push_back(glm::length(glm::vec3(pose.joints[eye][1])));
    out.mouth.push_back(glm::length(glm::vec3(pose.joints[mouth][1])));
  }
  return out;
}

TEST(Faces, AFigureBlinksTheSameInTwoRunsAndItsMouthMovesOnlyWhileItTalks) {
  const int frames = 60 * 20;
  const FaceFrames first = PlayFace(true, frames), second = PlayFace(true, frames);
  ASSERT_EQ(first.eye.size(), static_cast<size_t>(frames));
  EXPECT_EQ(first.eye, second.eye) << "blinks are seeded";
  int shutFrames = 0;
  for (float e : first.eye) shutFrames += e < 0.5f;
  EXPECT_GE(shutFrames, 3) << "it blinks in 20 s";
  EXPECT_LE(shutFrames, 60) << "and its eyes are open most of the time";

  auto spread = [](const std::vector<float>& v) {
    return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
  };
  EXPECT_GT(spread(first.mouth), 1.5f) << "the mouth opens and shuts while it talks";
  const FaceFrames quiet = PlayFace(false, 300);
  EXPECT_LT(spread(quiet.mouth), 1e-4f) << "and keeps still while it does not";
}

TEST(Faces, ExpressionsMoveTheBrowsAndTheMouthsCorners) {
  const Model& m = Get("family/daughter");
  const auto corner = static_cast<size_t>(m.FindJoint("mouthR"));
  const auto brow = static_cast<size_t>(m.FindJoint("browL"));
  const auto mouth = static_cast<size_t>(m.FindJoint("mouth"));
  auto sample = [&](Expression e) {
    PoseInput in;
    in.face.expression = e;
    in.face.time = 1e6;  // between blinks or not: the brows and mouth do not care
    ModelPose pose;
    SamplePose(m, in, pose);
    return pose;
  };
  // The right corner's outer end (+x) goes up in a smile and down when sad.
  auto cornerRise = [&](const ModelPose& p) { return p.joints[corner][0].y; };
  auto browHeight = [&](const ModelPose& p) { return p.joints[brow][3].y; };
  auto mouthOpen = [&](const ModelPose& p) { return glm::length(glm::vec3(p.joints[mouth][1])); };
  const ModelPose neutral = sample(Expression::Neutral), smile = sample(Expression::Smile),
                  sad = sample(Expression::Sad), surprise = sample(Expression::Surprise);
  EXPECT_NEAR(cornerRise(neutral), 0.0f, 1e-5f);
  EXPECT_GT(cornerRise(smile), 0.3f);
  EXPECT_LT(cornerRise(sad), -0.3f);
  EXPECT_GT(browHeight(surprise), browHeight(neutral) + 0.02f);
  EXPECT_GT(mouthOpen(surprise), 2.5f);
  EXPECT_NEAR(mouthOpen(neutral), 1.0f, 1e-5f);

  Expression parsed = Expression::Neutral;
  for (Expression e : {Expression::Neutral, Expression::Smile, Expression::Talk,
                       Expression::Surprise, Expression::Sad}) {
    EXPECT_TRUE(ParseExpression(ExpressionName(e), parsed));
    EXPECT_EQ(parsed, e);
  }
  EXPECT_TRUE(ParseExpression("Smile", parsed));
  EXPECT_FALSE(ParseExpression("grin", parsed));
}

}  // namespace
}  // namespace hearth
