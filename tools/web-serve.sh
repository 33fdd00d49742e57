#!/usr/bin/env bash
# Serves the page folder with Debian's nginx (installed by tools/web-deps.sh),
# configured from web/server/nginx.conf.in, as the user who runs it: the
# server's own files (its configuration, pid, temporary folders) go to a
# state folder, and the machine's nginx set-up is neither read nor changed.
# It runs in the foreground until stopped (Ctrl+C, or a signal to its pid).
# Started by root, nginx reads the files as the user nobody (its worker gives
# up root), so the folder must then be readable by everyone.
#
#   tools/web-serve.sh [--root build-web/page] [--host 127.0.0.1] [--port 8080]
#                      [--state build-web/server] [--access-log FILE]
#                      [--header-timeout SECONDS] [--connections N]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root="$here/build-web/page"
host=127.0.0.1
port=8080
state="$here/build-web/server"
access_log=off
header_timeout=10
connections=512
while [ $# -gt 0 ]; do
  case "$1" in
    --root) root="${2:?--root needs a folder}"; shift 2 ;;
    --host) host="${2:?--host needs an address}"; shift 2 ;;
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --state) state="${2:?--state needs a folder}"; shift 2 ;;
    --access-log) access_log="${2:?--access-log needs a file}"; shift 2 ;;
    --header-timeout) header_timeout="${2:?--header-timeout needs seconds}"; shift 2 ;;
    --connections) connections="${2:?--connections needs a number}"; shift 2 ;;
    *) echo "web-serve.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
number() { [[ "$2" =~ ^[0-9]+$ ]] && [ "$2" -ge "$3" ] && [ "$2" -le "$4" ] ||
  { echo "web-serve.sh: $1 must be a number from $3 to $4, not '$2'" >&2; exit 2; }; }
number "the port" "$port" 1 65535
number "the header timeout" "$header_timeout" 1 600
number "the connection cap" "$connections" 16 65536
if ! [[ "$host" =~ ^[0-9A-Za-z.:-]+$ ]]; then
  echo "web-serve.sh: '$host' is not an address" >&2
  exit 2
fi
if [ ! -f "$root/index.html" ]; then
  echo "web-serve.sh: $root has no index.html (build the page first: ./run.sh web)" >&2
  exit 1
fi
nginx=$(command -v nginx || echo /usr/sbin/nginx)
modules=/usr/lib/nginx/modules
if [ ! -x "$nginx" ] || [ ! -f "$modules/ngx_http_brotli_static_module.so" ]; then
  echo "web-serve.sh: Debian's nginx and libnginx-mod-http-brotli-static are needed (tools/web-deps.sh installs them)" >&2
  exit 1
fi
# Links are not followed inside the served folder, so it is named by its real path.
root=$(realpath "$root")
mkdir -p "$state"
state=$(realpath "$state")
case "$host" in
  *:*) listen="[$host]:$port" ;;
  *) listen="$host:$port" ;;
esac
if [ "$access_log" != off ]; then access_log="$(realpath -m "$access_log")"; fi
# The values go into the configuration as they are, so each must be plain:
# numbers and an address (checked above) and folders of ordinary characters.
for path in "$root" "$state" "$access_log"; do
  if ! [[ "$path" =~ ^[A-Za-z0-9._/+-]+$ ]]; then
    echo "web-serve.sh: '$path': a folder for the server may hold only letters, digits and . _ / + -" >&2
    exit 2
  fi
done
sed -e "s|@STATE@|$state|g; s|@ROOT@|$root|g; s|@LISTEN@|$listen|g" \
    -e "s|@MODULES@|$modules|g; s|@HEADER_TIMEOUT@|$header_timeout|g; s|@CONNECTIONS@|$connections|g" \
    -e "s|@ACCESS_LOG@|$access_log|g" \
    "$here/web/server/nginx.conf.in" > "$state/nginx.conf"
exec "$nginx" -p "$state" -c "$state/nginx.conf" -e stderr
