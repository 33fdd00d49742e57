// Scene loading by name (names and files from content/build.yaml).
//
// - LoadScene: the current scene is replaced at the end of this frame.
// - LoadSceneAsync: the file is read and checked at the end of this frame
//   (progress 0.9, "ready"). At the end of the next frame the load reports
//   done (progress 1), so the frame after it sees it done (a loading screen
//   logs it and clears its content), and the scene is swapped in at the end of
//   that frame. With `minimumSeconds`, done waits until that much real time
//   has passed since the request, and progress climbs to 0.9 over that time,
//   so a loading bar is seen. Objects kept with DontDestroyOnLoad survive.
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
  static std::shared_ptr<const AsyncLoad> LoadSceneAsync(std::string_view name,
                                                         double minimumSeconds = 0.0);
  static std::string GetActiveSceneName();
};

}  // namespace hearth
