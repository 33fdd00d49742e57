// Pictures of the levels' chains through Graphviz (see ChainPictures.h).
#include "app/ChainPictures.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

// POSIX leaves the declaration of environ to the program; RunDot passes it on so that dot runs
// with this process's environment.
extern char** environ;

namespace hearth {

namespace fs = std::filesystem;

namespace {

// A text inside a Graphviz double-quoted string.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // A backslash goes before each quote and backslash, so a"b is written as a\"b and cannot end
    // the string early. A line break becomes the two characters \n, which Graphviz draws as a new
    // line.
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// A talk's first line, cut to fit a box.
std::string Shortened(const std::string& line, size_t longest = 48) {
  if (line.size() <= longest) return line;
  // The cut falls on the last space up to index 48, unless that space lies before index 24: a last
  // space at 45 cuts there, one at 10 is ignored and the text is cut at 48, inside a word.
  size_t cut = line.rfind(' ', longest);
  if (cut == std::string::npos || cut < longest / 2) cut = longest;
  return line.substr(0, cut) + "...";
}

// Runs `dot` on `in` into `out` as `format`; false when it cannot run or fails.
bool RunDot(const std::string& format, const fs::path& in, const fs::path& out, std::string& why) {
  // argv only points into these strings, so they must stay alive and unchanged until the spawn.
  std::string typeArg = "-T" + format, outArg = "-o" + out.string(), inArg = in.string();
  char dot[] = "dot";
  char* argv[] = {dot, typeArg.data(), outArg.data(), inArg.data(), nullptr};
#ifdef __EMSCRIPTEN__
  (void)argv;
  why = "the browser build draws no pictures of the chains";
  return false;
#else
  pid_t pid = 0;
  // The search for dot goes through PATH. The call returns an error number, so anything but 0 is a
  // failure.
  if (posix_spawnp(&pid, "dot", nullptr, nullptr, argv, environ) != 0) {
    why = "Graphviz's dot could not be started (is the graphviz package installed?)";
    return false;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // When the process starts but dot cannot be executed in it, the child exits with 127; that
    // case gets its own message.
    why = WIFEXITED(status) && WEXITSTATUS(status) == 127
              ? "Graphviz's dot is not installed (the graphviz package)"
              : "Graphviz's dot failed on " + in.string();
    return false;
  }
  return true;
#endif
}

}  // namespace

std::string ChainDot(const LevelGraph& graph) {
  // The slash keeps a zone "/Level1" from also shortening the paths under "/Level10".
  const std::string zone = graph.zone + "/";
  auto shortPath = [&](const std::string& path) {
    return path.starts_with(zone) ? path.substr(zone.size()) : path;
  };
  std::ostringstream dot;
  dot << "digraph level" << graph.level << " {\n"
      << "  graph [label="
      << Quoted("Level " + std::to_string(graph.level) + " (" + graph.zone + ")")
      << ", labelloc=t, fontname=\"DejaVu Sans\", fontsize=16, rankdir=TB, nodesep=0.3];\n"
      << "  node [fontname=\"DejaVu Sans\", fontsize=11, shape=box, style=\"rounded,filled\", "
         "fillcolor=\"#f2f2f2\", color=\"#555555\"];\n"
      << "  edge [fontname=\"DejaVu Sans\", fontsize=9, color=\"#555555\"];\n";
  // A node's index is its Graphviz name (n0, n1 and so on), and the edges below refer to nodes by
  // the same numbers.
  for (size_t i = 0; i < graph.nodes.size(); ++i) {
    const ChainNode& n = graph.nodes[i];
    std::string label = n.kind + "\n" + shortPath(n.path);
    if (!n.label.empty()) label += "\n\u201c" + Shortened(n.label) + "\u201d";
    if (n.wins) label += "\n(ends the level)";
    dot << "  n" << i << " [label=" << Quoted(label);
    // The first match decides the colour, so a talk that wins stays yellow and shows the win by
    // its label and double border.
    if (n.kind == "start")
      dot << ", shape=oval, fillcolor=\"#dde8f5\"";
    else if (n.kind == "talk" && !n.path.starts_with("/"))  // a talk, not its zone
      dot << ", shape=note, fillcolor=\"#fbf5dc\"";
    else if (n.kind == "talk")
      dot << ", fillcolor=\"#fbf5dc\"";
    else if (n.kind == "finish" || n.wins)
      dot << ", fillcolor=\"#dcf0dc\"";
    if (n.wins) dot << ", peripheries=2";
    // Written last because Graphviz keeps the last value of a repeated attribute: red replaces any
    // fill chosen above.
    if (!n.reached) dot << ", color=red, fontcolor=red, fillcolor=\"#fde4e4\"";
    dot << "];\n";
  }
  for (const ChainEdge& e : graph.edges)
    dot << "  n" << e.from << " -> n" << e.to << " [label=" << Quoted(e.via)
        << (e.off ? ", style=dashed, color=\"#999999\", fontcolor=\"#777777\", arrowhead=tee" : "")
        << "];\n";
  dot << "}\n";
  return dot.str();
}

bool WriteChainPictures(const std::vector<LevelGraph>& graphs, const fs::path& dir,
                        std::ostream& err) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    err << "hearth: cannot make the folder " << dir.string() << ": " << ec.message() << '\n';
    return false;
  }
  // Named by level alone when one scene holds the levels (the game's), by
  // scene and level when several do (test content).
  bool oneScene = true;
  // front() is reached only inside the loop, so an empty list is fine.
  for (const LevelGraph& g : graphs) oneScene = oneScene && g.scene == graphs.front().scene;
  for (const LevelGraph& g : graphs) {
    const fs::path base =
        dir / ((oneScene ? "" : g.scene + "-") + "level" + std::to_string(g.level));
    // The ending is appended, not replaced, so a dot in a scene's name survives.
    const fs::path dotFile = base.string() + ".dot";
    {
      // The inner block closes the file before dot reads it; the flush brings out write errors
      // while they can still be reported.
      std::ofstream out(dotFile, std::ios::binary | std::ios::trunc);
      out << ChainDot(g);
      if (!out.flush()) {
        err << "hearth: cannot write " << dotFile.string() << '\n';
        return false;
      }
    }
    std::string why;
    if (!RunDot("svg", dotFile, base.string() + ".svg", why) ||
        !RunDot("png", dotFile, base.string() + ".png", why)) {
      err << "hearth: " << why << '\n';
      return false;
    }
  }
  return true;
}

}  // namespace hearth
