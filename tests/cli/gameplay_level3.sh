#!/usr/bin/env bash
# Level 3 of the gameplay scene played headless: only its zone is switched on,
# the mother is made the controlled member and the car leaves, the task is
# typed letter by letter with a click each, the game holds at the OK button,
# and OK shows the play controls of the stored scheme (1, the sliders).
set -euo pipefail
hearth=$1 fixtures=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trace=$tmp/trace.jsonl
"$hearth" run --headless --scene Gameplay --set Level=3 --set C_Num=1 --data-dir "$tmp/data" \
  --input "$fixtures/gameplay_level3_input.yaml" --seconds 9 --trace - > "$trace"
fail() { echo "$1"; exit 1; }
task='Dad has taken the car to work: tidy the living room and wash the dishes.'

grep -q '"type":"activate","path":"/Levels/Level3"' "$trace" || fail "level 3's zone not activated"
[ "$(grep -c '"type":"activate","path":"/Levels/Level' "$trace")" = 1 ] || fail "another zone activated"
grep -q '"type":"tag","path":"/Family/Mother","tag":"Player"' "$trace" || fail "the mother is not the player"
grep -q '"type":"enable","path":"/Family/Mother","component":"PlayerMove"' "$trace" || fail "no movement on the mother"
grep -q '"type":"deactivate","path":"/Car"' "$trace" || fail "the car is still there"
grep -q '"type":"minimap","path":"/PlayCanvas/MapFrame/Map","target":"/Family/Mother"' "$trace" || fail "the minimap does not track her"

grep -q "\"type\":\"ui_text\",\"path\":\"/PopupCanvas/Instruction/Statement\",\"text\":\"$task\"" "$trace" \
  || fail "the task was not typed out"
# One click a letter before OK shows; OK only after the last letter and the game held there.
ok_line=$(grep -n '"type":"activate","path":"/PopupCanvas/Instruction/OkButton"' "$trace" | cut -d: -f1)
[ -n "$ok_line" ] || fail "no OK button"
clicks=$(head -n "$ok_line" "$trace" | grep -c '"type":"sound","path":"/GameManager","clip":"click","volume":0.8')
[ "$clicks" = "${#task}" ] || fail "$clicks clicks for ${#task} letters"
sed -n "$((ok_line + 1))p" "$trace" | grep -q '"type":"time_scale","scale":0' || fail "the game does not hold at OK"
grep -q '"frame":421,[^}]*"path":"/PopupCanvas/Instruction/OkButton"' "$trace" || fail "OK not at 7 s (frame 421)"

grep -q '"type":"click","path":"/PopupCanvas/Instruction/OkButton","delivered":true' "$trace" || fail "OK not clicked"
after=$(sed -n "/\"type\":\"click\",\"path\":\"\/PopupCanvas\/Instruction\/OkButton\"/,\$p" "$trace")
grep -q '"type":"ad","network":"A","call":"interstitial [^"]*","outcome":"shown"' <<< "$after" || fail "no level-start ad"
grep -q '"type":"time_scale","scale":1' <<< "$after" || fail "the game did not go on"
grep -q '"type":"activate","path":"/PlayCanvas/TopBar"' <<< "$after" || fail "no play controls"
grep -q '"type":"activate","path":"/PlayCanvas/WalkingControls/ControlSet1"' <<< "$after" || fail "not the stored scheme's controls"
! grep -q '"path":"/PlayCanvas/WalkingControls/ControlSet[02]"' "$trace" || fail "another scheme's controls shown"
! grep -q '"type":"content_error"' "$trace" || fail "content errors: $(grep '"content_error"' "$trace" | head -3)"
echo "level 3 traced in $(wc -l < "$trace") lines"
