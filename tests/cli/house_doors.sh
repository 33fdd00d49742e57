#!/usr/bin/env bash
# Level 5 played through the player's controls only (house_doors_input.yaml):
# the mother stands at the kitchen door, the door-open button shows, she is
# walked through it into the living room, and the same at the front door
# takes her out of the house. Each walk-through takes her controls for 1.5 s.
set -euo pipefail
hearth=$1 fixtures=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trace=$tmp/trace.jsonl
"$hearth" run --headless --scene Gameplay --set Level=5 --set C_Num=0 --data-dir "$tmp/data" \
  --input "$fixtures/house_doors_input.yaml" --seconds 18 --trace - > "$trace"
fail() { echo "$1"; exit 1; }
frame_of() { grep -m1 "$1" "$trace" | sed 's/^{"frame":\([0-9]*\),.*/\1/'; }

for door in KitchenDoor FrontDoor; do
  grep -q "\"type\":\"trigger_enter\",\"a\":\"/Doors/$door/Front\",\"b\":\"/Family/Mother\"" "$trace" \
    || fail "she never stood at the $door"
done
[ "$(grep -c '"type":"click","path":"/DoorCanvas/DoorButton","delivered":true' "$trace")" = 2 ] \
  || fail "the door-open button did not take two presses"
# The kitchen door: opened by the walk-through, its "Enable" line, closed 1.5 s (90 frames) later.
open=$(frame_of '"path":"/Doors/KitchenDoor/LeafLeft","param":"Iopen","value":true')
[ -n "$open" ] || fail "the kitchen door never opened"
grep -q "\"frame\":$open,[^}]*\"type\":\"disable\",\"path\":\"/Family/Mother\",\"component\":\"PlayerMove\"" "$trace" \
  || fail "her controls were not taken as the kitchen door opened"
grep -q "\"frame\":$open,[^}]*\"type\":\"log\",\"message\":\"Enable\"" "$trace" || fail "no Enable line"
closed=$(frame_of '"path":"/Doors/KitchenDoor/LeafLeft","param":"Iopen","value":false')
[ "$closed" = $((open + 90)) ] || fail "the kitchen door closed at frame $closed, not $((open + 90))"
grep -q "\"frame\":$closed,[^}]*\"type\":\"enable\",\"path\":\"/Family/Mother\",\"component\":\"PlayerMove\"" "$trace" \
  || fail "her controls did not come back as the kitchen door closed"
grep -q '"type":"trigger_enter","a":"/Doors/KitchenDoor/Back","b":"/Family/Mother"' "$trace" \
  || fail "she did not come out in the living room"
# The front door: an exterior door ("Oopen"), and she ends outside, in its outer trigger.
open=$(frame_of '"path":"/Doors/FrontDoor/LeafLeft","param":"Oopen","value":true')
[ -n "$open" ] || fail "the front door never opened"
closed=$(frame_of '"path":"/Doors/FrontDoor/LeafLeft","param":"Oopen","value":false')
[ "$closed" = $((open + 90)) ] || fail "the front door closed at frame $closed, not $((open + 90))"
out=$(frame_of '"type":"trigger_enter","a":"/Doors/FrontDoor/Back","b":"/Family/Mother"')
[ -n "$out" ] && [ "$out" -gt "$open" ] || fail "she did not come out of the house"
! grep -q '"type":"trigger_exit","a":"/Doors/FrontDoor/Back","b":"/Family/Mother"' "$trace" \
  || fail "she did not stay outside"
! grep -q '"type":"content_error"' "$trace" || fail "content errors: $(grep '"content_error"' "$trace" | head -3)"
echo "out of the house at frame $out"
