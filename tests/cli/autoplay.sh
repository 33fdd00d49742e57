#!/usr/bin/env bash
# The autoplay as a designer uses it:
# - the same level played twice gives the same trace, byte for byte;
# - a level whose checkpoint nothing can reach is reported stuck on that
#   checkpoint, with a failing exit code;
# - a bad level number is refused as a bad command line.
set -euo pipefail
hearth=$1 fixtures=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "$1"; exit 1; }

for n in 1 2; do
  "$hearth" autoplay --level 11 --trace "$tmp/trace$n.jsonl" > "$tmp/out$n.txt" 2>/dev/null \
    || fail "level 11 did not complete: $(cat "$tmp/out$n.txt")"
done
test -s "$tmp/trace1.jsonl" || fail "no trace written"
cmp -s "$tmp/trace1.jsonl" "$tmp/trace2.jsonl" || fail "two runs of level 11 traced differently"
cmp -s "$tmp/out1.txt" "$tmp/out2.txt" || fail "two runs of level 11 reported differently"
# Only a player's controls: clicks, no operation called, nothing placed.
! grep -q '"type":"call"' "$tmp/trace1.jsonl" || fail "an operation was called"
grep -q '"type":"click","path":"/PlayCanvas/CarInButton","delivered":true' "$tmp/trace1.jsonl" \
  || fail "the car was not entered with its button"

status=0
out=$("$hearth" autoplay --level 0 --scene-file "$fixtures/autoplay_stuck.yaml" --stuck-after 10 \
  --trace "$tmp/stuck.jsonl" 2>&1) || status=$?
[ "$status" = 1 ] || fail "an unreachable checkpoint exited with $status, not 1: $out"
[ "$out" = "level 0: stuck (on /Pen/Checkpoint)" ] || fail "the stuck level was reported as: $out"
# It headed for the checkpoint, walked up to the pen, and gave up 10 s of play
# (600 frames) after it last came closer: not before.
grep -q '"type":"autoplay","level":0,"objective":"/Pen/Checkpoint"' "$tmp/stuck.jsonl" \
  || fail "the checkpoint was never the objective"
frame=$(grep '"type":"autoplay","level":0,"outcome":"stuck","on":"/Pen/Checkpoint"' "$tmp/stuck.jsonl" \
  | sed 's/.*"frame":\([0-9]*\).*/\1/')
[ -n "$frame" ] && [ "$frame" -gt 660 ] && [ "$frame" -lt 1200 ] || fail "stuck at frame '$frame'"

status=0
"$hearth" autoplay --level 20 > /dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "--level 20 exited with $status, not 2"
status=0
"$hearth" autoplay > /dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "autoplay without a level exited with $status, not 2"
echo "identical traces of $(wc -l < "$tmp/trace1.jsonl") lines; the unreachable checkpoint reported stuck"
