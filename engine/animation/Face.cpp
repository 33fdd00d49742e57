/*
 * Turns expression names, talk deadlines and game time into the values a face is posed from.
 * Expressions are stored on a Face as text and parsed at each read, so content fields and code
 * share one path. Blinks and mouth movement keep no state: they are pure functions of time, and
 * for blinks also of a seed, so the pose sampler can ask for any moment in any order.
 */
#include "engine/animation/Face.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/NameHash.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Model.h"
#include "engine/render/Render.h"

namespace hearth {

namespace {

struct Named {
  const char* name;
  Expression expression;
};
constexpr Named kExpressions[] = {{"neutral", Expression::Neutral},
                                  {"smile", Expression::Smile},
                                  {"talk", Expression::Talk},
                                  {"surprise", Expression::Surprise},
                                  {"sad", Expression::Sad}};

// A number from 0 to 1 for blink `k` of the face `seed` (a hash, so any blink
// is found without counting the ones before it).
double BlinkJitter(uint32_t seed, int64_t k) {
  uint64_t x = (static_cast<uint64_t>(seed) << 32) ^ static_cast<uint64_t>(k);
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  // The top 53 bits fit a double exactly, so the result stays below 1.
  return static_cast<double>(x >> 11) / static_cast<double>(1ULL << 53);
}

constexpr double kBlinkSpacing = 4.0;  // seconds between the middles of the blinks' windows
// Spread plus blink length must stay under the spacing, or one blink could run into the next.
constexpr double kBlinkSpread = 2.0;   // each starts up to this far into its window

double BlinkStart(uint32_t seed, int64_t k) {
  return kBlinkSpacing * static_cast<double>(k) + kBlinkSpread * BlinkJitter(seed, k);
}

}  // namespace

// Only `name` is lowered, so the table's names must be lower case. On failure `out` is left alone,
// which GetExpression relies on for its neutral default.
bool ParseExpression(std::string_view name, Expression& out) {
  for (const Named& n : kExpressions) {
    const std::string_view candidate = n.name;
    if (candidate.size() == name.size() &&
        std::equal(candidate.begin(), candidate.end(), name.begin(), [](char a, char b) {
          return a == std::tolower(static_cast<unsigned char>(b));
        })) {
      out = n.expression;
      return true;
    }
  }
  return false;
}

const char* ExpressionName(Expression e) {
  for (const Named& n : kExpressions)
    if (n.expression == e) return n.name;
  return "neutral";
}

void Face::Register(TypeBuilder<Face>& t) {
  t.Field("expression", &Face::expression).Field("talking", &Face::talking);
}

Expression Face::GetExpression() const {
  Expression e = Expression::Neutral;
  // One report per Face, whatever names follow, because poses are sampled over and over.
  if (!ParseExpression(expression, e) && !reported_) {
    reported_ = true;
    if (World* world = World::TryGet())
      world->ReportContentError(GetGameObject().GetPath() + ": Face.expression \"" + expression +
                          "\" is none of neutral, smile, talk, surprise, sad");
  }
  return e;
}

void Face::TalkFor(double seconds) {
  const World* world = World::TryGet();
  // A new call replaces the old deadline, even with an earlier one: at time 10, 3 seconds means
  // talking until 13.
  talkingUntil_ = (world ? world->GetClock().time : 0.0) + seconds;
}

// IsTalking accepts either the flag or the deadline, so both are cleared.
void Face::StopTalking() {
  talking = false;
  talkingUntil_ = -1.0;
}

Face& FaceOn(GameObject& object) {
  if (Face* face = object.GetComponent<Face>()) return *face;
  return *object.AddComponent<Face>();
}

namespace {
bool HasFace(const MeshRenderer& r) {
  const Model* m = r.GetModel();
  return m && (m->rig == ModelRig::Rig_Figure || m->rig == ModelRig::Rig_Dog);
}
// The Face goes on the drawing object itself, where the pose lookup finds it before any parent's.
void ForEachFaceIn(GameObject& o, Expression e) {
  if (const MeshRenderer* r = o.GetComponent<MeshRenderer>(); r && HasFace(*r))
    FaceOn(o).SetExpression(e);
  for (GameObject* child : o.GetChildren()) ForEachFaceIn(*child, e);
}
}  // namespace

void SetExpressionOf(GameObject& root, Expression e) {
  ForEachFaceIn(root, e);
}

std::vector<GameObject*> SpeakersOf(std::string_view portrait) {
  std::vector<GameObject*> out;
  World* world = World::TryGet();
  // An empty portrait would otherwise match models that have none.
  if (!world || portrait.empty()) return out;
  for (MeshRenderer* r : world->GetActiveScene().FindComponents<MeshRenderer>())
    if (const Model* m = r->GetModel(); m && m->portrait == portrait)
      out.push_back(&r->GetGameObject());
  return out;
}

double NextBlinkStart(uint32_t seed, double time) {
  // The blink of this window, or else the next window's.
  const auto k = static_cast<int64_t>(std::floor(time / kBlinkSpacing));
  // Starts grow with i, so the loop ends. At time 9, k is 2: blink 1 began by 6, blink 2 begins
  // between 8 and 10, and blink 3 serves if that has passed.
  for (int64_t i = std::max<int64_t>(k - 1, 0);; ++i) {
    const double start = BlinkStart(seed, i);
    if (start >= time) return start;
  }
}

float EyesShut(uint32_t seed, double time) {
  if (time < 0.0) return 0.0f;
  const auto k = static_cast<int64_t>(std::floor(time / kBlinkSpacing));
  for (int64_t i = std::max<int64_t>(k - 1, 0); i <= k; ++i) {
    const double into = time - BlinkStart(seed, i);
    // Half way, at 0.08 seconds, the sine reaches 1 and the eyes are fully shut.
    if (into >= 0.0 && into < kBlinkLength)  // shut and open again, quickest at the middle
      return static_cast<float>(std::sin(3.14159265358979 * into / kBlinkLength));
  }
  return 0.0f;
}

float MouthOpen(double time) {
  const double syllable = 0.5 + 0.5 * std::sin(2.0 * 3.14159265358979 * 4.7 * time);
  // Ranges from 0.5 to 1, so syllables vary in size without the product leaving 0 to 1.
  const double phrase = 0.75 + 0.25 * std::sin(2.0 * 3.14159265358979 * 1.3 * time + 1.0);
  return static_cast<float>(std::clamp(syllable * phrase, 0.0, 1.0));
}

uint32_t FaceSeed(std::string_view objectName, std::string_view modelName) {
  return NameHash(modelName, NameHash("/", NameHash(objectName)));
}

}  // namespace hearth
