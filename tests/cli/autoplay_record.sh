#!/usr/bin/env bash
# `hearth autoplay --record`: the controls of an autoplay run, written as an
# input script, replayed by the headless runner from the same start (a new
# data folder with the level open) play the level to its complete panel, and
# its Next button is delivered: the recording holds every input the run took.
# A record of more than one level is refused.
set -euo pipefail
hearth=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "$1"; exit 1; }

for level in 1 2; do
  "$hearth" autoplay --level $level --record "$tmp/l$level.yaml" > "$tmp/out$level.txt" 2>&1 \
    || fail "level $level did not complete: $(cat "$tmp/out$level.txt")"
  # A little past the last step: the level selection the Next leads to.
  frames=$(sed -n 's/^- {frame: \([0-9]*\),.*/\1/p' "$tmp/l$level.yaml" | tail -1)
  grep -q 'slide:\|axis:' "$tmp/l$level.yaml" || fail "level $level: no controls recorded"
  "$hearth" run --headless --data-dir "$tmp/d$level" --set SavedLevel=$level \
    --input "$tmp/l$level.yaml" --frames $((frames + 120)) --trace "$tmp/t$level.jsonl" 2>/dev/null \
    || fail "level $level: the replay failed"
  grep -q '"type":"activate","path":"/PopupCanvas/Win"' "$tmp/t$level.jsonl" \
    || fail "level $level: the replay never showed the complete panel"
  grep -q '"type":"click","path":"[^"]*/NextLevel","delivered":true' "$tmp/t$level.jsonl" \
    || fail "level $level: the complete panel's Next was not delivered in the replay"
done

status=0
"$hearth" autoplay --all --record "$tmp/all.yaml" > /dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "--all --record exited with $status, not 2"
