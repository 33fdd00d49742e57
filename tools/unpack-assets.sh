#!/usr/bin/env bash
# Lists or unpacks the Debian packages that assets/manifest.yaml takes files
# from. An entry's "fetch" says how: "install" (the default: the package is
# installed, and the build copies the file from where it installed) or
# "download" (apt-get download, unpacked with dpkg-deb into
# BUILD/assets/.packages/PACKAGE/ without installing it or what it depends on).
#   tools/unpack-assets.sh --list-installed      the packages to install
#   tools/unpack-assets.sh --download BUILD      fetch and unpack the others
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
manifest=$root/assets/manifest.yaml

# One "PACKAGE FETCH" line per entry that names a package.
entries() {
  awk '
    function field(line, key,   m) {
      if (match(line, key ":[[:space:]]*[A-Za-z0-9][A-Za-z0-9.+-]*")) {
        m = substr(line, RSTART, RLENGTH); sub(key ":[[:space:]]*", "", m); return m
      }
      return ""
    }
    function flush() { if (pkg != "") print pkg, (fetch == "" ? "install" : fetch); pkg = ""; fetch = "" }
    /^[[:space:]]*-[[:space:]]/ { flush() }
    { p = field($0, "package"); if (p != "") pkg = p; f = field($0, "fetch"); if (f != "") fetch = f }
    END { flush() }
  ' "$manifest" | sort -u
}

case "${1:-}" in
  --list-installed)
    entries | awk '$2 == "install" { print $1 }' | sort -u
    ;;
  --download)
    build=${2:?usage: unpack-assets.sh --download BUILD}
    dest=$build/assets/.packages
    for pkg in $(entries | awk '$2 == "download" { print $1 }' | sort -u); do
      [ -d "$dest/$pkg" ] && continue
      work=$(mktemp -d)
      echo "Unpacking $pkg into $dest/$pkg"
      if ! (cd "$work" && apt-get download -qq "$pkg"); then
        apt-get update -qq  # an old package list may not know the version any more
        (cd "$work" && apt-get download -qq "$pkg")
      fi
      mkdir -p "$dest/$pkg.partial"
      dpkg-deb -x "$work"/*.deb "$dest/$pkg.partial"
      mv "$dest/$pkg.partial" "$dest/$pkg"
      rm -rf "$work"
    done
    ;;
  *)
    echo "usage: tools/unpack-assets.sh --list-installed | --download BUILD" >&2
    exit 2
    ;;
esac
