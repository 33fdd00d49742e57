// hearth: the desktop game (no subcommand), the headless runner (`run
// --headless`) and the content checker (`check`).
#include <CLI/CLI.hpp>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/HeadlessRunner.h"
#include "app/autoplay/Autoplay.h"
#include "app/strings/PlayerStrings.h"
#include "engine/text/Language.h"
#ifdef HEARTH_HAS_DESKTOP
#include "desktop/Desktop.h"
#include "desktop/PictureRender.h"
#endif

namespace {

// Longest play one run may ask for (over 115 days of game at any frame time).
constexpr double kMaxSeconds = 1e7;

// KEY=INT for --set.
bool ParseSet(const std::string& text, std::pair<std::string, int>& out) {
  // Splits at the first equals sign, so in A=B=3 the value is B=3, which is then refused as a
  // number.
  size_t eq = text.find('=');
  if (eq == 0 || eq == std::string::npos) return false;
  std::string value = text.substr(eq + 1);
  int v = 0;
  auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
  // The number must fill the whole value: 12x stops before the x, and a number too large for an
  // int sets ec. out is written only after these checks pass.
  if (ec != std::errc() || p != value.data() + value.size() || value.empty()) return false;
  out = {text.substr(0, eq), v};
  return true;
}

// The whole text as a number, in the form from_chars reads (no leading
// blank or plus sign, no hex).
bool ReadNumber(const std::string& text, double& v) {
#if defined(__EMSCRIPTEN__)
  // The browser build's C++ library has no from_chars for floating point.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' ||
                        text[0] == '.' || std::isalpha(static_cast<unsigned char>(text[0]))))
    return false;
  // strtod would read 0x10 as 16, which from_chars refuses in its default format, so any x is
  // turned away first.
  if (text.find_first_of("xX") != std::string::npos) return false;
  char* end = nullptr;
  v = std::strtod(text.c_str(), &end);
  // Text left over after the number, as in 1.5s, makes it fail here as in the other branch.
  return end == text.c_str() + text.size();
#else
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  return ec == std::errc() && p == end;
#endif
}

// A check that reads the value as a number and says, in a sentence, what it must be.
CLI::Validator NumberCheck(double low, bool lowIncluded, double high, std::string must) {
  // A CLI11 check returns an empty string to accept and a message to refuse. The lambda copies the
  // limits and the wording because it is called during parsing, long after this function has
  // returned.
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        double v = 0;
        // The finite test is needed because inf and nan read as numbers. With low 0 not included
        // and high 1, as for --dt, 0 is refused while 0.001 and 1 pass.
        bool ok = ReadNumber(text, v) && std::isfinite(v) &&
                  (lowIncluded ? v >= low : v > low) && v <= high;
        return ok ? std::string() : "must be " + must + ", not '" + text + "'";
      },
      "");
}

CLI::Validator WholeNumberCheck(int64_t low, std::string must) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        int64_t v = 0;
        const char* end = text.data() + text.size();
        auto [p, ec] = std::from_chars(text.data(), end, v);
        // 2.5 is refused because reading stops at the point, and a number beyond 64 bits sets ec.
        // With low 1, as for --frames, 0 is refused as well.
        bool ok = ec == std::errc() && p == end && v >= low;
        return ok ? std::string() : "must be " + must + ", not '" + text + "'";
      },
      "");
}

std::string LanguageHelp() {
  std::string codes;
  // The codes come from the shipped list, so a language added there shows up in the help without a
  // change here.
  for (const auto& l : hearth::ShippedLanguages()) codes += (codes.empty() ? "" : ", ") + l.code;
  return "play in this language: " + codes + " (default: the one chosen in settings, else the "
         "system's)";
}

CLI::Validator LanguageCheck() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (hearth::LanguageIndex(text) >= 0) return {};
        std::string codes;
        for (const auto& l : hearth::ShippedLanguages()) codes += (codes.empty() ? "" : ", ") + l.code;
        return "must be one of " + codes + ", not '" + text + "'";
      },
      "");
}

// Options both programs take, with the same meaning.
struct CommonOptions {
  std::string content = HEARTH_DEFAULT_CONTENT;
  std::string dataDir;
  std::string scene;
  std::vector<std::string> sets;
  std::string input;
  // 0 stands for "not given". The check on --seconds refuses 0, so a user cannot enter it and the
  // two cases stay apart.
  double seconds = 0;
  uint64_t seed = 0;
  bool verbose = false;
  std::string language;
};

// The parser keeps references to the fields of o and fills them when it parses, so o must live
// until then. The desktop and run each pass a struct of their own, so an option given to one does
// not reach the other.
void AddCommonOptions(CLI::App& app, CommonOptions& o, const char* secondsHelp) {
  app.add_option("--content", o.content, "content folder (holds build.yaml)");
  app.add_option("--data-dir", o.dataDir,
                 "where progress and the log are kept (default $XDG_DATA_HOME/hearth)");
  app.add_option("--scene", o.scene,
                 "start at this scene: a name from the scene list or a scene file");
  // take_all keeps every use of the option, so --set A=1 --set B=2 gives two entries. They stay
  // plain text until ReadSets splits them after the parse.
  app.add_option("--set", o.sets, "KEY=INT written to the settings store before the first frame")
      ->take_all();
  app.add_option("--input", o.input, "input script to play");
  app.add_option("--seconds", o.seconds, secondsHelp)
      ->check(NumberCheck(0, false, kMaxSeconds, "a number of seconds above 0 and at most 10000000"));
  app.add_option("--seed", o.seed, "random seed");
  app.add_flag("--verbose", o.verbose, "show the game's log lines on the terminal too");
  app.add_option("--lang", o.language, LanguageHelp())->check(LanguageCheck());
}

// Keeps the order of the command line. It stops at the first bad entry with the earlier ones
// already in out, so callers must give up when it returns false.
bool ReadSets(const CommonOptions& o, std::vector<std::pair<std::string, int>>& out) {
  for (const auto& s : o.sets) {
    std::pair<std::string, int> kv;
    if (!ParseSet(s, kv)) {
      std::cerr << "hearth: --set expects KEY=INT, got '" << s << "'\n";
      return false;
    }
    out.push_back(kv);
  }
  return true;
}

// A scene option names a file when it looks like a path.
bool IsSceneFile(const std::string& scene) {
  // levels/test and test.yaml are files, while MainMenu is a name from the scene list.
  return scene.ends_with(".yaml") || scene.find('/') != std::string::npos;
}

// An option that takes a value followed by another option or by nothing
// ("--scene --frames 5"), said as such before the parser reads the option
// as the value and complains about what is left. Returns the message, or empty.
std::string MissingValue(const CLI::App& app, int argc, char** argv) {
  std::vector<const CLI::App*> apps{&app};
  // Called with a filter, get_subcommands lists every defined subcommand. Without one it lists
  // only those already parsed, and this function runs before the parse.
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    apps.push_back(sub);
  // Flags are passed over, since they need no value. The argument must begin with two dashes,
  // because substr(2) cuts them off before the name is compared.
  auto takesValue = [&](std::string_view arg) -> const CLI::Option* {
    for (const CLI::App* a : apps)
      for (const CLI::Option* o : a->get_options())
        if (o->get_type_size_min() > 0 && o->get_expected_min() > 0 &&
            o->check_lname(std::string(arg.substr(2))))
          return o;
    return nullptr;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // The form --scene=NAME carries its value with it, so it cannot lack one this way.
    if (!arg.starts_with("--") || arg.find('=') != std::string_view::npos) continue;
    const CLI::Option* o = takesValue(arg);
    if (!o) continue;
    // Only a word with two dashes counts as the next option. A single dash is a value, so --trace
    // - still means standard output.
    if (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--")) continue;
    std::string what = o->get_description();
    std::string message = std::string(arg) + " needs a value (" + what + ")";
    message += i + 1 < argc ? ", but " + std::string(argv[i + 1]) + " follows it"
                            : ", but the command line ends there";
    return message;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Hearth: a family's day in twenty levels"};
  // No subcommand means the desktop, and two at once are refused, so at most one of the branches
  // after the parse applies.
  app.require_subcommand(0, 1);

  // Desktop (no subcommand).
  CommonOptions desk;
  std::string screenshot;
  // Belongs to the main program, but check uses it too, so a different folder for check is given
  // before the subcommand's name.
  std::string assets = HEARTH_DEFAULT_ASSETS;
  bool fullscreen = false;
  AddCommonOptions(app, desk,
                   "seconds of play, then the game ends (with --screenshot: before the picture; "
                   "default 3)");
  app.add_option("--screenshot", screenshot, "write a PNG of the window after --seconds of play, "
                                             "then exit");
  app.add_option("--assets", assets,
                 "the build's asset folder: pictures, sounds and fonts not in the content folder");
  app.add_flag("--fullscreen", fullscreen, "start in fullscreen");

  auto* run = app.add_subcommand("run", "play a scene without a window");
  CommonOptions head;
  bool headless = false;
  // Some options write straight into ro and others go through locals copied after the parse. Those
  // not given leave the defaults of RunOptions in place.
  hearth::RunOptions ro;
  std::string sceneFile, trace;
  int64_t frames = 0;
  run->add_flag("--headless", headless, "run without a window (required)")->required();
  AddCommonOptions(*run, head, "length of play in seconds (default 10)");
  run->add_option("--scene-file", sceneFile, "scene file to play");
  run->add_option("--trace", trace, "trace file, - for standard output");
  run->add_option("--watch", ro.watches,
                  "trace changes of an object (PATH) or a field (PATH:Component.field)")
      ->take_all();
  auto* framesOpt = run->add_option("--frames", frames, "length of play in frames")
                        ->check(WholeNumberCheck(1, "a whole number of frames, 1 or more"));
  // Both options set the length of play, so the parser refuses them together.
  run->get_option("--seconds")->excludes(framesOpt);
  run->add_option("--dt", ro.dt, "frame time in seconds (default 1/60)")
      ->check(NumberCheck(0, false, 1, "a frame time above 0 and at most 1 second"));
  run->add_option("--ads-fill", ro.adsFill,
                  "ad networks that have ads, any of A, B, C (default ABC; '' for none)")
      ->check([](const std::string& v) {
        // An empty value has no letter outside the set, so it passes and means that no network has
        // ads.
        return v.find_first_not_of("ABC") == std::string::npos
                   ? std::string()
                   : std::string("must be letters among A, B and C, not '" + v + "'");
      });
  run->add_option("--ads-load", ro.adsLoad, "seconds an ad takes to load (default 1)")
      ->check(NumberCheck(0, true, kMaxSeconds, "a number of seconds, 0 or more"));

  std::string checkContent = HEARTH_DEFAULT_CONTENT;
  auto* check = app.add_subcommand("check", "validate every scene of the content folder");
  check->add_option("--content", checkContent, "content folder (holds build.yaml)");
  std::string checkGraph;
  check->add_option("--graph", checkGraph,
                    "draw each level's chain into this folder (levelN.svg and levelN.png, with "
                    "Graphviz's dot)");

  hearth::StringsOptions so{.content = HEARTH_DEFAULT_CONTENT, .source = HEARTH_SOURCE_DIR};
  std::string potFile = std::string(HEARTH_SOURCE_DIR) + "/po/hearth.pot";
  auto* strings = app.add_subcommand(
      "strings", "gather every text a player reads into the translators' template (po/hearth.pot)");
  strings->add_option("--content", so.content, "content folder (holds build.yaml)");
  strings->add_option("--source", so.source, "the source tree whose code and page are read");
  strings->add_option("--out", potFile, "the template to write (default: po/hearth.pot)");

  std::string picturesContent = HEARTH_DEFAULT_CONTENT, picturesOut = HEARTH_DEFAULT_ASSETS;
  auto* pictures = app.add_subcommand(
      "render-pictures",
      "draw the level pictures and the speakers' portraits with the game's renderer");
  pictures->add_option("--content", picturesContent, "content folder (holds build.yaml)");
  pictures->add_option("--out", picturesOut,
                       "asset folder to write pictures/NAME.png into (default: the build's)");
  auto* autoplay = app.add_subcommand("autoplay", "play levels headless as a player would");
  hearth::AutoplayOptions ao;
  ao.content = HEARTH_DEFAULT_CONTENT;
  std::string autoContent = HEARTH_DEFAULT_CONTENT, autoData;
  // Level 0 is a real level, so -1 marks that --level was not given.
  int autoLevel = -1;
  bool autoAll = false;
  auto* levelOpt = autoplay->add_option("--level", autoLevel, "the level to play, 0 to 19")
                       ->check(CLI::Range(0, 19));
  autoplay->add_flag("--all", autoAll, "play all twenty levels in order")->excludes(levelOpt);
  autoplay->add_option("--trace", ao.trace, "trace file, - for standard output");
  // A script holds one level, so --all is refused by the parser already. RunAutoplay checks the
  // number of levels again for its other callers.
  autoplay->add_option("--record", ao.record,
                       "write the controls played as an input script (one level only); replay it "
                       "with run --headless --set SavedLevel=N --input FILE, or in the window")
      ->excludes(autoplay->get_option("--all"));
  autoplay->add_option("--content", autoContent, "content folder (holds build.yaml)");
  autoplay->add_option("--data-dir", autoData, "data folder (default: a new temporary one)");
  std::string autoScene;
  autoplay->add_option("--scene-file", autoScene,
                       "start in this scene file instead of the main menu (a test level)");
  autoplay->add_option("--seed", ao.seed, "random seed");
  autoplay->add_option("--dt", ao.dt, "frame time in seconds (default 1/60)")
      ->check(NumberCheck(0, false, 1, "a frame time above 0 and at most 1 second"));
  // Bound directly to the play settings, so the default of PlaySettings holds when the option is
  // absent.
  autoplay->add_option("--stuck-after", ao.play.stuckSeconds,
                       "seconds of play without progress before a level is stuck (default 40)")
      ->check(NumberCheck(0, false, kMaxSeconds, "a number of seconds above 0"));
  autoplay->add_option("--level-cap", ao.play.levelCapSeconds,
                       "longest play of one level in seconds (default 900)")
      ->check(NumberCheck(0, false, kMaxSeconds, "a number of seconds above 0"));
  autoplay->add_flag("--verbose", ao.verbose, "show the game's log lines on the terminal too");
  autoplay->add_option("--lang", ao.language, LanguageHelp())->check(LanguageCheck());

  // Must run before the parse: in --scene --frames 5 the parser could take --frames as the scene
  // and then complain about the 5.
  if (const std::string missing = MissingValue(app, argc, argv); !missing.empty()) {
    std::cerr << "hearth: " << missing << '\n';
    return hearth::RunExit_BadInput;
  }
  // CallForHelp is itself a ParseError, so its handler must stand first, or asking for help would
  // count as bad input.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // exit prints the message. Its own return value is dropped so that a bad command line gives
    // the same code as the other input errors.
    app.exit(e);
    return hearth::RunExit_BadInput;
  }

  // A subcommand converts to true when it was on the command line. Whatever passes all these tests
  // is the desktop program.
  if (*strings) return hearth::WriteStringsTemplate(so, potFile, std::cerr);
  if (*check)
    return hearth::CheckContent(checkContent, std::cout, checkGraph, assets, HEARTH_ASSET_MANIFEST);

  if (*pictures) {
#ifdef HEARTH_HAS_DESKTOP
    hearth::RegisterAllTypes();
    hearth::desktop::PictureRenderOptions po;
    po.content = picturesContent;
    // The same folder is given as the place to write and as the asset folder.
    po.out = picturesOut;
    po.assets = picturesOut;
    return hearth::desktop::RenderPictures(po, std::cerr);
#else
    std::cerr << "hearth: this build has no renderer (it was built without the desktop)\n";
    return hearth::RunExit_Failed;
#endif
  }

  if (*autoplay) {
    // With neither option the list stays empty, and RunAutoplay answers with a message that asks
    // for one.
    if (autoAll)
      for (int level = 0; level < 20; ++level) ao.levels.push_back(level);
    else if (autoLevel >= 0)
      ao.levels.push_back(autoLevel);
    ao.content = autoContent;
    // Left empty when not given, which makes RunAutoplay use a temporary folder. The run and
    // desktop branches fall back to the player's default data folder instead.
    ao.dataDir = autoData;
    ao.sceneFile = autoScene;
    ao.catalogues = std::filesystem::path(HEARTH_DEFAULT_ASSETS) / "locale";
    return hearth::RunAutoplay(ao, std::cout, std::cerr);
  }

  if (*run) {
    // --scene may also hold a file path, so the two could name different scenes. This is checked
    // by hand after the parse.
    if (!head.scene.empty() && !sceneFile.empty()) {
      std::cerr << "hearth: give --scene or --scene-file, not both\n";
      return hearth::RunExit_BadInput;
    }
    if (!ReadSets(head, ro.sets)) return hearth::RunExit_BadInput;
    if (IsSceneFile(head.scene))
      ro.sceneFile = head.scene;
    else
      ro.scene = head.scene;
    // Copied only when given, as an empty value would wipe out a file that came in through
    // --scene.
    if (!sceneFile.empty()) ro.sceneFile = sceneFile;
    ro.content = head.content;
    ro.dataDir = head.dataDir.empty() ? hearth::DefaultDataDir() : std::filesystem::path(head.dataDir);
    ro.input = head.input;
    ro.trace = trace;
    ro.seed = head.seed;
    ro.verbose = head.verbose;
    ro.language = head.language;
    ro.catalogues = std::filesystem::path(HEARTH_DEFAULT_ASSETS) / "locale";
    // Zero means the option was absent, so the default length in RunOptions stays. The same holds
    // for frames below.
    if (head.seconds > 0) ro.seconds = head.seconds;
    if (frames > 0) ro.frames = frames;
    return hearth::RunHeadless(ro, std::cerr);
  }

#ifdef HEARTH_HAS_DESKTOP
  hearth::desktop::DesktopOptions d;
  d.programName = argv[0];
  d.contentRoot = desk.content;
  d.assetsRoot = assets;
  d.dataDir = desk.dataDir.empty() ? hearth::DefaultDataDir() : std::filesystem::path(desk.dataDir);
  if (!ReadSets(desk, d.sets)) return hearth::RunExit_BadInput;
  d.scene = desk.scene;
  d.seed = desk.seed;
  d.verbose = desk.verbose;
  d.language = desk.language;
  if (!desk.input.empty()) d.inputScript = desk.input;
  if (!screenshot.empty()) {
    d.screenshot = screenshot;
    // A picture needs a moment to be taken, so without --seconds it comes after 3 seconds. In the
    // other branch 0 is passed on when no length was given.
    d.seconds = desk.seconds > 0 ? desk.seconds : 3.0;
  } else {
    d.seconds = desk.seconds;
  }
  d.fullscreen = fullscreen;
  // Registered here for the desktop, while RunAutoplay makes the same call itself.
  hearth::RegisterAllTypes();
  return hearth::desktop::RunDesktop(d);
#else
  std::cerr << "hearth: this build has no desktop window. To play headless, run for example:\n  "
            << argv[0] << " run --headless --scene MainMenu --seconds 10 --trace -\n";
  // Without a desktop in the build, a bare call explains the headless way and fails, so a script
  // does not take it for a finished game.
  return hearth::RunExit_Failed;
#endif
}
