#!/usr/bin/env bash
# Makes the desktop screenshots of the README and docs/rendering.md from a built tree:
#   docs/screenshots/make.sh [build]
# Each picture is `hearth --screenshot` of its 1280 x 720 window under its own
# virtual X server (tests/desktop/with_xvfb.sh), in a fresh data folder
# (with the store values its --set options give).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
hearth=$build/app/hearth
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# The pictures are taken side by side, each under its own virtual X server in
# its own data folder, HEARTH_SHOT_JOBS at a time (half the cores by default).
jobs_max=${HEARTH_SHOT_JOBS:-$(( ($(nproc) + 1) / 2 ))}
shot() {  # shot NAME DATA-DIR ARGS...
  local name=$1 dir=$2-$1
  shift 2
  while (( $(jobs -rp | wc -l) >= jobs_max )); do wait -n || true; done
  { "$root/tests/desktop/with_xvfb.sh" "$hearth" --data-dir "$dir" --screenshot "$here/$name.png" "$@" \
      || echo "$name" >> "$data/failed"; } &
}

# Every picture of a front-end screen is taken 3 s in, after the top ad
# banner has loaded, so it shows what a player sees.
# The first scene, as a new player sees it, and the credits it leads to.
shot desktop-main-menu "$data/menu" --seconds 3
shot desktop-credits "$data/menu" --scene Credits --seconds 3
# The settings panel over the main menu; the main menu and the restaurant's
# talk in German and in Polish.
shot desktop-settings "$data/settings" --input "$here/settings.yaml" --seconds 3
for lang in de pl; do
  shot "desktop-main-menu-$lang" "$data/menu-$lang" --lang "$lang" --seconds 3
  shot "desktop-talk-$lang" "$data/level12-$lang" --lang "$lang" --set Level=12 --scene Gameplay \
    --input "$here/gameplay-talk-translated.yaml" --seconds 36.5
done
# Level selection with levels 1 to 7 open, after a click on level 4.
shot desktop-level-select "$data/select" --set SavedLevel=6 --scene LevelSelector \
  --input "$here/level-select.yaml" --seconds 3
# The gameplay scene at level 3: the opening overlay fading out, the
# objective typed out, and play after its OK.
shot desktop-gameplay-fade "$data/level3" --set Level=3 --scene Gameplay --seconds 0.9
shot desktop-gameplay-instructions "$data/level3" --set Level=3 --scene Gameplay --seconds 9
shot desktop-gameplay-play "$data/level3" --set Level=3 --scene Gameplay \
  --input "$here/gameplay-play.yaml" --seconds 11
# Level 1: breakfast, the family in the kitchen.
shot kitchen "$data/level1" --set Level=1 --scene Gameplay --input "$here/kitchen.yaml" \
  --seconds 11
# Level 13: the school run starts at the front door.
shot school-run "$data/level13" --set Level=13 --scene Gameplay --input "$here/gameplay-play.yaml" \
  --seconds 11
# Level 7: football in the garden, the camera turned towards the school,
# the game won: confetti down the screen over the complete panel.
shot football "$data/level7" --set Level=7 --scene Gameplay --input "$here/football-win.yaml" \
  --seconds 13.3
# Level 12: the restaurant scene's talk, the waiter's line in the chat box.
shot desktop-talk "$data/level12" --set Level=12 --scene Gameplay \
  --input "$here/gameplay-talk.yaml" --seconds 33.5
# The school run while driving: only the driving controls.
shot school-run-driving "$data/drive13" --set SavedLevel=13 --input "$here/school-run-drive.yaml" \
  --seconds 20
# The pause panel over play (Escape pressed), its backdrop dimming the view.
shot pause "$data/pause" --set Level=3 --scene Gameplay --input "$here/pause.yaml" --seconds 11
# Level 0's film at 10 s: the family asleep, seen through the cut-away roof.
shot film "$data/film" --set Level=0 --scene Gameplay --seconds 10
# The complete views of levels 0, 1 and 12 come from their play-throughs below.
# Level 11 by the car on the road, looking along the street to the shop and the restaurant.
shot street "$data/level11" --set Level=11 --scene Gameplay --input "$here/street.yaml" \
  --seconds 11
# The town from above: the gameplay scene's materials, then the overhead view.
{ sed -n '/^materials:/,/^objects:/p' "$root/content/scenes/Gameplay.yaml" | sed '$d'
  grep -v '^name:' "$here/town-overhead.yaml"; } > "$data/town-overhead.yaml"
shot town-overhead "$data/town" --scene "$data/town-overhead.yaml" --seconds 0.5
# The living room and the children's room side by side, the roof cut away.
{ sed -n '/^materials:/,/^objects:/p' "$root/content/scenes/Gameplay.yaml" | sed '$d'
  grep -v '^name:' "$here/rooms.yaml"; } > "$data/rooms.yaml"
shot rooms "$data/rooms" --scene "$data/rooms.yaml" --seconds 0.5
# The driving fixture: the drawn wheel and pedals, and the minimap.
shot desktop-drive "$data/drive" --scene "$root/tests/fixtures/desktop_drive.yaml" \
  --input "$root/tests/fixtures/desktop_drive_input.yaml" --seconds 2
# Every generated model in a row.
shot models "$data/models" --scene "$root/tests/fixtures/desktop_models.yaml" --seconds 0.5
# The faces close up, one in each expression.
shot faces "$data/faces" --scene "$root/tests/fixtures/desktop_faces.yaml" --seconds 0.5
# The widget fixture.
shot desktop-widgets "$data/widgets" --scene "$root/tests/fixtures/desktop_panel.yaml" --seconds 0.5

# Levels played by the autoplay: its controls recorded (`autoplay --record`),
# replayed in the window, and the picture taken at a moment of the run (a
# frame is 1/60 s in both). Each replays from a new data folder with the
# level open, as the autoplay played it.
level_shot() {  # level_shot NAME LEVEL SECONDS
  local name=$1 level=$2 seconds=$3
  "$hearth" autoplay --level "$level" --record "$data/level$level-play.yaml" >/dev/null
  shot "$name" "$data/play$level" --set SavedLevel="$level" --input "$data/level$level-play.yaml" \
    --seconds "$seconds"
}
# Frame 880: the kitchen, the mother by the counter, the daughter at the breakfast table.
level_shot level-kitchen 1 14.67
# Frame 2280: the car at the school, the children crossing to the gate, the finish bay ahead.
level_shot level-school-run 2 38
# Frame 1200: the father on the pitch, the line asking for a pass.
level_shot level-football 7 20
# Frame 1500: the table's camera on the family seated at the meal, the pizza
# served, the waiter beyond the table.
level_shot level-restaurant 12 25
# The complete views as the levels are won, the panel over each: frame 3850,
# the daughter at her parents' bed (level 0); frame 1600, the mother seated
# at the breakfast table with her family (level 1).
level_shot complete-level0 0 64.17
level_shot complete-level1 1 26.67
# Level 12's complete view after the family's talk at the table: its played
# controls without the last click (on to the next level), so the panel stays.
grep -v '/PopupCanvas/Win/NextLevel' "$data/level12-play.yaml" > "$data/level12-meal.yaml"
shot complete-level12 "$data/complete12" --set SavedLevel=12 --input "$data/level12-meal.yaml" \
  --seconds 47

wait
if [[ -s "$data/failed" ]]; then
  echo "make.sh: these pictures were not taken: $(tr '\n' ' ' < "$data/failed")" >&2
  exit 1
fi
