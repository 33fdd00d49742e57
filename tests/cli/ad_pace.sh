#!/usr/bin/env bash
# The pace of full-screen ads over a play-through of all twenty levels from
# the main menu, with the networks' caps as the game ships them: at most one
# full-screen ad per 90 s of game time, and ads are still shown.
set -euo pipefail
hearth=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "$1"; exit 1; }

"$hearth" autoplay --all --trace "$tmp/trace.jsonl" > "$tmp/out.txt" 2>&1 \
  || fail "the play-through did not complete: $(tail -3 "$tmp/out.txt")"
shown=$(grep '"type":"ad"' "$tmp/trace.jsonl" | grep -c '"outcome":"shown"' || true)
seconds=$(tail -1 "$tmp/trace.jsonl" | sed 's/.*"time":\([0-9.]*\).*/\1/')
echo "$shown full-screen ads in $seconds s of game time"
[ "$shown" -ge 1 ] || fail "no full-screen ad was shown at all"
awk -v n="$shown" -v t="$seconds" 'BEGIN { exit !(n <= 1 + t / 90) }' \
  || fail "$shown full-screen ads in $seconds s: more than one per 90 s"
# Each network keeps its own cap: two of its ads are 300 s apart at least.
for network in A B C; do
  grep '"type":"ad"' "$tmp/trace.jsonl" | grep "\"network\":\"$network\"" | grep '"outcome":"shown"' \
    | sed 's/.*"real":\([0-9.]*\).*/\1/' > "$tmp/$network.txt"
  awk -v net="$network" 'NR > 1 && $1 - last < 300 { print net " showed two ads " $1 - last " s apart"; bad = 1 }
      { last = $1 } END { exit bad }' "$tmp/$network.txt" || fail "network $network's cap was not kept"
done
