#!/usr/bin/env bash
# Level 0 of the gameplay scene played headless from an empty store: the film
# with the main camera off for 19 s, the daughter up and controlled behind the
# fade, the tutorial at 20 s and its four pages, then the typed task, and OK
# shows the controls of scheme 0.
set -euo pipefail
hearth=$1 fixtures=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trace=$tmp/trace.jsonl
"$hearth" run --headless --scene Gameplay --data-dir "$tmp/data" \
  --input "$fixtures/gameplay_level0_input.yaml" --seconds 44 --trace - > "$trace"
fail() { echo "$1"; exit 1; }
task='Good morning! Get out of bed and go and wake up Mum.'
at() { grep "$1" "$trace" | head -1 | sed 's/.*"time":\([0-9.]*\).*/\1/'; }

grep -q '"frame":1,[^}]*"type":"deactivate","path":"/Cameras/MainCamera"' "$trace" || fail "the film does not start"
grep -q '"type":"activate","path":"/Sleepers/BedFather"' "$trace" || fail "the family is not in bed"
[ "$(at '"type":"activate","path":"/Cameras/MainCamera"')" = 19.016668 ] || fail "main camera back at $(at '"activate","path":"/Cameras/MainCamera"')"
grep -q '"type":"destroy","path":"/Levels/Level0/Film"' "$trace" || fail "the film's set stays"
grep -q '"type":"tag","path":"/Family/DaughterPajamas","tag":"Player"' "$trace" || fail "the daughter is not the player"
[ "$(at '"type":"activate","path":"/PopupCanvas/TutorialPanel"')" = 20.016668 ] || fail "no tutorial at 20 s"
for page in Walk Run Look Task; do
  grep -q "\"type\":\"activate\",\"path\":\"/PopupCanvas/TutorialPanel/$page/Text\"" "$trace" || fail "page $page not shown"
done
grep -q '"type":"deactivate","path":"/PopupCanvas/TutorialPanel"' "$trace" || fail "the tutorial did not end"
grep -q "\"type\":\"ui_text\",\"path\":\"/PopupCanvas/Instruction/Statement\",\"text\":\"$task\"" "$trace" \
  || fail "the task was not typed out"
after=$(sed -n "/\"type\":\"click\",\"path\":\"\/PopupCanvas\/Instruction\/OkButton\",\"delivered\":true/,\$p" "$trace")
[ -n "$after" ] || fail "OK not clicked"
grep -q '"type":"activate","path":"/PlayCanvas/WalkingControls/ControlSet0"' <<< "$after" || fail "not scheme 0's controls"
! grep -q '"type":"content_error"' "$trace" || fail "content errors: $(grep '"content_error"' "$trace" | head -3)"
echo "level 0 traced in $(wc -l < "$trace") lines"
