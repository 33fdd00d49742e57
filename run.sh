#!/usr/bin/env bash
# Installs what is missing, builds Hearth and starts the game.
# Extra arguments go to the program, e.g. ./run.sh run --headless --scene MainMenu --trace -
# Everything the set-up and the build print goes to standard error, so the
# program's standard output (a trace with --trace -) stays clean. The program
# runs where you ran this, so paths you give it are read from there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
(
  cd "$here"
  ./tools/install-deps.sh
  cmake --preset default >/dev/null
  cmake --build build -j"$(nproc)"
) >&2
exec "$here/build/app/hearth" "$@"
