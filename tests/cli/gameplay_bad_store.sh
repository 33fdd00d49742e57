#!/usr/bin/env bash
# A store holding a level outside 0 to 19, or a control scheme without a
# control set, is reported and play goes on: no crash, no level for the one,
# the instructions and the game going on after OK for the other.
set -euo pipefail
hearth=$1 fixtures=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "$1"; exit 1; }

"$hearth" run --headless --scene Gameplay --set Level=25 --data-dir "$tmp/a" --seconds 8 --trace "$tmp/a.jsonl"
grep -q '"type":"content_error","message":"[^"]*the stored Level 25 is outside 0 to 19' "$tmp/a.jsonl" || fail "level 25 not reported"
! grep -q '"type":"activate","path":"/Levels/' "$tmp/a.jsonl" || fail "a zone was activated"
! grep -q '"path":"/PopupCanvas/Instruction"' "$tmp/a.jsonl" || fail "instructions without a level"

"$hearth" run --headless --scene Gameplay --set Level=3 --set C_Num=9 --data-dir "$tmp/b" \
  --input "$fixtures/gameplay_level3_input.yaml" --seconds 9 --trace "$tmp/b.jsonl"
grep -q '"type":"content_error","message":"[^"]*GameManager.Controls (C_Num) has no entry 9' "$tmp/b.jsonl" || fail "scheme 9 not reported"
sed -n '/"type":"click"/,$p' "$tmp/b.jsonl" | grep -q '"type":"time_scale","scale":1' || fail "the game did not go on"
echo "both reported, play went on"
