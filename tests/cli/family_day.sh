#!/usr/bin/env bash
# What the family does while the autoplay plays the levels, which
# completing a level alone does not show: in each level's trace these
# events come in this order.
#    3: the daughter dusts the living room by herself, round its three
#       stops and on to the first again;
#    6, 13: the children walk in through the school's doors and are gone;
#   12: the restaurant's owner changes pose behind a fade of the view;
#   13: the checkpoint at the driver's door shows nothing until she has got
#       in, and then the drop-off;
#   14: Biscuit follows the mother into the park, is let off the lead, runs
#       his round of the pond until she calls him, then comes home with her;
#   15: he leaves his round of the garden for his bowl before it is filled;
#   17: both children are seated in the car before the drive home ends;
#   19: the daughter's seat shows her mother's chair; Dad, the son and the
#       daughter sit down at the table before the mother, and the closing
#       panel follows.
set -euo pipefail
hearth=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "$1"; exit 1; }

# in_order LEVEL PATTERN...: each pattern on a later line of the trace than the one before.
in_order() {
  local level=$1 trace=$tmp/level$1.jsonl from=0 line
  shift
  "$hearth" autoplay --level "$level" --trace "$trace" > "$tmp/out.txt" 2>&1 \
    || fail "level $level: $(cat "$tmp/out.txt")"
  for pattern in "$@"; do
    line=$(awk -v from="$from" -v p="$pattern" 'NR > from && index($0, p) { print NR; exit }' "$trace")
    [ -n "$line" ] || fail "level $level: no '$pattern' after line $from"
    from=$line
  done
}
enter() { echo "\"trigger_enter\",\"a\":\"$1\",\"b\":\"$2\""; }
dog=/Levels/Level14/Biscuit

in_order 3 "$(enter /Levels/Level3/TidyUp /Family/Mother)" "$(enter /Levels/Level3/DustTheTv /Family/Daughter)" \
  '"path":"/Family/Daughter","state":"Clean"' "$(enter /Levels/Level3/DustThePlant /Family/Daughter)" \
  "$(enter /Levels/Level3/DustTheBooks /Family/Daughter)" "$(enter /Levels/Level3/DustTheTv /Family/Daughter)" \
  '"activate","path":"/PopupCanvas/Win"'

in_order 6 "$(enter /Levels/Level6/DropOff /Car)" "$(enter /Levels/Level6/IntoSchool /Family/Son)" \
  '"deactivate","path":"/Family/Son"' '"activate","path":"/PopupCanvas/Win"'
grep -q '"deactivate","path":"/Family/DaughterSchool"' "$tmp/level6.jsonl" \
  || fail "level 6: the daughter did not go into school"

in_order 12 '"activate","path":"/Levels/Level12/Owner"' '"activate","path":"/Levels/Level12/TableFade/Shade"' \
  '"anim","path":"/Levels/Level12/Owner"' '"deactivate","path":"/Levels/Level12/TableFade/Shade"' \
  '"activate","path":"/PopupCanvas/Win"'

in_order 13 "$(enter /Levels/Level13/ToTheCar /Family/MotherOuting)" '"path":"/PlayCanvas/CarInButton","delivered":true' \
  '"activate","path":"/Levels/Level13/DropOff"' "$(enter /Levels/Level13/IntoSchool /Family/DaughterSchool)" \
  '"deactivate","path":"/Family/DaughterSchool"' "$(enter /Levels/Level13/HomeFinish /Car)"

in_order 14 "$(enter /Levels/Level14/Lead /Family/MotherOuting)" \
  "$(enter $dog /Levels/Level14/OffTheLead)" \
  "$(enter $dog /Levels/Level14/PondWalk0)" \
  "$(enter /Levels/Level14/CallTheDog /Family/MotherOuting)" \
  '"deactivate","path":"/Levels/Level14/PondWalk0"' \
  "$(enter /Levels/Level14/HomeFinish /Family/MotherOuting)" '"activate","path":"/PopupCanvas/Win"'
# Called home, he came all the way: he last stopped by the mother at home.
grep '"nav","path":"/Levels/Level14/Biscuit","event":"arrived"' "$tmp/level14.jsonl" | tail -1 \
  | sed 's/.*"x":\([-0-9.e]*\),"z":\([-0-9.e]*\).*/\1 \2/' \
  | awk '{ d = ($1 + 7) ^ 2 + ($2 - 12.8) ^ 2; exit !(d < 9) }' || fail "level 14: Biscuit did not come home"

in_order 15 "$(enter /Levels/Level15/WaterPots /Family/MotherOuting)" '"deactivate","path":"/Props/Dog/Walk0"' \
  '"nav","path":"/Props/Dog/Animal","event":"arrived"' "$(enter /Levels/Level15/DogDinner /Family/MotherOuting)" \
  '"activate","path":"/Levels/Level15/Bowl/Food"' '"activate","path":"/PopupCanvas/Win"'
# Where he stopped last: at his bowl (1.5, 9.4), not on his round.
grep '"nav","path":"/Props/Dog/Animal","event":"arrived"' "$tmp/level15.jsonl" | tail -1 \
  | sed 's/.*"x":\([-0-9.e]*\),"z":\([-0-9.e]*\).*/\1 \2/' \
  | awk '{ d = ($1 - 1.5) ^ 2 + ($2 - 9.4) ^ 2; exit !(d < 1) }' || fail "level 15: Biscuit did not come to his bowl"

in_order 17 '"deactivate","path":"/Family/Son"' '"activate","path":"/Car/CarSon"' \
  '"activate","path":"/Car/CarDaughter"' '"deactivate","path":"/Family/DaughterSchool"' \
  "$(enter /Levels/Level17/HomeFinish /Car)" '"activate","path":"/PopupCanvas/Win"'

in_order 19 "$(enter /Levels/Level19/DaughtersSeat/Zone /Family/DaughterSchool)" '"activate","path":"/Levels/Level19/MumsSeat"' \
  '"path":"/Family/MotherOuting","state":"Sit"' '"activate","path":"/PopupCanvas/WinEnd"'
sat() { awk -v p="\"path\":\"/Family/$1\",\"state\":\"Sit\"" 'index($0, p) { print NR; exit }' "$tmp/level19.jsonl"; }
mum=$(sat MotherOuting)
for member in Father Son DaughterSchool; do
  at=$(sat $member)
  [ -n "$at" ] && [ "$at" -lt "$mum" ] || fail "level 19: $member did not sit down before the mother"
done
echo "the dog's walk, his dinner, the children's ride home and the family dinner play out in order"
