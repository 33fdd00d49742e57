#!/usr/bin/env bash
# Installs what is missing, builds Hearth and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure --timeout 600 -j"$(nproc)" "$@"
