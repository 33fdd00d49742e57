#!/usr/bin/env bash
# Two games started together on one data folder, each saving a key of its
# own, ten pairs in a row: the store keeps every key of both.
set -euo pipefail
hearth=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for i in $(seq 1 10); do
  "$hearth" run --headless --scene MainMenu --frames 2 --data-dir "$tmp/data" --set "A$i=$i" 2>"$tmp/a.err" &
  a=$!
  "$hearth" run --headless --scene MainMenu --frames 2 --data-dir "$tmp/data" --set "B$i=$i" 2>"$tmp/b.err" &
  b=$!
  wait "$a" || { cat "$tmp/a.err"; exit 1; }
  wait "$b" || { cat "$tmp/b.err"; exit 1; }
done
missing=""
for i in $(seq 1 10); do
  for game in A B; do
    grep -qx "$game$i=$i" "$tmp/data/settings.txt" || missing="$missing $game$i"
  done
done
[ -z "$missing" ] || { echo "lost:$missing"; cat "$tmp/data/settings.txt"; exit 1; }
echo "all 20 keys of both games kept"
