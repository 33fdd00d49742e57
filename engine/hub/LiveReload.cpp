// LiveReload (see LiveReload.h).
//
// May use: the hub.
#include "engine/hub/LiveReload.h"

#include "engine/hub/Engine.h"

namespace hearth {

namespace fs = std::filesystem;

std::vector<fs::path> LiveReload::FoldersOf(const Engine& engine) {
  std::vector<fs::path> folders;
  const fs::path& root = engine.GetConfig().contentRoot;
  if (!root.empty()) folders.push_back(root);
  const fs::path& file = engine.GetActiveSceneFile();
  if (!file.empty()) {
    std::error_code ec;
    // Both folders are made absolute and canonical before they are compared, so links and ".."
    // cannot hide that one lies inside the other. With content in /game/content, a scene in
    // /game/content/levels gives "levels" and adds nothing, while one in /game/tests gives
    // "../tests" and is added.
    fs::path folder = fs::weakly_canonical(fs::absolute(file).parent_path(), ec);
    fs::path content = root.empty() ? fs::path() : fs::weakly_canonical(fs::absolute(root), ec);
    // Inside the content folder it is watched already.
    auto rel = content.empty() ? fs::path("..") : folder.lexically_relative(content);
    if (rel.empty() || *rel.begin() == "..") folders.push_back(folder);
  }
  return folders;
}

// The folders are worked out here, from the scene file active at construction. FoldersOf is static
// because it runs before watch_ exists.
LiveReload::LiveReload(Engine& engine, std::ostream* messages)
    : engine_(engine), messages_(messages), watch_(FoldersOf(engine)) {
  if (messages_ && !watch_.Problem().empty())
    *messages_ << "hearth: " << watch_.Problem() << "; content reloads with F5 only\n";
}

bool LiveReload::Poll(bool now) {
  // The watch is asked even when `now` is set, so a forced reload also takes up the changes
  // noticed so far.
  bool changed = watch_.TakeChanges();
  if (!changed && !now) return false;
  Engine::ReloadResult result = engine_.ReloadContent();
  errors_ = result.errors;
  if (result.reloaded) {
    ++reloads_;
    if (messages_)
      *messages_ << "hearth: content reloaded: scene '" << engine_.GetActiveScene().GetName()
                 << "'\n";
  } else if (result.reported && messages_) {
    *messages_ << "hearth: the content has " << result.errors.size()
               << " error(s); the game goes on with the content it had\n";
  }
  return true;
}

}  // namespace hearth
