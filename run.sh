#!/usr/bin/env bash
# Installs what is missing, builds Hearth and starts the game.
# Extra arguments go to the program, e.g. ./run.sh run --headless --scene MainMenu --trace -
# Everything the set-up and the build print goes to standard error, so the
# program's standard output (a trace with --trace -) stays clean. The program
# runs where you ran this, so paths you give it are read from there.
#
#   ./run.sh web [--host ADDRESS] [--port N]
# builds the browser version (the native build first: it draws the pictures
# the page shows) and serves build-web/page/ at http://127.0.0.1:8080/ with
# Debian's nginx (tools/web-serve.sh: run as you, its own files in
# build-web/server/). Only this machine can reach that address; to play on a
# phone on the same network, choose to serve on every address with
# --host 0.0.0.0 (or HEARTH_WEB_HOST).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "web" ]; then
  shift
  host="${HEARTH_WEB_HOST:-127.0.0.1}"
  port="${HEARTH_WEB_PORT:-8080}"
  while [ $# -gt 0 ]; do
    case "$1" in
      --host) host="${2:?--host needs an address}"; shift 2 ;;
      --port) port="${2:?--port needs a number}"; shift 2 ;;
      *) echo "run.sh web: unknown argument '$1' (give --host ADDRESS or --port N)" >&2; exit 2 ;;
    esac
  done
  if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
    echo "run.sh web: the port must be a number from 1 to 65535, not '$port'" >&2
    exit 2
  fi
  if ! [[ "$host" =~ ^[0-9A-Za-z.:-]+$ ]]; then
    echo "run.sh web: '$host' is not an address" >&2
    exit 2
  fi
  (
    cd "$here"
    ./tools/install-deps.sh
    cmake --preset default >/dev/null
    cmake --build build -j"$(nproc)" --target hearth_web_assets
    ./tools/web-deps.sh
    cmake --preset web >/dev/null
    cmake --build --preset web -j"$(nproc)"
  ) >&2
  echo "Hearth is served at http://$host:$port/ (Ctrl+C stops it)" >&2
  if [ "$host" = "0.0.0.0" ] || [ "$host" = "::" ]; then
    for a in $(hostname -I 2>/dev/null); do
      echo "  from a phone on the same network: http://$a:$port/" >&2
    done
  fi
  exec "$here/tools/web-serve.sh" --root "$here/build-web/page" --host "$host" --port "$port"
fi

(
  cd "$here"
  ./tools/install-deps.sh
  cmake --preset default >/dev/null
  cmake --build build -j"$(nproc)"
) >&2
exec "$here/build/app/hearth" "$@"
