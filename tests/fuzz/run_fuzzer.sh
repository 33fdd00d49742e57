#!/usr/bin/env bash
# Fuzzes one target for a while: run_fuzzer.sh PROGRAM SECONDS FINDINGS SEEDS...
# New inputs go to a scratch corpus (never into the source tree); a crash, a
# hang or a leak is written to FINDINGS/ and fails the test.
set -euo pipefail
program=$1 seconds=$2 findings=$3
shift 3
mkdir -p "$findings"
# Scratch files in memory where there is a tmpfs: the store fsyncs every write.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
seeds=()
for s in "$@"; do [ -e "$s" ] && seeds+=("$s"); done
exec "$program" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "${seeds[@]}"
