/*
 * Plays a scene for a fixed number of frames without a player, and checks a content folder by
 * loading its scenes into engines of their own. A run goes through its options first, then sets up
 * the engine, settings and language, loads the scene, adds watches and scripted input, and only
 * then steps frames. The check reads every listed scene before it loads any, and gathers what
 * reading, loading, assets and level chains report in one ContentReport. Pictures, level texts and
 * catalogues come after that report is printed. Both end in a RunExit code, where bad input is
 * kept apart from work that failed.
 */
#include "app/HeadlessRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>

#include "app/ChainPictures.h"
#include "engine/assets/AssetFolders.h"
#include "engine/assets/AssetManifest.h"
#include "engine/hub/Engine.h"
#include "engine/hub/EngineTypes.h"
#include "engine/input/InputScript.h"
#include "engine/scenes/Content.h"
#include "engine/scenes/ContentChecks.h"
#include "engine/scenes/LevelChain.h"
#include "engine/services/AdNetworks.h"
#include "scripts/ScriptTypes.h"
#include "scripts/frontend/CLManager.h"
#include "scripts/level/Quest.h"
#include "app/strings/LanguageReport.h"
#include "engine/text/Language.h"

namespace hearth {

namespace fs = std::filesystem;

// RunHeadless and CheckContent both call this before anything else, so their callers need not.
void RegisterAllTypes() {
  RegisterEngineTypes();
  RegisterScriptTypes();
}

fs::path DefaultDataDir() {
  // A variable that is set but empty counts as unset. With neither variable the folder is relative
  // to the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "hearth";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local/share/hearth";
  return fs::path(".hearth-data");
}

fs::path LogFileIn(const fs::path& dataDir) {
  // An empty folder gives an empty path; joining it would give a plain "hearth.log" in the working
  // directory.
  return dataDir.empty() ? fs::path() : dataDir / "hearth.log";
}

bool OpenTrace(const std::string& trace, std::ofstream& file, std::ostream*& out, std::ostream& err) {
  // An empty `trace` succeeds with `out` left null, so callers must test the pointer. For a file,
  // `out` points at the caller's `file`, which must outlive its use.
  out = nullptr;
  if (trace == "-") {
    out = &std::cout;
  } else if (!trace.empty()) {
    file.open(trace, std::ios::binary | std::ios::trunc);
    if (!file) {
      err << "hearth: cannot write the trace file " << trace << '\n';
      return false;
    }
    out = &file;
  }
  return true;
}

int RunHeadless(const RunOptions& options, std::ostream& err) {
  RegisterAllTypes();
  // Written as a negated comparison so that NaN, which fails every comparison, is refused too; the
  // seconds below are tested the same way.
  if (!(options.dt > 0.0) || options.dt > 1.0) {
    err << "hearth: --dt must be above 0 and at most 1 second\n";
    return RunExit_BadInput;
  }
  if (options.seconds && !(*options.seconds > 0.0 && *options.seconds <= 1e7)) {
    err << "hearth: --seconds must be a number of seconds above 0 and at most 10000000\n";
    return RunExit_BadInput;
  }
  if (options.frames && *options.frames < 1) {
    err << "hearth: --frames must be a whole number of frames, 1 or more\n";
    return RunExit_BadInput;
  }
  std::optional<InputScript> script;
  if (!options.input.empty()) {
    std::vector<std::string> errors;
    script = InputScript::Load(options.input, errors);
    if (!script) {
      for (const auto& e : errors) err << e << '\n';
      return RunExit_BadInput;
    }
  }
  // Opened after the options and the script have passed, because opening empties an existing
  // trace. Declared before the engine, so the stream is destroyed after the engine that was given
  // a pointer to it.
  std::ofstream traceFile;
  std::ostream* traceOut = nullptr;
  if (!OpenTrace(options.trace, traceFile, traceOut, err)) return RunExit_BadInput;

  EngineConfig config;
  config.contentRoot = options.content;
  config.dataDir = options.dataDir;
  config.seed = options.seed;
  config.trace = traceOut;
  config.verbose = options.verbose;
  config.logFile = LogFileIn(options.dataDir);
  Engine engine(config);
  InstallEngineSystems(engine);
  AdSettings& ads = engine.GetAds().GetSettings();
  // Each letter switches on one network, in any order: "AC" fills A and C and leaves B without
  // ads. The letters must be capitals.
  ads.fillA = options.adsFill.find('A') != std::string::npos;
  ads.fillB = options.adsFill.find('B') != std::string::npos;
  ads.fillC = options.adsFill.find('C') != std::string::npos;
  ads.loadSeconds = options.adsLoad;
  // The run ends here in any case; the list is loaded to get its errors into a report that can be
  // printed. A scene given as a file does not need the list.
  if (!options.content.empty() && !engine.GetContent().HasBuildList() &&
      options.sceneFile.empty()) {
    ContentReport report;
    engine.GetContent().LoadBuildList(report);
    report.Print(err);
    return RunExit_BadInput;
  }
  // Stored before the language is chosen and the scene is loaded, so both start from these values.
  for (const auto& [key, value] : options.sets) engine.GetSettings().SetInt(key, value);
  engine.GetSettings().Flush();
  UseStartLanguage(engine.GetSettings(), options.language, "en", options.catalogues,
                   [&](const std::string& warning) { engine.LogWarning(warning); });

  bool loaded;
  // A scene file wins over a scene name, and with neither the first scene of the build list is
  // played.
  if (!options.sceneFile.empty()) {
    loaded = engine.LoadSceneFileNow(options.sceneFile);
  } else {
    std::string scene =
        options.scene.empty() ? engine.GetContent().GetBuildList().first : options.scene;
    loaded = engine.LoadSceneNow(scene);
  }
  if (!loaded) {
    err << "hearth: the scene could not be started\n";
    return RunExit_BadInput;
  }
  for (const std::string& watchText : options.watches) {
    std::string error;
    if (!engine.GetWatches().Add(watchText, error)) {
      err << "hearth: --watch " << error << '\n';
      return RunExit_BadInput;
    }
  }
  // The watched values as the first frame finds them.
  if (engine.GetWatches().Any()) engine.GetWatches().Check(engine, "start");
  // The hook holds `script` by reference; that is sound because `script` is declared before the
  // engine and so outlives it.
  if (script)
    engine.GetHooks().fillInput = [&](InputState& input) { script->Apply(engine, input); };

  int64_t frames;
  // A frame count wins over seconds; with neither, 10 seconds are played.
  if (options.frames) {
    frames = *options.frames;
  } else {
    double seconds = options.seconds.value_or(10.0);
    // A part of a frame counts as a whole one: 1 s at 0.3 s a frame gives 4 frames. The small
    // subtraction absorbs rounding, so a quotient of 600.0000000001 gives 600 frames, not 601.
    frames = static_cast<int64_t>(std::ceil(seconds / options.dt - 1e-9));
  }
  const float dt = static_cast<float>(options.dt);
  // Counted after the load, so the number in the closing line covers only errors that come up from
  // here on.
  int startErrors = engine.GetContentErrorCount();
  std::string lastScene = engine.GetActiveScene().GetName();
  // The count is an upper limit: a quit request ends the run earlier, and that is not a failure.
  for (int64_t i = 0; i < frames && !engine.IsQuitRequested(); ++i) {
    engine.RunFrame(dt);
    if (engine.GetActiveScene().GetName() != lastScene)
      lastScene = engine.GetActiveScene().GetName();
  }
  // Buffered output may fail only when it is flushed, so the stream is tested once more before the
  // run can count as good.
  if (traceOut && !traceOut->flush()) {
    err << "hearth: the trace could not be written to "
        << (options.trace == "-" ? std::string("standard output") : options.trace)
        << " (is the disk full?)\n";
    return RunExit_Failed;
  }
  err << "hearth: ran " << engine.GetClock().frame << " frames (" << engine.GetClock().realTime
      << " s real, " << engine.GetClock().time << " s game) ending in scene '" << lastScene << "'";
  // Content errors during play are only mentioned; a failed scene load is what changes the exit
  // code below.
  int errors = engine.GetContentErrorCount() - startErrors;
  if (errors > 0) err << ", " << errors << " content error(s)";
  err << '\n';
  if (engine.GetFailedLoadCount() > 0) {
    err << "hearth: " << engine.GetFailedLoadCount() << " scene load(s) failed during play\n";
    return RunExit_Failed;
  }
  return RunExit_Ok;
}

namespace {

// Level selection describes each level with the objective the level types;
// where the two texts differ, a player reads one thing and is asked another.
// Returns the number of levels whose texts differ.
int CheckLevelTexts(const ContentLibrary& library, std::ostream& out) {
  std::string selectorFile;
  bool hasGameplay = false;
  for (const auto& [name, file] : library.GetBuildList().scenes) {
    if (name == "LevelSelector") selectorFile = (library.GetRoot() / file).string();
    if (name == "Gameplay") hasGameplay = true;
  }
  // The comparison needs both scenes. Where one is not listed, does not load or lacks its
  // component, the result is 0, the same as when all texts agree.
  if (selectorFile.empty() || !hasGameplay) return 0;
  EngineConfig config;
  config.contentRoot = library.GetRoot();
  config.logToStderr = false;
  Engine engine(config);
  InstallEngineSystems(engine);
  if (!engine.LoadSceneNow("LevelSelector")) return 0;
  const CLManager* selector = engine.FindComponent<CLManager>(true);
  if (!selector) return 0;
  // Copied, because the selector belongs to the scene that the next load replaces. The objectives
  // below can stay a reference, as no load follows them.
  const std::vector<std::string> descriptions = selector->Instructions;
  if (!engine.LoadSceneNow("Gameplay")) return 0;
  const Quest* quest = engine.FindComponent<Quest>(true);
  if (!quest) return 0;
  const std::vector<std::string>& objectives = quest->LevelStatements;
  int differ = 0;
  // Runs to the longer list, so a missing text shows up as a difference: with 3 descriptions and 2
  // objectives, level 2 is compared with "(none)".
  for (size_t i = 0; i < std::max(descriptions.size(), objectives.size()); ++i) {
    const std::string d = i < descriptions.size() ? descriptions[i] : "(none)";
    const std::string o = i < objectives.size() ? objectives[i] : "(none)";
    if (d == o) continue;
    ++differ;
    out << selectorFile << ": level " << i << ": level selection describes it as \"" << d
        << "\" but its objective (Quest.LevelStatements of the gameplay scene) is \"" << o
        << "\"\n";
  }
  return differ;
}

// The text of a trace line's "message" (JSON string escapes undone).
std::string TraceMessage(const std::string& line) {
  const std::string key = "\"message\":\"";
  size_t i = line.find(key);
  // A line without a message is returned whole, so the report still has something to show.
  if (i == std::string::npos) return line;
  std::string out;
  // Stops at the first quote that is not escaped; an escaped one is consumed together with its
  // backslash inside the loop.
  for (i += key.size(); i < line.size() && line[i] != '"'; ++i) {
    if (line[i] != '\\' || i + 1 >= line.size()) {
      out += line[i];
      continue;
    }
    const char e = line[++i];
    if (e == 'n')
      out += '\n';
    else if (e == 't')
      out += '\t';
    else if (e == 'u' && i + 4 < line.size()) {
      const unsigned code = static_cast<unsigned>(std::stoul(line.substr(i + 1, 4), nullptr, 16));
      out += code < 0x80 ? static_cast<char>(code) : '?';
      i += 4;
    } else
      out += e;
  }
  return out;
}

// What loading the scene reported as content errors (a model, a material,
// an animator's states), each at the object it names where the scene
// writes it: play meets the same at its first load.
void ReportLoadErrors(Engine& engine, const SceneDocument& document, ContentReport& report) {
  ContentLocator where(document);
  for (const std::string& line : engine.GetTrace().LinesOfType("content_error")) {
    const std::string message = TraceMessage(line);
    std::string object;
    // Takes the path after the first " on /", up to a space, colon or bracket: "no model on
    // /House/Door: missing" gives "/House/Door". Adding 4 skips " on " and keeps the slash.
    for (size_t at = message.find(" on /"); at != std::string::npos && object.empty();
         at = message.find(" on /", at + 1)) {
      const size_t from = at + 4;
      size_t to = message.find_first_of(" :)", from);
      object = message.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }
    // Otherwise a message that itself begins with a path names the object.
    if (object.empty())
      if (size_t from = message.find('/'); from == 0)
        object = message.substr(0, message.find_first_of(" :)"));
    const ContentLocator::Place at = where.Find(object);
    report.Error(at.file, at.line, at.column, "loading the scene: " + message);
  }
}

}  // namespace

int CheckContent(const fs::path& content, std::ostream& out, const fs::path& graphDir,
                 const fs::path& assetsDir, const fs::path& manifest) {
  RegisterAllTypes();
  ContentLibrary library(content);
  ContentReport report;
  if (!library.LoadBuildList(report)) {
    report.Print(out);
    return RunExit_BadInput;
  }
  std::vector<std::string> seenFiles;
  std::vector<std::pair<std::string, std::shared_ptr<SceneDocument>>> documents;
  for (const auto& [name, file] : library.GetBuildList().scenes) {
    // A file listed under several names is read once, under the first of them.
    if (std::find(seenFiles.begin(), seenFiles.end(), file) != seenFiles.end()) continue;
    seenFiles.push_back(file);
    documents.emplace_back(name, library.ReadScene(name, report));
  }
  // Scenes that read without errors are loaded: what loading reports, the
  // pictures and sounds they name, and the levels' chains.
  int carObjectives = 0;
  std::vector<LevelGraph> graphs;
  const AssetFolders folders({library.GetRoot(), assetsDir});
  std::set<std::string> built;
  if (!manifest.empty()) {
    AssetManifest m;
    std::vector<std::string> errors;
    if (LoadAssetManifest(manifest, m, errors))
      for (const AssetEntry& e : m.entries) built.insert(e.name);
  }
  // Tested once, before the loop: a scene that reads badly stops all loading, but errors found
  // while loading one scene do not keep the next from being checked.
  if (!report.HasErrors())
    for (const auto& [name, document] : documents) {
      if (!document) continue;
      const bool levels = HasLevelRoot(*document);
      // Without levels and without an asset folder the scene is not loaded at all.
      if (!levels && assetsDir.empty()) continue;
      EngineConfig config;
      config.contentRoot = library.GetRoot();
      config.logToStderr = false;
      // ReportLoadErrors reads the load's errors back from this engine's trace, so the trace is
      // kept.
      config.keepTrace = true;
      Engine engine(config);
      InstallEngineSystems(engine);
      if (!engine.LoadSceneNow(name)) continue;
      ReportLoadErrors(engine, *document, report);
      if (!assetsDir.empty())
        CheckNamedAssets(engine.GetActiveScene(), *document, folders, built, report);
      if (!levels) continue;
      std::vector<LevelGraph> chains;
      CheckLevelChains(engine, *document, report, carObjectives, &chains);
      for (LevelGraph& g : chains) {
        // The scene's name lets WriteChainPictures tell apart equal level numbers from different
        // scenes.
        g.scene = name;
        graphs.push_back(std::move(g));
      }
    }
  if (assetsDir.empty())
    report.notes.push_back("pictures and sounds were not checked: no asset folder was given");
  if (carObjectives > 0)
    report.notes.push_back(std::to_string(carObjectives) +
                           " objective(s) met in the car were checked for lying on a road "
                           "(where the scene has roads), not for a way there");
  // Taken after the loop, so errors from loading count as well; they also hold back the level
  // texts and the catalogues below.
  bool readable = !report.HasErrors();
  report.Print(out);
  bool drawn = true;
  // Pictures are drawn even when the report has errors, from whatever chains were gathered.
  if (!graphDir.empty()) {
    drawn = WriteChainPictures(graphs, graphDir, out);
    if (drawn)
      out << "the chains of " << graphs.size() << " level(s) drawn into " << graphDir.string()
          << '\n';
  }
  int differ = readable ? CheckLevelTexts(library, out) : 0;
  // The catalogues beside the content (po/ next to content/), language by language.
  fs::path contentFolder = fs::absolute(content).lexically_normal();
  // "/x/content/" ends in an empty file name, and its parent is only "/x/content". This extra step
  // makes the tree "/x" with or without the closing slash.
  if (!contentFolder.has_filename()) contentFolder = contentFolder.parent_path();  // "content/"
  const fs::path tree = contentFolder.parent_path();
  const int languageErrors = readable ? ReportLanguages({.content = content, .source = tree}, tree / "po", out) : 0;
  if (report.HasErrors()) out << "content has " << report.errors.size() << " error(s)\n";
  if (differ > 0)
    out << "content has " << differ << " level description(s) that differ from the objective\n";
  if (languageErrors > 0) out << "the catalogues have " << languageErrors << " error(s)\n";
  // Problems in the content come before a failed drawing: when both occur, the code is
  // RunExit_BadInput.
  if (report.HasErrors() || differ > 0 || languageErrors > 0) return RunExit_BadInput;
  if (!drawn) return RunExit_Failed;
  out << "content OK: " << documents.size() << " scene file(s) checked\n";
  return RunExit_Ok;
}

}  // namespace hearth
