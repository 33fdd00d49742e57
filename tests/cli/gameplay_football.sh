#!/usr/bin/env bash
# Level 7, the passing game, played with the player's controls only: after OK
# the mother has the family's talk by the pitch and then steps onto it, the game view and the pass controls show,
# the instruction line asks for the
# daughter, the son, the son, the daughter, the son and the daughter, the
# father kicks each pass, and the sixth press wins the level.
set -euo pipefail
hearth=$1 fixtures=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trace=$tmp/trace.jsonl
"$hearth" run --headless --scene Gameplay --set Level=7 --set C_Num=1 --data-dir "$tmp/data" \
  --input "$fixtures/gameplay_football_input.yaml" --seconds 55 --trace - > "$trace"
fail() { echo "$1"; exit 1; }

# The talk comes first, and its close shows where to step onto the pitch.
close=$(grep -n '"type":"click","path":"/DialogueCanvas/ChatBox/Close","delivered":true' "$trace" | head -1 | cut -d: -f1)
shown=$(grep -n '"type":"activate","path":"/Levels/Level7/OnThePitch"' "$trace" | head -1 | cut -d: -f1)
first=$(grep -n '"type":"click","path":"/PlayCanvas/FootballControls/Pass' "$trace" | head -1 | cut -d: -f1)
[ -n "$close" ] && [ -n "$shown" ] && [ "$close" -le "$shown" ] || fail "the talk did not lead to the pitch"
[ "$shown" -lt "$first" ] || fail "a pass before the talk was over"

[ "$(grep -c '"type":"click","path":"/PlayCanvas/FootballControls/Pass[A-Za-z]*","delivered":true' "$trace")" = 6 ] \
  || fail "not six passes pressed"
# The line asks in the plan's order: it changes as each pass lands.
asked=$(grep -o '"path":"/PlayCanvas/FootballControls/Instruction","text":"Pass the Ball to Your [A-Za-z]*"' "$trace" \
  | sed 's/.*Your //; s/"//' | head -6 | tr '\n' ' ')
[ "$asked" = "Daughter Son Daughter Son Daughter Son " ] || fail "the line asked: $asked"
[ "$(grep -c '"type":"anim","path":"/Family/Father","state":"kick","by":"play"' "$trace")" = 6 ] \
  || fail "the father did not kick six times"
win=$(grep -n '"type":"activate","path":"/PopupCanvas/Win"' "$trace" | head -1 | cut -d: -f1)
[ -n "$win" ] || fail "the level was not won"
last=$(grep -n '"type":"click","path":"/PlayCanvas/FootballControls/PassDaughter"' "$trace" | tail -1 | cut -d: -f1)
[ "$win" -gt "$last" ] || fail "won before the sixth pass"
! grep -q '"path":"/PopupCanvas/Loose"' "$trace" || fail "the level was lost"
! grep -q '"type":"activate","path":"/PlayCanvas/OutOfPlay"' "$trace" || fail "a pass went out of play"
! grep -q '"type":"content_error"' "$trace" || fail "content errors: $(grep '"content_error"' "$trace" | head -3)"
echo "football won in $(wc -l < "$trace") trace lines"
