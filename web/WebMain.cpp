// The game in a browser page. The page (web/index.html) loads hearth.js, which
// unpacks hearth.data (content at /content, fonts and pictures at /assets)
// and calls main; the sounds are made in the page (web/WebSounds.h). Progress
// lives in the browser's own storage (IndexedDB): read into /data before the
// first scene starts, and saved there after every change the settings store
// makes (see "The browser's storage").
#include <emscripten.h>

#include <string>

#include "app/HeadlessRunner.h"
#include "desktop/Desktop.h"
#include "engine/hub/Engine.h"
#include "web/WebSounds.h"

namespace {

// [SECTION] The browser's storage
//
// Several tabs of the page share one storage, so a save is a merge, as two
// games on one data folder: in one IndexedDB read-write transaction (the
// browser runs the tabs' transactions one after the other) the tab reads the
// stored settings.txt into /data, the store writes its own changes into it
// (SettingsStore::WriteAsked) and the result is put back. A tab that saved
// tells the others (a BroadcastChannel, or the `storage` event where there is
// none), and each of them reads the stored copy again between frames. The
// database and its records are laid out as Emscripten's IDBFS lays them out
// (database "/data", records {timestamp, mode, contents} keyed by path), so
// the progress of earlier versions of the page is read as before.
//
// A browser without IndexedDB (storage switched off, some private or
// embedded browsers), or one that refuses to open it, gets a store in memory
// and, once, on the main menu, the notice below.

// What the player reads when progress cannot be kept. English; the one place
// this text lives.
constexpr const char* kNoStorageNotice =
    "Your progress will not be kept in this browser: its storage is switched off.";

hearth::SettingsStore* gStore = nullptr;  // the running game's store, kept in the browser

// clang-format off
EM_JS(void, OpenStorage, (), {
  var FILE = '/data/settings.txt';
  var STORE = 'FILE_DATA';
  var isStoreFile = function(path) { return path === FILE || path.indexOf(FILE + '.damaged-') === 0; };
  var warn = function(text) { console.warn('hearth: ' + text); };
  FS.mkdir('/data');
  var started = false;
  var start = function(kept) {
    if (started) return;
    started = true;
    // After the callback that read the storage has returned.
    setTimeout(function() { Module['_hearth_start'](kept ? 1 : 0); }, 0);
  };

  var readLocal = function(path) {
    try {
      var st = FS.stat(path);
      if (!FS.isFile(st.mode)) return null;
      return { timestamp: st.mtime, mode: st.mode, contents: FS.readFile(path) };
    } catch (e) {
      return null;
    }
  };
  var writeLocal = function(path, entry) {
    if (entry && entry.contents) {
      FS.writeFile(path, entry.contents);
      var when = +entry.timestamp || Date.now();
      FS.utime(path, when, when);
    } else if (readLocal(path)) {
      FS.unlink(path);
    }
  };
  var same = function(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  };

  // The stored copy as this tab last read or saved it: while the storage
  // still holds that, what /data holds is newer (a damaged store the game
  // moved aside) and stays.
  var lastSeen = null;

  var db = null;
  var idb = null;
  try { idb = typeof indexedDB !== 'undefined' && indexedDB ? indexedDB : null; } catch (e) { idb = null; }
  if (!idb || typeof idb.open !== 'function') {
    warn('this browser has no IndexedDB: progress is kept only while the page is open');
    start(false);
    return;
  }

  // One transaction: the stored copy into /data, the store's own work
  // (a write, or a read again), the result back.
  var sync = function(save, done) {
    var changed = false;
    var tx;
    try {
      tx = db.transaction([STORE], 'readwrite');
    } catch (e) {
      done(false, changed, String(e && e.message || e));
      return;
    }
    var store = tx.objectStore(STORE);
    var seenAfter = lastSeen;
    var keysRequest = store.getAllKeys();
    keysRequest.onsuccess = function() {
      var kept = keysRequest.result.filter(isStoreFile);
      var fileRequest = store.get(FILE);
      fileRequest.onsuccess = function() {
        var entry = fileRequest.result;
        var stored = entry && entry.contents ? entry.contents : null;
        try {
          if (!(stored === lastSeen || same(stored, lastSeen))) writeLocal(FILE, entry);
          Module['_hearth_storage_synced'](save ? 1 : 0);
          var local = readLocal(FILE);
          seenAfter = local ? local.contents : null;
          if (local && !(entry && same(local.contents, entry.contents))) {
            store.put(local, FILE);
            changed = true;
          } else if (!local && entry) {
            store.delete(FILE);
            changed = true;
          }
          // A damaged store the game moved aside is kept too.
          FS.readdir('/data').forEach(function(name) {
            var path = '/data/' + name;
            if (path === FILE || !isStoreFile(path) || kept.indexOf(path) >= 0) return;
            var copy = readLocal(path);
            if (copy) { store.put(copy, path); changed = true; }
          });
        } catch (e) {
          warn('progress could not be merged: ' + e);
          try { tx.abort(); } catch (ignored) {}
        }
      };
    };
    var failed = function(e) {
      if (e && e.preventDefault) e.preventDefault();
      done(false, changed, String(tx.error || (e && e.target && e.target.error) || 'the transaction failed'));
    };
    tx.oncomplete = function() {
      lastSeen = seenAfter;
      done(true, changed, "");
    };
    tx.onabort = failed;
  };

  // Saves and reads again run one at a time, in the order asked.
  var busy = false;
  var wantSave = false;
  var wantRead = false;
  var channel = null;
  var run = function() {
    if (busy || !db || (!wantSave && !wantRead)) return;
    busy = true;
    var save = wantSave;
    wantSave = false;
    wantRead = false;
    sync(save, function(ok, changed, why) {
      busy = false;
      if (!ok) warn(save ? 'progress could not be saved: ' + why : 'the progress another tab saved could not be read: ' + why);
      if (save) Module['_hearth_storage_kept'](ok ? 1 : 0);
      if (ok && changed) tellOthers();
      run();
    });
  };
  var tellOthers = function() {
    if (channel) {
      try { channel.postMessage('saved'); return; } catch (e) {}
    }
    try { localStorage.setItem('hearth-progress-saved', String(Date.now()) + Math.random()); } catch (e) {}
  };
  var readAgain = function() { wantRead = true; run(); };
  Module['hearthSave'] = function() { wantSave = true; run(); };
  try {
    channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('hearth-progress') : null;
    if (channel) channel.onmessage = readAgain;
  } catch (e) {
    channel = null;
  }
  window.addEventListener('storage', function(e) { if (e.key === 'hearth-progress-saved') readAgain(); });
  // A tab coming back may have slept through a message.
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'visible') readAgain();
  });

  var request;
  try {
    request = idb.open('/data', 21);
  } catch (e) {
    warn('the browser refused its storage (' + e + '): progress is kept only while the page is open');
    start(false);
    return;
  }
  request.onupgradeneeded = function(e) {
    var opened = e.target.result;
    var files = opened.objectStoreNames.contains(STORE) ? e.target.transaction.objectStore(STORE)
                                                        : opened.createObjectStore(STORE);
    if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
  };
  request.onerror = function(e) {
    e.preventDefault();
    warn('the browser refused its storage (' + request.error + '): progress is kept only while the page is open');
    start(false);
  };
  request.onsuccess = function() {
    db = request.result;
    db.onversionchange = function() { db.close(); db = null; };
    // Every copy of the store, so a damaged one moved aside later gets a free name.
    var tx;
    try {
      tx = db.transaction([STORE], 'readonly');
    } catch (e) {
      warn('saved progress could not be read (' + e + '); starting afresh');
      start(true);
      return;
    }
    var store = tx.objectStore(STORE);
    var keysRequest = store.getAllKeys();
    keysRequest.onsuccess = function() {
      keysRequest.result.filter(isStoreFile).forEach(function(path) {
        var one = store.get(path);
        one.onsuccess = function() {
          try { writeLocal(path, one.result); } catch (e) { warn('could not read back ' + path + ': ' + e); }
          if (path === FILE && one.result && one.result.contents) lastSeen = one.result.contents;
        };
      });
    };
    tx.oncomplete = function() { start(true); };
    tx.onabort = function(e) {
      if (e && e.preventDefault) e.preventDefault();
      warn('saved progress could not be read (' + tx.error + '); starting afresh');
      start(true);
    };
  };
});

EM_JS(void, AskSave, (), { if (Module['hearthSave']) Module['hearthSave'](); });

// A note in the main menu's bottom left corner (where it has no buttons), the
// first time the menu shows, until the player leaves it. Taps go through it.
EM_JS(void, ShowNoticeOnMainMenu, (const char* text), {
  var words = UTF8ToString(text);
  var box = null;
  var timer = setInterval(function() {
    var onMenu = Module['_hearth_on_main_menu'] && Module['_hearth_on_main_menu']();
    if (onMenu && !box) {
      box = document.createElement('div');
      box.id = 'hearth-storage-notice';
      box.setAttribute('role', 'status');
      box.textContent = words;
      box.style.cssText = 'position:fixed;left:0.6em;bottom:0.6em;max-width:min(30vw,320px);' +
        'padding:0.45em 0.8em;border-radius:0.5em;background:rgba(20,22,30,0.85);color:#f1ead8;' +
        'font:14px/1.35 sans-serif;pointer-events:none;z-index:3';
      document.body.appendChild(box);
    } else if (!onMenu && box) {
      box.remove();
      clearInterval(timer);
    }
  }, 200);
});
// clang-format on

}  // namespace

// The phone's buzz (won and failed levels), where the browser has one (the
// settings panel offers its switch only then).
static void SetUpPhone(hearth::Engine& engine) {
  if (!EM_ASM_INT({ return typeof navigator.vibrate === 'function' ? 1 : 0; })) return;
  engine.GetHooks().vibrate = [](int milliseconds) { EM_ASM({ navigator.vibrate($0); }, milliseconds); };
}

// The world's shadow detail, which the page lowers and raises with the
// drawing resolution to hold the frame (0 to 1 of the first shadow map's
// size; 0: no shadows). Returns the shadow map's size now (texels, 0: none).
extern "C" EMSCRIPTEN_KEEPALIVE int hearth_set_shadow_detail(double fraction) {
  return hearth::desktop::SetShadowDetail(static_cast<float>(fraction));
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

// The page's storage work, called from its script between frames.
extern "C" EMSCRIPTEN_KEEPALIVE void hearth_storage_synced(int save) {
  if (!gStore) return;
  if (save)
    gStore->WriteAsked();
  else
    gStore->Reload();
}

extern "C" EMSCRIPTEN_KEEPALIVE void hearth_storage_kept(int kept) {
  if (gStore) gStore->ConfirmAsked(kept != 0, "the browser's storage refused it; its console says why");
}

extern "C" EMSCRIPTEN_KEEPALIVE int hearth_on_main_menu() {
  const auto game = hearth::desktop::GetRunningGame();
  return game && game->engine && game->engine->GetActiveScene().GetName() == "MainMenu";
}

namespace {
EM_JS(void, TellPageNotStarted, (), { if (Module['hearthFailed']) Module['hearthFailed'](); });
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void hearth_start(int storageKept) {
  hearth::desktop::DesktopOptions options;
  options.programName = "hearth";
  options.contentRoot = "/content";
  options.assetsRoot = "/assets";
  // Without the browser's storage the store lives in memory only.
  if (storageKept) options.dataDir = "/data";
  options.setUp = [storageKept](hearth::Engine& engine) {
    SetUpPhone(engine);
    if (!storageKept) return;
    gStore = &engine.GetSettings();
    gStore->SetWriteScheduler(AskSave);
    // A damaged store was moved aside as the engine started: keep that too.
    AskSave();
  };
  hearth::RegisterAllTypes();
  // The sounds are made here, not downloaded: the first scene's now, the rest after its first frame.
  const std::filesystem::path sounds = options.assetsRoot / "sounds";
  hearth::web::MakeSounds(sounds, hearth::desktop::FirstSceneWords(options));
  hearth::web::MakeOtherSoundsLater(sounds);
  if (hearth::desktop::RunDesktop(options) != 0) {
    TellPageNotStarted();
    return;
  }
  if (!storageKept) ShowNoticeOnMainMenu(kNoStorageNotice);
}

int main() {
  OpenStorage();
  return 0;  // the game starts once the storage is read; the page keeps it running
}
