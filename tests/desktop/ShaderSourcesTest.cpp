// Every shader of the 3D view compiles for each target as the reference
// compiler reads it (glslangValidator): GLSL 3.30 for the desktop and
// GLSL ES 3.00 for WebGL 2, so a body that only one of the two accepts is
// caught here rather than on a page that shows nothing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "desktop/Shaders.h"

namespace hearth::desktop {
namespace {

namespace fs = std::filesystem;

// The validator's exit status for `file`; -1 when it could not be run.
int Validate(const fs::path& file) {
  const pid_t child = fork();
  if (child == 0) {
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, STDOUT_FILENO);
    execl(HEARTH_GLSLANG, HEARTH_GLSLANG, file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(ShaderSources, EveryShaderCompilesForTheDesktopAndTheWeb) {
  struct Case {
    const char* name;
    ShaderStage stage;
    const char* body;
  };
  const Case cases[] = {
      {"lit", ShaderStage::Stage_Vertex, shaders::kLitVertex},
      {"lit", ShaderStage::Stage_Fragment, shaders::kLitFragment},
      {"depth", ShaderStage::Stage_Vertex, shaders::kDepthVertex},
      {"depth", ShaderStage::Stage_Fragment, shaders::kDepthFragment},
      {"screen", ShaderStage::Stage_Vertex, shaders::kScreenVertex},
      {"sky", ShaderStage::Stage_Fragment, shaders::kSkyFragment},
      {"smooth", ShaderStage::Stage_Fragment, shaders::kSmoothFragment},
  };
  const fs::path dir = fs::temp_directory_path() / ("hearth-shaders-" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const Case& c : cases)
    for (ShaderTarget target : {ShaderTarget::Target_Desktop, ShaderTarget::Target_Web}) {
      const bool web = target == ShaderTarget::Target_Web;
      // The validator tells the stage by the file's extension.
      const fs::path file = dir / (std::string(c.name) + (web ? "-web" : "-desktop") +
                                   (c.stage == ShaderStage::Stage_Vertex ? ".vert" : ".frag"));
      std::ofstream(file) << ShaderSource(target, c.stage, c.body);
      EXPECT_EQ(Validate(file), 0) << file.filename() << " does not compile";
    }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace hearth::desktop
