#!/usr/bin/env bash
# Sets up the browser build: installs Debian's emscripten, fetches the Debian
# source packages of the compiled libraries the game links and builds each of
# them for WebAssembly into a prefix, build-web/deps. Emscripten's own
# downloadable ports are not used: everything comes from Debian.
#
#   tools/web-deps.sh          set up what is missing (a rerun with the prefix
#                              in place does nothing)
#   tools/web-deps.sh --env    only print the environment emcc needs (eval it)
#
# Debian freezes emcc's cache (its system libraries come prebuilt), so no
# EM_CACHE of our own. Sources go to build-web/src, build trees to build-web/deps-build, the
# finished libraries, headers and pkg-config files to build-web/deps. A library
# whose stamp build-web/deps/.stamp-NAME exists is not built again; remove the
# stamp (or the whole prefix) to rebuild it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web="$root/build-web"
src="$web/src"
work="$web/deps-build"
prefix="$web/deps"
jobs="${HEARTH_WEB_JOBS:-6}"

# emcc runs its JavaScript tools with the first node on PATH; one that is not
# Debian's does not look in Debian's module folder by itself.
emcc_env() {
  echo "export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
}
if [ "${1:-}" = "--env" ]; then
  emcc_env
  exit 0
fi
eval "$(emcc_env)"

# Debian source package, and the library its build leaves in the prefix.
LIBS=(libyaml bullet recastnavigation libsdl2 libsdl2-mixer imgui)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

# Installs those of the packages named that are missing.
install_missing() {
  local need=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
  done
  if [ ${#need[@]} -gt 0 ]; then
    echo "Installing missing packages: ${need[*]}"
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
  fi
}

# What the page's build and its server need beside the compiler: brotli (the
# precompressed files), nginx with its brotli module (tools/web-serve.sh runs
# it as the user, with a configuration of the project's own; Debian's package
# may set up a server of its own on port 80, which the game does not use).
install_missing brotli nginx libnginx-mod-http-brotli-static

all_built=1
for lib in "${LIBS[@]}"; do
  [ -e "$prefix/.stamp-$lib" ] || all_built=0
done
if [ "$all_built" = 1 ] && command -v emcc >/dev/null; then
  exit 0
fi

install_missing emscripten dpkg-dev cmake ninja-build pkg-config curl patch

# deb-src entries for the suites the machine already uses, in a file of our
# own beside them (the machine's own files are left as they are).
add_deb_src() {
  local d=/etc/apt/sources.list.d changed=0
  if [ -d "$d" ]; then
    for f in "$d"/*.sources; do
      [ -e "$f" ] || continue
      case "$f" in */hearth-src-*.sources) continue ;; esac
      local out="$d/hearth-src-$(basename "$f")"
      [ -e "$out" ] && continue
      # Each deb822 stanza of binary packages only, copied as a source stanza.
      if awk '
          BEGIN { RS = ""; ORS = "\n\n" }
          {
            if ($0 ~ /(^|\n)Types:[^\n]*deb-src/) next
            if ($0 !~ /(^|\n)Types:[^\n]*deb([ \n]|$)/) next
            gsub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src")
            sub(/^\n/, "")
            print; n++
          }
          END { exit n ? 0 : 1 }' "$f" | $SUDO tee "$out.tmp" >/dev/null; then
        $SUDO mv "$out.tmp" "$out"
        changed=1
      else
        $SUDO rm -f "$out.tmp"
      fi
    done
  fi
  local lists=()
  [ -f /etc/apt/sources.list ] && lists+=(/etc/apt/sources.list)
  for f in "$d"/*.list; do
    [ -e "$f" ] || continue
    case "$f" in */hearth-src.list) continue ;; esac
    lists+=("$f")
  done
  if [ ${#lists[@]} -gt 0 ] && [ ! -e "$d/hearth-src.list" ]; then
    local lines
    lines=$(sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "${lists[@]}" | sort -u)
    # Only suites that have no source line yet.
    local have
    have=$(sed -n 's/^[[:space:]]*deb-src[[:space:]]/deb-src /p' "${lists[@]}" | sort -u)
    lines=$(comm -23 <(echo "$lines") <(echo "$have") | sed '/^$/d')
    if [ -n "$lines" ]; then
      echo "$lines" | $SUDO tee "$d/hearth-src.list" >/dev/null
      changed=1
    fi
  fi
  return 0
}

fetch_source() {
  local pkg="$1"
  if ls -d "$src/$pkg"-*/ >/dev/null 2>&1; then
    return 0
  fi
  mkdir -p "$src"
  (cd "$src" && apt-get source -qq "$pkg" >/dev/null) && return 0
  # The suite's own source can be gone from the mirror (bookworm's Recast/Detour
  # tarballs answer 404); some have a newer Debian source, pinned here.
  [ -n "${PINNED[$pkg]:-}" ] || return 1
  fetch_pinned "$pkg"
}

# Debian sources from a newer suite, fetched from the mirror apt uses when the
# machine's own suite cannot supply them: package -> "version file:sha256 ...".
# The sums are those of Debian's signed Sources index of that suite; a file
# whose sum differs is refused.
declare -A PINNED=(
  [recastnavigation]="1.6.0 recastnavigation_1.6.0+dfsg.orig.tar.gz:d2f4a25e6e21d72f0cea4dd45152c790ffb312d7675582126602242102bdfec7 recastnavigation_1.6.0+dfsg-3.debian.tar.xz:451cf5e1c772c2ecb6af085f662b14cfbd99611fd076b1907836d2cd18dffd30"
)

# The first Debian archive (not the security one) in apt's source lists.
debian_mirror() {
  local uri
  uri=$( { sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources 2>/dev/null
           sed -n 's/^[[:space:]]*deb\(-src\)\?[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]*\).*/\3/p' \
             /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null; } |
         tr ' ' '\n' | grep -E '^https?://' | grep -v security | head -n1)
  echo "${uri:-http://deb.debian.org/debian}"
}

fetch_pinned() {
  local pkg="$1" pinned version files f name sum url got dir
  pinned="${PINNED[$pkg]}"
  version="${pinned%% *}"
  files="${pinned#* }"
  url="$(debian_mirror)/pool/main/${pkg:0:1}/$pkg"
  echo "web-deps: $pkg: no source from apt; fetching Debian's $version source from $url" >&2
  for f in $files; do
    name="${f%%:*}"
    sum="${f#*:}"
    if [ ! -e "$src/$name" ]; then
      curl -fsS -o "$src/$name.part" "$url/$name" || { rm -f "$src/$name.part"; return 1; }
      mv "$src/$name.part" "$src/$name"
    fi
    got=$(sha256sum "$src/$name" | cut -d' ' -f1)
    if [ "$got" != "$sum" ]; then
      echo "web-deps: $name: sha256 $got is not the expected $sum; refusing it" >&2
      rm -f "$src/$name"
      return 1
    fi
  done
  dir="$src/$pkg-$version"
  rm -rf "$dir.tmp"
  mkdir -p "$dir.tmp"
  for f in $files; do
    name="${f%%:*}"
    case "$name" in
      *.orig.tar.*) tar -xf "$src/$name" -C "$dir.tmp" --strip-components=1 || return 1 ;;
    esac
  done
  for f in $files; do
    name="${f%%:*}"
    case "$name" in
      *.debian.tar.*) tar -xf "$src/$name" -C "$dir.tmp" || return 1 ;;
    esac
  done
  # Debian's patches, in the order of their series, as dpkg-source applies them.
  if [ -f "$dir.tmp/debian/patches/series" ]; then
    local p
    while read -r p _; do
      case "$p" in ''|\#*) continue ;; esac
      patch -d "$dir.tmp" -p1 -s -N -i "debian/patches/$p" || { echo "web-deps: $pkg: patch $p does not apply" >&2; return 1; }
    done <"$dir.tmp/debian/patches/series"
  fi
  mv "$dir.tmp" "$dir"
}

source_dir() {
  ls -d "$src/$1"-*/ | head -n1 | sed 's:/$::'
}

cmake_lib() {
  local name="$1" dir="$2"
  shift 2
  emcmake cmake -S "$dir" -B "$work/$name" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.configure.log" 2>&1 || return 1
  cmake --build "$work/$name" -j"$jobs" >"$work/$name.build.log" 2>&1 || return 1
  cmake --install "$work/$name" >"$work/$name.install.log" 2>&1 || return 1
}

# A pkg-config file in the prefix for a library whose build writes none:
# file name, Name, Description, Version, Requires, Cflags, Libs.
write_pc() {
  {
    echo "prefix=$prefix"
    echo 'libdir=${prefix}/lib'
    echo 'includedir=${prefix}/include'
    echo
    echo "Name: $2"
    echo "Description: $3"
    echo "Version: $4"
    [ -n "$5" ] && echo "Requires: $5"
    echo "Cflags: $6"
    echo "Libs: $7"
  } >"$prefix/lib/pkgconfig/$1.pc"
}

build_libyaml() {
  cmake_lib libyaml "$(source_dir libyaml)" -DBUILD_TESTING=OFF -DINSTALL_CMAKE_DIR=lib/cmake/yaml
  # Its CMake build writes no pkg-config file.
  local v
  v=$(sed -n 's/^set (YAML_VERSION_\(MAJOR\|MINOR\|PATCH\) \([0-9]*\)).*/\2/p' \
    "$(source_dir libyaml)/CMakeLists.txt" | paste -sd.)
  write_pc yaml-0.1 LibYAML "Library to parse and emit YAML" "${v:-0.2.5}" "" \
    "-I\${includedir} -DYAML_DECLARE_STATIC" "-L\${libdir} -lyaml"
}

build_bullet() {
  cmake_lib bullet "$(source_dir bullet)" \
    -DUSE_DOUBLE_PRECISION=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DBULLET2_MULTITHREADING=OFF
}

build_recastnavigation() {
  # An older set-up linked the system's headers here: never install through it.
  if [ -L "$prefix/include/recastnavigation" ]; then rm "$prefix/include/recastnavigation"; fi
  cmake_lib recastnavigation "$(source_dir recastnavigation)" \
    -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF
}

build_libsdl2() {
  # SDL's Emscripten back end: video on WebGL, audio through Web Audio,
  # touch, mouse and keys from the page's events.
  cmake_lib libsdl2 "$(source_dir libsdl2)" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL_THREADS=OFF
}

build_libsdl2_mixer() {
  # Only WAV: the game makes its own sounds and loads nothing else.
  cmake_lib libsdl2-mixer "$(source_dir libsdl2-mixer)" \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DCMAKE_PREFIX_PATH="$prefix" || return 1
  # It writes a pkg-config file only for a shared build.
  local v
  v=$(sed -n 's/^set(MAJOR_VERSION \([0-9]*\)).*/\1/p;s/^set(MINOR_VERSION \([0-9]*\)).*/\1/p;s/^set(MICRO_VERSION \([0-9]*\)).*/\1/p' \
    "$(source_dir libsdl2-mixer)/CMakeLists.txt" | paste -sd.)
  write_pc SDL2_mixer SDL2_mixer "mixer library for Simple DirectMedia Layer (WAV only)" \
    "${v:-2}" sdl2 "-I\${includedir}/SDL2" "-L\${libdir} -lSDL2_mixer"
}

build_imgui() {
  # Dear ImGui has no build system of its own: its core, the SDL2 platform
  # and the OpenGL 3 (here WebGL 2) renderer back ends, as one library.
  local dir out="$work/imgui"
  dir=$(source_dir imgui)
  mkdir -p "$out" "$prefix/include/imgui/backends" "$prefix/lib/pkgconfig"
  local objs=() f
  for f in "$dir"/imgui*.cpp "$dir"/backends/imgui_impl_sdl.cpp "$dir"/backends/imgui_impl_opengl3.cpp; do
    [ -e "$f" ] || continue
    local o="$out/$(basename "$f" .cpp).o"
    em++ -O2 -std=c++17 -I"$dir" -I"$dir/backends" -I"$prefix/include/SDL2" \
      -DIMGUI_IMPL_OPENGL_ES3 -c "$f" -o "$o" || return 1
    objs+=("$o")
  done
  rm -f "$prefix/lib/libimgui.a"
  emar rcs "$prefix/lib/libimgui.a" "${objs[@]}" || return 1
  cp "$dir"/imgui.h "$dir"/imconfig.h "$dir"/imgui_internal.h "$dir"/imstb_*.h "$prefix/include/imgui/" || return 1
  cp "$dir"/backends/imgui_impl_sdl.h "$dir"/backends/imgui_impl_opengl3.h \
    "$dir"/backends/imgui_impl_opengl3_loader.h "$prefix/include/imgui/backends/" 2>/dev/null || true
  local v
  v=$(sed -n 's/^#define IMGUI_VERSION[[:space:]]*"\(.*\)".*/\1/p' "$dir/imgui.h")
  write_pc imgui imgui "Dear ImGui, with its SDL2 and OpenGL ES 3 back ends, for WebAssembly" \
    "${v:-0}" "" "-I\${includedir}/imgui -DIMGUI_IMPL_OPENGL_ES3" "-L\${libdir} -limgui"
}

mkdir -p "$src" "$work" "$prefix/lib/pkgconfig" "$prefix/include"
# Header-only libraries are used as Debian installs them: links in the prefix,
# so the web build never puts the host's /usr/include on its include path.
for h in glm stb CLI; do
  [ -d "/usr/include/$h" ] && ln -sfn "/usr/include/$h" "$prefix/include/$h"
done
sources_ready=1
for lib in "${LIBS[@]}"; do
  ls -d "$src/$lib"-*/ >/dev/null 2>&1 || sources_ready=0
done
if [ "$sources_ready" = 0 ]; then
  add_deb_src
  $SUDO apt-get update -qq
fi

failed=()
for lib in "${LIBS[@]}"; do
  [ -e "$prefix/.stamp-$lib" ] && continue
  echo "web-deps: $lib (Debian source, built for WebAssembly)" >&2
  if ! fetch_source "$lib"; then
    echo "web-deps: could not fetch the Debian source of $lib" >&2
    failed+=("$lib")
    continue
  fi
  start=$(date +%s)
  if ! "build_${lib//-/_}"; then
    echo "web-deps: $lib failed to build; its logs are in $work/$lib.*.log" >&2
    failed+=("$lib")
    continue
  fi
  touch "$prefix/.stamp-$lib"
  echo "web-deps: $lib built in $(( $(date +%s) - start )) s" >&2
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "web-deps: not built: ${failed[*]}" >&2
  exit 1
fi
