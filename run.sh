#!/usr/bin/env bash
# Installs what is missing, builds Hearth and starts the game.
# Extra arguments go to the program, e.g. ./run.sh run --headless --scene MainMenu --trace -
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build build -j"$(nproc)"
exec ./build/app/hearth "$@"
