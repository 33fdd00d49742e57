// Named content assets that component fields refer to. The engine keeps only
// the name (and, for materials, the colour); the desktop program finds the file
// under content/pictures or content/sounds and draws or plays it.
#pragma once

#include <glm/vec4.hpp>
#include <string>

namespace hearth {

// A picture in content/pictures (PNG), by file name without extension.
struct Picture {
  std::string name;
  bool IsSet() const { return !name.empty(); }
  bool operator==(const Picture&) const = default;
};

// A sound clip in content/sounds (WAV), by file name without extension.
struct SoundClip {
  std::string name;
  bool IsSet() const { return !name.empty(); }
  bool operator==(const SoundClip&) const = default;
};

// An animation clip, held for its name: the state machine plays the state of that name.
struct AnimClip {
  std::string name;
  bool IsSet() const { return !name.empty(); }
  bool operator==(const AnimClip&) const = default;
};

// A surface: a colour and an optional picture.
struct Material {
  std::string name;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  Picture picture;
  bool operator==(const Material&) const = default;
};

}  // namespace hearth
