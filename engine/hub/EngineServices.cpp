// The hub's services: the log, links, quitting and content errors, and the
// facades scripts reach them by (Debug, Application, SceneManager).
//
// May use: engine/core, engine/services, engine/scenes.
#include "engine/hub/Engine.h"

#include "engine/services/Application.h"

namespace hearth {

// [SECTION] Services

void Engine::Log(std::string_view message) {
  // The trace gets the message first and the log output second, with a kind that tells plain
  // messages, warnings and content errors apart.
  trace_.Emit("log", {{"message", message}});
  logOutput_.Write(LogKind::LogKind_Log, message);
}

void Engine::LogWarning(std::string_view message) {
  trace_.Emit("warning", {{"message", message}});
  logOutput_.Write(LogKind::LogKind_Warning, message);
}

// The link is traced whether or not a linkOpened hook is set, so a run with no front end to open
// links still records the request.
void Engine::OpenURL(std::string_view url) {
  trace_.Emit("link", {{"url", url}});
  if (hooks_.linkOpened) hooks_.linkOpened(url);
}

// Raises a flag and returns, so the calling code runs on after it. A second call changes nothing
// but emits another quit event.
void Engine::RequestQuit() {
  quitRequested_ = true;
  trace_.Emit("quit");
}

void Engine::ReportContentError(std::string_view message) {
  ++contentErrors_;
  std::string where;
  // Both tests are needed because the place is built from the owner's path. With a current Door
  // component on /Room/Gate, "no clip" becomes "no clip (in Door on /Room/Gate)"; with no current
  // component or no owner, the message stays as given.
  if (current_ && current_->owner_)
    where =
        std::string(" (in ") + current_->GetTypeName() + " on " + current_->owner_->GetPath() + ")";
  std::string text = std::string(message) + where;
  trace_.Emit("content_error", {{"message", text}});
  logOutput_.Write(LogKind::LogKind_ContentError, text);
}

void Engine::ReportCallbackException(Component* component, const char* what) {
  // Going through ReportContentError makes a failed callback count as a content error and gives it
  // the same place suffix.
  ReportContentError(std::string("a script callback failed: ") + what);
}

// [SECTION] Facades

void Debug::Log(std::string_view message) {
  Engine::Get().Log(message);
}
void Debug::LogWarning(std::string_view message) {
  Engine::Get().LogWarning(message);
}
void Debug::ContentError(std::string_view message) {
  Engine::Get().ReportContentError(message);
}

void Application::OpenURL(std::string_view url) {
  Engine::Get().OpenURL(url);
}
void Application::Quit() {
  Engine::Get().RequestQuit();
}
bool Application::IsQuitRequested() {
  return Engine::Get().IsQuitRequested();
}

void SceneManager::LoadScene(std::string_view name) {
  Engine::Get().RequestSceneLoad(name);
}
std::shared_ptr<const AsyncLoad> SceneManager::LoadSceneAsync(std::string_view name,
                                                              double minimumSeconds) {
  return Engine::Get().RequestSceneLoadAsync(name, minimumSeconds);
}
std::string SceneManager::GetActiveSceneName() {
  return Engine::Get().GetActiveScene().GetName();
}

}  // namespace hearth
