#!/usr/bin/env bash
# A level played headless through the player's controls alone: the daughter
# walks through a chain of two checkpoints (the second shows the finish),
# reads a two-line talk with Next and Close, and walks into the finish; the
# level-complete panel follows. The trace must show each of these in order.
set -euo pipefail
hearth=$1 fixtures=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trace=$tmp/trace.jsonl
"$hearth" run --headless --scene-file "$fixtures/chain_level.yaml" --input "$fixtures/chain_level_input.yaml" \
  --data-dir "$tmp/data" --seconds 10 --trace "$trace"
fail() { echo "$1"; exit 1; }
# The line number of the first trace line matching $1, or a failure naming $2.
at() {
  local n
  n=$(grep -n -m1 -- "$1" "$trace" | cut -d: -f1)
  [ -n "$n" ] || fail "not in the trace: $2"
  echo "$n"
}
gate=$(at '"trigger_enter","a":"/Path/Gate","b":"/Daughter"' "the first checkpoint reached")
porch_on=$(at '"activate","path":"/Path/Porch"' "the second checkpoint shown")
porch=$(at '"trigger_enter","a":"/Path/Porch","b":"/Daughter"' "the second checkpoint reached")
finish_on=$(at '"activate","path":"/Path/Finish"' "the finish shown")
line1=$(at '"ui_text","path":"/UI/StatementBox/Line","text":"Mum, where are my football boots?"' "the talk's first line")
next=$(at '"click","path":"/UI/StatementBox/Next","delivered":true' "the Next click")
line2=$(at '"ui_text","path":"/UI/StatementBox/Line","text":"By the back door, where you left them."' "the talk's second line")
close=$(at '"click","path":"/UI/StatementBox/Close","delivered":true' "the close click")
box_off=$(at '"deactivate","path":"/UI/StatementBox"' "the box closed")
finish=$(at '"trigger_enter","a":"/Path/Finish","b":"/Daughter"' "the finish reached")
win=$(at '"activate","path":"/UI/Popup/Win"' "the level-complete panel")
order=("$gate" "$porch_on" "$porch" "$finish_on" "$line1" "$next" "$line2" "$close" "$box_off" "$finish" "$win")
for ((i = 1; i < ${#order[@]}; ++i)); do
  [ "${order[i-1]}" -lt "${order[i]}" ] || fail "out of order at step $i: lines ${order[*]}"
done
# The finish waits for its checkpoint: nothing shows it before the second one is reached.
[ "$(grep -c '"activate","path":"/Path/Finish"' "$trace")" = 1 ] || fail "the finish shown more than once"
# Only the player's controls moved her: the script holds axes and clicks, nothing else.
! grep -vE '^(#|- \{at: [0-9.]+, (axis|click): )' "$fixtures/chain_level_input.yaml" | grep -q . \
  || fail "the input script does more than a player can"
! grep -q '"type":"call"' "$trace" || fail "an operation was called by the script"
! grep -q '"type":"content_error"' "$trace" || fail "content errors: $(grep '"content_error"' "$trace" | head -3)"
! grep -q '"type":"warning"' "$trace" || fail "warnings: $(grep '"warning"' "$trace" | head -3)"
echo "chain level traced in $(wc -l < "$trace") lines"
