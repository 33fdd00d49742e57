#!/usr/bin/env bash
# Level 1 played through the player's controls only (breakfast_tray_input.yaml):
# through the bedroom door, cooking at the counter, the breakfast tray carried
# from the counter to the table, and sitting down at it, which completes the
# level. The chain's steps keep their times in frames (60 a second).
set -euo pipefail
hearth=$1 fixtures=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trace=$tmp/trace.jsonl
"$hearth" run --headless --scene Gameplay --set Level=1 --set C_Num=0 --data-dir "$tmp/data" \
  --input "$fixtures/breakfast_tray_input.yaml" --seconds 28 --trace - > "$trace"
fail() { echo "$1"; exit 1; }
frame_of() { grep -m1 "$1" "$trace" | sed 's/^{"frame":\([0-9]*\),.*/\1/'; }
zone=/Levels/Level1

grep -q '"type":"click","path":"/DoorCanvas/DoorButton","delivered":true' "$trace" || fail "no walk through the bedroom door"
cook=$(frame_of "\"trigger_enter\",\"a\":\"$zone/Cook\",\"b\":\"/Family/Mother\"")
[ -n "$cook" ] || fail "she never reached the counter"
grep -q "\"frame\":$cook,[^}]*\"path\":\"/Family/Mother\",\"state\":\"Cook\"" "$trace" || fail "she did not cook"
[ "$(frame_of "\"activate\",\"path\":\"$zone/PickUp\"")" = $((cook + 180)) ] || fail "the tray was not ready 3 s after"
pick=$(frame_of "\"trigger_enter\",\"a\":\"$zone/PickUp\",\"b\":\"/Family/Mother\"")
[ -n "$pick" ] || fail "she never reached the tray"
grep -q "\"frame\":$pick,[^}]*\"path\":\"/Family/Mother\",\"param\":\"tray\",\"value\":true" "$trace" || fail "she did not pick it up"
[ "$(frame_of "\"destroy\",\"path\":\"$zone/PickUp\"")" = $((pick + 60)) ] || fail "the pick-up zone did not go 1 s later"
drop=$(frame_of "\"trigger_enter\",\"a\":\"$zone/PutDown\",\"b\":\"/Family/Mother\"")
[ -n "$drop" ] || fail "she never reached the table"
carried=$(frame_of '"path":"/Family/Mother","param":"tray","value":false')
[ "$carried" = $((drop + 60)) ] || fail "the tray was put down at frame $carried, not 1 s after reaching the table"
grep -q "\"frame\":$carried,[^}]*\"activate\",\"path\":\"$zone/TableBreakfast\"" "$trace" || fail "no breakfast on the table"
sit=$(frame_of "\"trigger_enter\",\"a\":\"$zone/Seat/Zone\",\"b\":\"/Family/Mother\"")
[ -n "$sit" ] || fail "she never reached the seat"
grep -q "\"frame\":$sit,[^}]*\"disable\",\"path\":\"/Family/Mother\",\"component\":\"PlayerMove\"" "$trace" || fail "the seat did not take her controls"
grep -q '"type":"log","message":"Mothername"' "$trace" || fail "no sitter line"
[ "$(frame_of "\"enable\",\"path\":\"$zone/Seat/Chair\",\"component\":\"ChairBack\"")" = $((sit + 60)) ] || fail "the chair did not slide 1 s after"
[ "$(frame_of '"path":"/Family/Mother","state":"Sit"')" = $((sit + 180)) ] || fail "she did not sit 3 s after"
[ "$(frame_of "\"activate\",\"path\":\"$zone/AtTheTable\"")" = $((sit + 180)) ] || fail "the seat's Delay of 3 s did not switch its lists"
# The three talks come in their order, the last once she is seated.
lines=$(grep -o '"path":"/DialogueCanvas/StatementBox/Line","text":"[^"]*"' "$trace" | sed 's/.*"text":"//; s/"$//')
expected="Mum, I'm starving! What's for breakfast?
Toast and jam, coming right up.
The kettle is on. Shall I pour the tea?
Breakfast is ready. Everybody to the table!
Yay! Thank you, Mum."
[ "$lines" = "$expected" ] || fail "the talks came as: $lines"
win=$(frame_of '"type":"activate","path":"/PopupCanvas/Win"')
[ -n "$win" ] && [ "$win" -gt "$(frame_of '"text":"Yay! Thank you, Mum."')" ] || fail "the level was complete before the last talk"
grep -q '"type":"activate","path":"/PopupCanvas/Win"' "$trace" || fail "the level was not completed"
! grep -q '"type":"content_error"' "$trace" || fail "content errors: $(grep '"content_error"' "$trace" | head -3)"
echo "seated at frame $((sit + 120)), level complete"
