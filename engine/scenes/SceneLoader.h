// Scene loading by name (names and files from content/build.yaml).
//
// - LoadScene: the current scene is replaced at the end of this frame.
// - LoadSceneAsync: the file is read and checked at the end of this frame
//   (progress 0.9, "ready"), and the scene is swapped in at the end of the next
//   frame (progress 1, done). Objects kept with DontDestroyOnLoad survive.
// - A scene whose content has errors is not started: the errors are reported,
//   and the current scene stays.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace hearth {

struct AsyncLoad {
  std::string scene;
  float progress = 0.0f;
  bool isDone = false;
  bool failed = false;
};

class SceneManager {
 public:
  static void LoadScene(std::string_view name);
  static std::shared_ptr<const AsyncLoad> LoadSceneAsync(std::string_view name);
  static std::string GetActiveSceneName();
};

}  // namespace hearth
