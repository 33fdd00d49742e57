// A linked GL shader program with uniform look-up by name.
#pragma once

#include "desktop/Gl.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hearth::desktop {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; false with the driver's log in `error`.
  bool Build(std::string_view vertexSource, std::string_view fragmentSource, std::string& error);
  void Use() const { glUseProgram(id_); }
  GLuint GetId() const { return id_; }

  void Set(const char* name, int v);
  void Set(const char* name, float v);
  void Set(const char* name, const glm::vec2& v);
  void Set(const char* name, const glm::vec3& v);
  void Set(const char* name, const glm::vec4& v);
  // An array of `count` vec2s or vec4s, from its first element.
  void Set(const char* name, const glm::vec2* v, int count);
  void Set(const char* name, const glm::vec4* v, int count);
  void Set(const char* name, const glm::mat3& v);
  void Set(const char* name, const glm::mat4& v);

 private:
  GLint Location(const char* name);
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace hearth::desktop
