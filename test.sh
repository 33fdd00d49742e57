#!/usr/bin/env bash
# Installs what is missing, builds Hearth and runs every test through CTest,
# in four passes:
#   default  the release build (build/): the whole suite
#   web      the browser test (tests/web) in headless Chromium: the game's
#            page (build-web/page, built with the web preset) played by touch,
#            installed, played without a network; the page's web server; and
#            the test's own stand-in cases; where the tree has no page yet
#            (no web/ folder) only the stand-in cases run. Then the web
#            benchmark prints its figures (they fail nothing)
#   debug    the debug build (build-debug/) under AddressSanitizer and
#            UndefinedBehaviorSanitizer, stopping at the first finding: the
#            whole suite once more
#   fuzz     the content mutation run (tools/content_mutate.py: 300 mutants
#            of the shipped content at a fixed seed, each checked and played
#            with the release build), then the libFuzzer targets (build-fuzz/,
#            clang), each fuzzed for a short while; those are skipped where
#            clang has no libFuzzer
# HEARTH_PASSES picks passes (default "default web debug fuzz"); arguments go to
# every ctest run (a test name filter, say: ./test.sh -R Settings).
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
jobs=$(nproc)
passes=${HEARTH_PASSES:-default web debug fuzz}

for pass in $passes; do
  echo "== $pass pass"
  case $pass in
    default)
      cmake --preset default >/dev/null
      cmake --build build -j"$jobs"
      ctest --test-dir build --output-on-failure --timeout 600 -j"$jobs" "$@"
      ;;
    web)
      ./tools/web-test-deps.sh
      page=""
      if [ -d web ]; then
        # The tree has the game's page: set-up, build and page must all work,
        # or the pass fails. The web build packs pictures the native build draws.
        ./tools/web-deps.sh
        cmake --preset default >/dev/null
        cmake --build build -j"$jobs" --target hearth_web_assets
        cmake --preset web >/dev/null
        cmake --build --preset web -j"$jobs"
        page=$PWD/build-web/page
      else
        echo "no web page in this tree (no web/ folder): the page test is skipped; the stand-in cases run"
      fi
      cmake -S tests/web -B build-web/tests -G Ninja -DHEARTH_WEB_PAGE="$page" >/dev/null
      ctest --test-dir build-web/tests --output-on-failure -j"$jobs" "$@"
      if [ -n "$page" ]; then
        # The web figures, reported (no goal here fails the pass): load on a
        # throttled 4G network and from the cache, bytes, gameplay frames.
        node tests/web/bench.mjs --page "$page" --modules build-web/webtest \
             --out build-web/tests/bench.md
      fi
      ;;
    debug)
      cmake --preset debug >/dev/null
      cmake --build build-debug -j"$jobs"
      export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1
      export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
      # The system's GL driver and X libraries keep memory to the end of the
      # process: the tests that load them run without leak detection.
      gl='^desktop\.(gl_|screenshot|seconds_)'
      ctest --test-dir build-debug --output-on-failure --timeout 900 -j"$jobs" -E "$gl" "$@"
      ASAN_OPTIONS=${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0} \
        ctest --test-dir build-debug --output-on-failure --timeout 900 -j"$jobs" -R "$gl" "$@"
      unset ASAN_OPTIONS UBSAN_OPTIONS
      ;;
    fuzz)
      # Content a designer could write wrong: a fixed set of mutants of the
      # shipped content, each checked and played; a crash, a hang, or a mutant
      # the check passes that meets a content error in play fails the pass.
      cmake --preset default >/dev/null
      cmake --build build -j"$jobs" --target hearth
      rm -rf build/content-mutants
      HEARTH_BIN=build/app/hearth HEARTH_CONTENT=content python3 tools/content_mutate.py \
        --work build/content-mutants/work --recordings build/content-mutants/recordings \
        --record-levels --runs 300 --seed 33 --jobs "$jobs" --timeout 120 --strict
      if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, long) { return 0; }' |
          clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
        echo "no clang with libFuzzer: the fuzz targets are skipped"
        continue
      fi
      cmake --preset fuzz >/dev/null
      cmake --build --preset fuzz -j"$jobs"
      ctest --test-dir build-fuzz --output-on-failure -j"$jobs" "$@"
      ;;
    *)
      echo "unknown pass '$pass' (default, web, debug, fuzz)" >&2
      exit 2
      ;;
  esac
done
