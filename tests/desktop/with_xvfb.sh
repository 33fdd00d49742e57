#!/usr/bin/env bash
# Runs a command under its own virtual X server. Xvfb chooses a free display
# itself (-displayfd), so several test runs on one machine never share one,
# and the server goes away with the command.
set -uo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$fifo"' EXIT
if ! read -r -t 30 display <"$fifo"; then
  echo "with_xvfb: the virtual X server did not start" >&2
  exit 1
fi
# Mesa's shader disk cache thread can deadlock the software renderer when a
# process closes its display after several GL windows; tests do not need it.
export MESA_SHADER_CACHE_DISABLE=true
# and its rasterizer threads can deadlock there too: draw on one thread.
export LP_NUM_THREADS=0
DISPLAY=":$display" "$@"
