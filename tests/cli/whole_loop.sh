#!/usr/bin/env bash
# The whole loop from an empty data folder, with clicks only (and the L key):
# main menu, play, level selection, level 0, start, loading, gameplay,
# complete, next, level selection again with levels 0 and 1 open; then a
# second run in the same folder finds that progress.
set -euo pipefail
hearth=$1 fixtures=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$hearth" run --headless --data-dir "$tmp/data" --input "$fixtures/whole_loop_input.yaml" --seconds 11 \
  --trace "$tmp/first.jsonl" 2>"$tmp/first.err"
fail() { echo "$1"; cat "$tmp/first.err"; exit 1; }
scenes=$(grep -o '"type":"scene","name":"[A-Za-z]*"' "$tmp/first.jsonl" | sed 's/.*"name":"//; s/"//' | tr '\n' ' ')
[ "$scenes" = "MainMenu LevelSelector Loading Gameplay LevelSelector " ] || fail "scenes were: $scenes"
grep -q '"type":"click","path":"/PopupCanvas/Win/NextLevel","delivered":true' "$tmp/first.jsonl" || fail "the complete panel's Next was not there"
grep -q '"type":"log","message":"Proceed to Level 1"' "$tmp/first.jsonl" || fail "no progress line"
grep -qx 'Level=1' "$tmp/data/settings.txt" || fail "Level is not 1"
grep -qx 'SavedLevel=1' "$tmp/data/settings.txt" || fail "SavedLevel is not 1"

"$hearth" run --headless --data-dir "$tmp/data" --input "$fixtures/whole_loop_again_input.yaml" --seconds 3 \
  --trace "$tmp/second.jsonl" 2>/dev/null
grep -q '"type":"click","path":"/Canvas/Levels/Level1","delivered":true' "$tmp/second.jsonl" || { echo "level 1 is not open"; exit 1; }
grep -q '"type":"log","message":"Level is Locked"' "$tmp/second.jsonl" || { echo "level 2 was not refused"; exit 1; }
echo "the whole loop ran, and its progress was found again"
