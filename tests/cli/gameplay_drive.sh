#!/usr/bin/env bash
# Level 11 driven with the player's controls only: the mother steps into the
# get-in zone and its button shows; the press fades to the car a second later
# (the family seated in it, the car tagged "Player", the first checkpoint
# shown); the dashboard's pedals drive it through the two checkpoints in turn
# to the finish by car, which holds the car and wins the level.
set -euo pipefail
hearth=$1 fixtures=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trace=$tmp/trace.jsonl
"$hearth" run --headless --scene Gameplay --set Level=11 --set C_Num=1 --data-dir "$tmp/data" \
  --input "$fixtures/gameplay_drive_input.yaml" --seconds 24 --trace - > "$trace"
fail() { echo "$1"; exit 1; }
line() { grep -n "$1" "$trace" | head -1 | cut -d: -f1; }
frame() { grep "$1" "$trace" | head -1 | sed 's/.*"frame":\([0-9]*\).*/\1/'; }

shown=$(line '"type":"activate","path":"/PlayCanvas/CarInButton"')
[ -n "$shown" ] || fail "the get-in button never showed"
press=$(frame '"type":"click","path":"/PlayCanvas/CarInButton","delivered":true')
[ -n "$press" ] || fail "the get-in button was not pressed"
drive=$(frame '"type":"enable","path":"/Car","component":"VehicleController"')
[ "$((drive - press))" = 60 ] || fail "the car was ready $((drive - press)) frames after the press, not one second"
for seated in CarFather CarMother CarSon CarDaughter; do
  grep -q "\"type\":\"activate\",\"path\":\"/Car/$seated\"" "$trace" || fail "$seated is not seated"
done
grep -q '"type":"tag","path":"/Car","tag":"Player"' "$trace" || fail "the driven car is not the player"
grep -q '"type":"activate","path":"/Car/CarCamera"' "$trace" || fail "no driving camera"
grep -q '"type":"minimap","path":"/PlayCanvas/MapFrame/Map","target":"/Car"' "$trace" || fail "the minimap does not follow the car"
grep -q '"type":"click","path":"/DriveCanvas/Brake","delivered":true' "$trace" || fail "the brake was not pressed"

c1=$(line '"type":"trigger_enter","a":"/Levels/Level11/Checkpoint1","b":"/Car"')
on2=$(line '"type":"activate","path":"/Levels/Level11/Checkpoint2"')
c2=$(line '"type":"trigger_enter","a":"/Levels/Level11/Checkpoint2","b":"/Car"')
on3=$(line '"type":"activate","path":"/Levels/Level11/RestaurantFinish"')
fin=$(line '"type":"trigger_enter","a":"/Levels/Level11/RestaurantFinish","b":"/Car"')
win=$(line '"type":"activate","path":"/PopupCanvas/Win"')
[ -n "$c1" ] && [ -n "$c2" ] && [ -n "$fin" ] && [ -n "$win" ] || fail "the drive did not reach the finish and the win"
[ "$c1" -lt "$on2" ] && [ "$on2" -lt "$c2" ] && [ "$c2" -lt "$on3" ] && [ "$on3" -lt "$fin" ] && [ "$fin" -lt "$win" ] \
  || fail "the checkpoints were not taken in turn"
! grep -q '"path":"/PopupCanvas/Loose"' "$trace" || fail "the level was lost"
! grep -q '"type":"content_error"' "$trace" || fail "content errors: $(grep '"content_error"' "$trace" | head -3)"
echo "drive traced in $(wc -l < "$trace") lines"
