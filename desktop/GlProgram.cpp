/*
 * Turns two shader sources into a linked GL program and writes its uniforms by name. Build sends
 * each source through Compile, then links; both steps report through CheckStatus into the caller's
 * error string. The Set overloads all go through Location, which remembers what the driver
 * answered. glUniform calls write to the program in use, so Use must come before Set, with the GL
 * context current.
 */
#include "desktop/GlProgram.h"

#include <glm/gtc/type_ptr.hpp>

namespace hearth::desktop {

namespace {

// False with `what` and the driver's log in `error` when `status` of the
// shader or program `id` is not set.
bool CheckStatus(GLuint id, GLenum status, void (*getIv)(GLuint, GLenum, GLint*),
                 void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*), const char* what,
                 std::string& error) {
  GLint ok = 0;
  getIv(id, status, &ok);
  if (ok) return true;
  // Zero-filled, so the message stays well formed if the driver writes no log; a longer log is cut
  // to 2047 characters.
  char log[2048] = {};
  getLog(id, sizeof log, nullptr, log);
  error = std::string(what) + ": " + log;
  return false;
}

GLuint Compile(GLenum kind, std::string_view source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.data();
  // A string_view need not end in a null, so its length is passed along.
  const auto length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  if (!CheckStatus(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog,
                   kind == GL_VERTEX_SHADER ? "vertex shader" : "fragment shader", error)) {
    // Zero is never a valid shader name, so Build can take it as failure.
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(std::string_view vertexSource, std::string_view fragmentSource,
                      std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Detached, the shader objects go when deleted (attached, the driver keeps
  // them with their compiled form for as long as the program lives).
  glDetachShader(id_, vs);
  glDetachShader(id_, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  // After a failed link id_ keeps the program, and the destructor deletes it.
  return CheckStatus(id_, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "shader link",
                     error);
}

GLint GlProgram::Location(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  GLint loc = glGetUniformLocation(id_, name);
  // A missing name is remembered too, as -1, which glUniform calls silently ignore.
  locations_.emplace(name, loc);
  return loc;
}

void GlProgram::Set(const char* name, int v) {
  glUniform1i(Location(name), v);
}
void GlProgram::Set(const char* name, float v) {
  glUniform1f(Location(name), v);
}
void GlProgram::Set(const char* name, const glm::vec2& v) {
  glUniform2fv(Location(name), 1, glm::value_ptr(v));
}
void GlProgram::Set(const char* name, const glm::vec3& v) {
  glUniform3fv(Location(name), 1, glm::value_ptr(v));
}
void GlProgram::Set(const char* name, const glm::vec4& v) {
  glUniform4fv(Location(name), 1, glm::value_ptr(v));
}

void GlProgram::Set(const char* name, const glm::vec2* v, int count) {
  // An empty array sends nothing, and v is not read. Three vec2s are read as six floats in a row.
  if (count > 0) glUniform2fv(Location(name), count, &v[0].x);
}
void GlProgram::Set(const char* name, const glm::vec4* v, int count) {
  if (count > 0) glUniform4fv(Location(name), count, &v[0].x);
}
void GlProgram::Set(const char* name, const glm::mat3& v) {
  // glm stores columns first, as GL expects, so nothing is transposed.
  glUniformMatrix3fv(Location(name), 1, GL_FALSE, glm::value_ptr(v));
}
void GlProgram::Set(const char* name, const glm::mat4& v) {
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace hearth::desktop
