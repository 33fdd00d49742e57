// The game in a browser page. The page (web/index.html) loads hearth.js, which
// unpacks hearth.data (content at /content, fonts and pictures at /assets)
// and calls main; the sounds are made in the page (web/WebSounds.h). Progress lives in the browser's own storage
// (IndexedDB) mounted at /data: read back before the first scene starts, and
// saved after every change the settings store makes.
#include <emscripten.h>

#include "app/HeadlessRunner.h"
#include "desktop/Desktop.h"
#include "engine/hub/Engine.h"
#include "web/WebSounds.h"

namespace {

// The browser's storage, as seen from the page's script: mount, read back,
// then start; saves run one at a time, a change during a save saves again.
// clang-format off
EM_JS(void, MountStorage, (), {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  var saving = false;
  var again = false;
  Module['hearthSave'] = function() {
    if (saving) { again = true; return; }
    saving = true;
    FS.syncfs(false, function(err) {
      saving = false;
      if (err) console.warn('hearth: progress could not be saved: ' + err);
      if (again) { again = false; Module['hearthSave'](); }
    });
  };
  FS.syncfs(true, function(err) {
    if (err) console.warn('hearth: saved progress could not be read (' + err + '); starting afresh');
    // (after this read has finished, so the first save is not taken for a second sync in flight)
    setTimeout(Module['_hearth_start'], 0);
  });
});

EM_JS(void, SaveStorage, (), { Module['hearthSave'](); });

EM_JS(void, TellPageNotStarted, (), { if (Module['hearthFailed']) Module['hearthFailed'](); });
// clang-format on

}  // namespace

// The phone's buzz (won and failed levels), where the browser has one.
static void SetUpPhone(hearth::Engine& engine) {
  engine.GetHooks().vibrate = [](int milliseconds) {
    EM_ASM({ if (navigator.vibrate) navigator.vibrate($0); }, milliseconds);
  };
}

// While the page is hidden (another tab, the phone's home screen, the screen
// off) the game stands still: no frames, the game clock stopped. The page
// stops and wakes the sound itself. On return the next frame is an ordinary
// one, so the game goes on from the frame it showed.
extern "C" EMSCRIPTEN_KEEPALIVE void hearth_set_hidden(int hidden) {
  if (!hearth::desktop::GetRunningGame()) return;
  if (hidden) {
    emscripten_pause_main_loop();
  } else {
    hearth::desktop::RestartFrameClock();
    emscripten_resume_main_loop();
  }
}

extern "C" EMSCRIPTEN_KEEPALIVE void hearth_start() {
  hearth::desktop::DesktopOptions options;
  options.programName = "hearth";
  options.contentRoot = "/content";
  options.assetsRoot = "/assets";
  options.dataDir = "/data";
  options.setUp = [](hearth::Engine& engine) {
    SetUpPhone(engine);
    engine.GetSettings().SetWrittenListener(SaveStorage);
    // A damaged store was moved aside as the engine started: keep that too.
    SaveStorage();
  };
  hearth::RegisterAllTypes();
  // The sounds are made here, not downloaded: the first scene's now, the rest after its first frame.
  const std::filesystem::path sounds = options.assetsRoot / "sounds";
  hearth::web::MakeSounds(sounds, hearth::desktop::FirstSceneWords(options));
  hearth::web::MakeOtherSoundsLater(sounds);
  if (hearth::desktop::RunDesktop(options) != 0) {
    TellPageNotStarted();
  }
}

int main() {
  MountStorage();
  return 0;  // the game starts once the storage is read; the page keeps it running
}
