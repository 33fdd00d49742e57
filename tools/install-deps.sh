#!/usr/bin/env bash
# Installs the Debian packages Hearth builds and tests with, only those missing.
# Used by run.sh and test.sh; safe to run again. The packages that
# assets/manifest.yaml takes fonts and other files from are installed too: the
# build copies those files from them into build/assets/ and checks them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

PACKAGES=(
  g++ cmake ninja-build pkg-config
  # the floors check (tools/check-floors.py), run by CTest
  python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev librecast-dev libglm-dev libyaml-dev libcli11-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libimgui-dev libstb-dev
  # EGL with Mesa's surfaceless platform: the build draws the level pictures
  # and portraits (hearth render-pictures) without any display
  libegl-dev libegl-mesa0 libgl1-mesa-dri
  # the reference GLSL compiler: a test compiles every shader for the desktop and the web
  glslang-tools
  fonts-dejavu-core
  # the text catalogues: msgfmt --check compiles po/LANG.po at build time, msgmerge keeps them current
  gettext
  xvfb xauth
  # clang with libFuzzer and its sanitiser runtimes: the fuzz targets (test.sh's fuzz pass)
  clang libclang-rt-14-dev
  # Graphviz's dot: `hearth check --graph` draws each level's chain (the build
  # makes them into build/levels/)
  graphviz
  # the content mutation run in the fuzz pass (tools/content_mutate.py) reads YAML
  python3 python3-yaml
)
# The packages the asset manifest takes files from, to install.
while read -r p; do
  PACKAGES+=("$p")
done < <("$root/tools/unpack-assets.sh" --list-installed)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Packages the manifest only unpacks (fetch: download) go to build/assets/.packages.
"$root/tools/unpack-assets.sh" --download "$root/build"
