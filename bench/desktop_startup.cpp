// The desktop program as a player starts it, run as a child process (no
// shell) under the display the benchmark was given:
// - BM_StartToFirstMenuFrame: from starting the program to its first main
//   menu frame on the screen (the "first frame shown" line it logs), in a
//   fresh data folder, Mesa's shader cache as a player's machine has it
//   (after the first start). Goal: 0.4 s on the software renderer.
// - BM_PeakMemoryInPlay: the program's peak resident memory over eleven
//   seconds of the gameplay scene at level 3 in its window, as a player plays
//   it (the instruction panel, OK, the full-screen ad, and play in the house).
//   An input script plays it, so the full-screen ad closes itself after a
//   second as the player would close it. In MB of 10^6 bytes, with Mesa's
//   shader cache empty (/cold: a player's first start) and filled by a start
//   before (/warm). Goal: 150 MB in both.
// Needs a display: run it as
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/desktop_startup
// Wall times on a busy machine include waiting for the processor: compare
// figures taken on an otherwise idle one.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Child {
  double firstFrameSeconds = -1;  // from the start to the logged line, wall time
  double peakMb = 0;  // MB of 10^6 bytes
  int status = -1;
};

// Runs the program with `args`, reading its standard error for the first
// frame line; returns when it has ended.
Child Run(const std::vector<std::string>& args) {
  Child result;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return result;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  std::string seen;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
    seen.append(buffer, static_cast<size_t>(n));
    if (result.firstFrameSeconds < 0 && seen.find("first frame shown") != std::string::npos)
      result.firstFrameSeconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  close(pipeFds[0]);
  rusage usage{};
  wait4(pid, &result.status, 0, &usage);
  result.peakMb = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;  // kibibytes on Linux
  return result;
}

std::string Program() {
  return (fs::path(HEARTH_BINARY_DIR) / "app" / "hearth").string();
}

fs::path FreshFolder(const char* name) {
  const fs::path dir = fs::temp_directory_path() / (std::string("hearth-bench-") + name +
                                                    std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void BM_StartToFirstMenuFrame(benchmark::State& state) {
  const fs::path cache = FreshFolder("cache");
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  // The first start fills the shader cache, as a player's first start does.
  Run({Program(), "--verbose", "--data-dir", FreshFolder("warm").string(), "--seconds", "0.2"});
  double best = 1e9;
  for (auto _ : state) {
    const Child c = Run({Program(), "--verbose", "--data-dir", FreshFolder("start").string(),
                         "--seconds", "0.2"});
    if (c.firstFrameSeconds < 0) {
      state.SkipWithError("the program showed no frame (is there a display?)");
      break;
    }
    state.SetIterationTime(c.firstFrameSeconds);
    best = std::min(best, c.firstFrameSeconds);
  }
  state.counters["best_s"] = best;
  fs::remove_all(cache);
}
BENCHMARK(BM_StartToFirstMenuFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PeakMemoryInPlay(benchmark::State& state) {
  const bool warm = state.range(0) != 0;
  const fs::path data = FreshFolder("play");
  const fs::path cache = FreshFolder("playcache");
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  const std::string input =
      (fs::path(HEARTH_SOURCE_DIR) / "docs" / "screenshots" / "gameplay-play.yaml").string();
  const std::vector<std::string> play = {
      Program(), "--data-dir", data.string(), "--scene", "Gameplay", "--set", "Level=3",
      "--input", input, "--seconds", "11"};
  // Warm: a start before fills the shader cache with what play compiles.
  if (warm) Run(play);
  double peak = 0;
  for (auto _ : state) {
    // A window run as a player plays it: frames at the machine's pace, no
    // screenshot (whose read-back and smoothed edges play never has). The
    // full-screen ad after the instruction's OK closes itself after a second,
    // as a player would close it, since the input script plays the game.
    fs::remove_all(data);  // the store as a player's first play has it
    const Child c = Run(play);
    if (c.status != 0) {
      state.SkipWithError("the program did not play to its end (is there a display?)");
      break;
    }
    peak = std::max(peak, c.peakMb);
  }
  state.counters["peak_mb"] = peak;
  fs::remove_all(data);
  fs::remove_all(cache);
}
BENCHMARK(BM_PeakMemoryInPlay)
    ->ArgName("warm")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
