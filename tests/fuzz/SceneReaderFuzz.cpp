// Fuzzes the scene reader with its includes and templates. An input is a
// scene file, optionally followed by more files, each after a line
//   #= path/in/the/content/folder.yaml
// The game's own templates are in the content folder too, so scenes from
// content/ (the seeds) find theirs. A scene without errors is built (physics,
// navmesh, the game's scripts) and plays two frames. Errors are fine; a
// crash, a hang or running out of memory is a finding.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/HeadlessRunner.h"
#include "engine/hub/EngineTypes.h"
#include "engine/hub/Engine.h"
#include "engine/scenes/Content.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fs = std::filesystem;
using namespace hearth;

namespace {

// A path the input may write: plain names under the content folder only.
bool SafePath(std::string_view p) {
  if (p.empty() || p.size() > 120 || p.front() == '/' || p.find("..") != std::string_view::npos)
    return false;
  for (char c : p)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-' ||
          c == '.'))
      return false;
  return true;
}

const fs::path& Content() {
  static const fs::path dir = [] {
    fs::path d = fuzz::Scratch() / "content";
    std::error_code ec;
    fs::copy(fs::path(HEARTH_SOURCE_DIR) / "content", d,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Engine* engine = [] {
    RegisterAllTypes();
    EngineConfig config;
    config.contentRoot = Content();
    config.logToStderr = false;
    auto* e = new Engine(config);  // lives as long as the process
    InstallEngineSystems(*e);
    return e;
  }();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The scene, then "#= name" parts.
  std::vector<fs::path> written;
  std::string_view scene = text;
  size_t cut = text.find("\n#= ");
  if (cut != std::string_view::npos) {
    scene = text.substr(0, cut + 1);
    std::string_view rest = text.substr(cut + 1);
    while (rest.starts_with("#= ")) {
      size_t eol = rest.find('\n');
      std::string_view name = rest.substr(3, eol == std::string_view::npos ? rest.npos : eol - 3);
      rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 1);
      size_t next = rest.find("\n#= ");
      std::string_view body = rest.substr(0, next == std::string_view::npos ? rest.npos : next + 1);
      rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
      if (!SafePath(name)) continue;
      fs::path file = Content() / name;
      fuzz::Put(file, body);
      written.push_back(file);
    }
  }
  fs::path file = Content() / "scenes/fuzz.yaml";
  fuzz::Put(file, scene);
  if (engine->LoadSceneFileNow(file)) {
    for (int frame = 0; frame < 2; ++frame) engine->RunFrame(1.0f / 60.0f);
    if (std::getenv("HEARTH_FUZZ_VERBOSE")) std::fprintf(stderr, "  loaded and played\n");
  }
  // The next input starts from the game's templates again.
  std::error_code ec;
  for (const fs::path& p : written) {
    fs::remove(p, ec);
    fs::path game = fs::path(HEARTH_SOURCE_DIR) / "content" / fs::relative(p, Content(), ec);
    if (fs::is_regular_file(game, ec)) fs::copy_file(game, p, fs::copy_options::overwrite_existing, ec);
  }
  return 0;
}
