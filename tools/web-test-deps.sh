#!/usr/bin/env bash
# Installs what the browser test and the web benchmarks need, only what is
# missing: Debian's chromium (the test drives /usr/bin/chromium; no browser is
# ever downloaded), nginx with its brotli module (the page's web server),
# Node.js with npm, and puppeteer-core at the version
# tests/web/package-lock.json pins, into build-web/webtest/node_modules.
# Used by test.sh's web pass; safe to run again (a rerun with the same lock
# file in place does nothing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dest="$root/build-web/webtest"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

need=()
# chromium, and the page's web server (tools/web-serve.sh), which the server test runs
for p in chromium nginx libnginx-mod-http-brotli-static; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
# A machine may come with a Node.js of its own that carries npm; Debian's
# nodejs and npm only where there is none.
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing missing packages: ${need[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

lock="$root/tests/web/package-lock.json"
stamp="$dest/.stamp-lock"
if [ -d "$dest/node_modules/puppeteer-core" ] && cmp -s "$lock" "$stamp"; then
  exit 0
fi
rm -f "$stamp"
mkdir -p "$dest"
cp "$root/tests/web/package.json" "$lock" "$dest/"
# puppeteer-core downloads nothing by itself; the variables keep it so should
# a later version start to.
(
  cd "$dest"
  PUPPETEER_SKIP_DOWNLOAD=1 PUPPETEER_SKIP_CHROME_DOWNLOAD=1 \
    npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
)
cp "$lock" "$stamp"
