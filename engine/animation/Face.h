// Faces: the expression a person's or the dog's face wears, its blinks and
// its talking mouth. The face is part of the model (engine/render/models/):
// the eyes (whites and pupils) on the joints eyeL and eyeR, the brows on
// browL and browR, the mouth on mouth with its corners on mouthL and mouthR.
// An expression is a pose of those joints, sampled with the body's pose
// (Pose.h), so a headless run knows every face.
//
// A figure wears the expression of the Face component on its object (or its
// nearest parent with one); without one it looks neutral. Every face blinks,
// Face or not: the k-th blink starts at 4k + 2u seconds of game time, u a
// number from 0 to 1 drawn from the face's seed and k, so blinks come 2 to 6
// seconds apart, differ from face to face and are the same in every run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

enum class Expression { Neutral, Smile, Talk, Surprise, Sad };

// "neutral", "smile", "talk", "surprise", "sad" (compared without case);
// false for any other name.
bool ParseExpression(std::string_view name, Expression& out);
const char* ExpressionName(Expression e);

class Face : public Component {
 public:
  // The expression's name (above); an unknown one is a content error and
  // shows neutral.
  std::string expression = "neutral";
  // The mouth opens and closes, over whatever the expression is (a line
  // being spoken). The expression "talk" talks too.
  bool talking = false;

  static void Register(TypeBuilder<Face>& t);
  void SetExpression(Expression e) { expression = ExpressionName(e); }
  // The expression in force (neutral for an unknown name, reported once).
  Expression GetExpression() const;
  // Talks for `seconds` of game time from now (a line being spoken), or
  // stops at once.
  void TalkFor(double seconds);
  void StopTalking();
  bool IsTalking(double time) const { return talking || time < talkingUntil_; }

 private:
  double talkingUntil_ = -1.0;
  mutable bool reported_ = false;
};

// The Face of `object`, added when it has none.
Face& FaceOn(GameObject& object);
// Every person and dog drawn in `root` and under it wears `e` (their Faces
// are added where they have none).
void SetExpressionOf(GameObject& root, Expression e);
// The objects of the active scene that draw a person whose model's portrait
// is `portrait` (active ones only): whoever speaks a line with that picture.
std::vector<GameObject*> SpeakersOf(std::string_view portrait);

// What a face's pose is sampled from.
struct FaceInput {
  Expression expression = Expression::Neutral;
  bool talking = false;
  double time = 0.0;   // game seconds
  uint32_t seed = 0;   // the face's own blinks
};

// The blinks of a face: how long one lasts, when the first one at or after
// `time` starts, and how shut the eyes are at `time` (0 open, 1 shut).
constexpr double kBlinkLength = 0.16;
double NextBlinkStart(uint32_t seed, double time);
float EyesShut(uint32_t seed, double time);
// How far the mouth is open at `time` while talking (0 to 1): a syllable's
// open and shut about five times a second, never quite still.
float MouthOpen(double time);

// A seed for a face from the names that tell it from others in a scene.
uint32_t FaceSeed(std::string_view objectName, std::string_view modelName);

}  // namespace hearth
