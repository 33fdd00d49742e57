// ParticleBurst: the game's moments, seen and heard. One burst is a handful
// of short-lived pieces and a sound, all played at once:
// - "sparkles": twinkling points that spring out of the object's place (plus
//   `offset`) and fade, drawn in the 3D view (an objective reached);
// - "confetti": paper pieces that flutter down the whole screen from its top
//   edge, over the panels (a level won).
// A burst plays when its object is switched on (`on: enable`), when an object
// tagged `tag` walks into the object's trigger volume (`on: trigger`), or
// when a script calls the cue of that name on the object (any other word,
// e.g. `on: done` for a finished chore: PlayCue). `count: 0` plays the sound
// alone (a tick).
//
// The pieces move by the loop's real time (they keep falling while a panel
// stops game time) and are worked out from their start and seed alone, so a
// headless run knows where each one is on every frame, and two runs agree. A
// burst outlives its object (a checkpoint removed as it is reached) and ends
// with its scene. Each play with pieces is traced as "particles".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class World;

// One piece as drawn this frame.
struct Particle {
  glm::vec3 position{0.0f};  // sparkles: world metres; confetti: the screen's 0..1 (y down)
  glm::vec4 color{1.0f};     // alpha fades out as it ends
  float size = 0.1f;         // sparkles: metres across; confetti: share of the screen's height
  float angle = 0.0f;        // radians: confetti's turn
  float flip = 1.0f;         // confetti's width as it tumbles: -1..1
};

class ParticleBurst : public Component {
 public:
  std::string style = "sparkles";  // sparkles | confetti
  std::string on = "trigger";      // enable | trigger | a cue's name
  std::string tag = "Player";      // who sets off a trigger burst
  bool once = true;                // a trigger burst plays only the first time
  int count = 28;
  float life = 1.2f;    // real seconds a piece lasts
  float speed = 2.5f;   // sparkles: metres a second outward; confetti: screens a second down
  float size = 0.14f;
  glm::vec3 offset{0.0f, 1.0f, 0.0f};
  std::vector<glm::vec4> colors;  // none: the style's own
  SoundClip sound;
  float volume = 0.8f;

  void OnEnable() override;
  void OnTriggerEnter(GameObject& other) override;
  // Plays the burst now (an operation content can call).
  void Play();
  // Plays the enabled bursts on `object` and its children whose `on` is
  // `cue` (an object holds one burst: a second one goes on a child); how many played.
  static int PlayCue(GameObject& object, std::string_view cue);

  static void Register(TypeBuilder<ParticleBurst>& t);

 private:
  bool played_ = false;
  uint32_t plays_ = 0;
};

// The live bursts of the running scene.
class ParticleBursts {
 public:
  struct Burst {
    bool confetti = false;
    glm::vec3 origin{0.0f};
    double start = 0.0;  // real time
    uint32_t seed = 0;
    int count = 0;
    float life = 1.0f, speed = 1.0f, size = 0.1f;
    std::vector<glm::vec4> colors;
  };
  // The running engine's (nullptr when none runs).
  static ParticleBursts* Find();

  void Add(Burst burst);
  // The pieces alive at real time `now` (bursts over by then are dropped).
  void Sample(double now, std::vector<Particle>& sparkles, std::vector<Particle>& confetti);
  int GetLiveCount(double now);  // pieces alive at `now`
  void Clear() { bursts_.clear(); }

 private:
  void DropEnded(double now);
  std::vector<Burst> bursts_;
};

// Added once by the render types' installation: keeps the bursts, cleared at each scene load.
void InstallParticles(World& engine);

}  // namespace hearth
