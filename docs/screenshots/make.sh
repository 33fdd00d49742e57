#!/usr/bin/env bash
# Makes the desktop screenshots of the README from a built tree:
#   docs/screenshots/make.sh [build]
# Each picture is `hearth --screenshot` of its 1280 x 720 window under its own
# virtual X server (tests/desktop/with_xvfb.sh), in a fresh data folder
# prepared by the headless runner.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
hearth=$build/app/hearth
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

shot() {  # shot NAME DATA-DIR ARGS...
  local name=$1 dir=$2
  shift 2
  "$root/tests/desktop/with_xvfb.sh" "$hearth" --data-dir "$dir" --screenshot "$here/$name.png" "$@"
}
prepare() {  # prepare DATA-DIR KEY=VALUE...
  local dir=$1
  shift
  local sets=()
  for s in "$@"; do sets+=(--set "$s"); done
  "$hearth" run --headless --data-dir "$dir" "${sets[@]}" --frames 1 >/dev/null 2>&1
}

# The first scene, as a new player sees it, and the credits it leads to.
shot desktop-main-menu "$data/menu" --seconds 1
shot desktop-credits "$data/menu" --scene Credits --seconds 1
# Level selection with levels 1 to 7 open, after a click on level 4.
prepare "$data/select" SavedLevel=6
shot desktop-level-select "$data/select" --scene LevelSelector --input "$here/level-select.yaml" \
  --seconds 1.5
# The gameplay scene at level 3: the opening overlay fading out, the
# objective typed out, and play after its OK.
prepare "$data/level3" Level=3
shot desktop-gameplay-fade "$data/level3" --scene Gameplay --seconds 0.9
shot desktop-gameplay-instructions "$data/level3" --scene Gameplay --seconds 9
shot desktop-gameplay-play "$data/level3" --scene Gameplay --input "$here/gameplay-play.yaml" \
  --seconds 11
# Level 12: the restaurant scene's talk, the waiter's line in the chat box.
prepare "$data/level12" Level=12
shot desktop-talk "$data/level12" --scene Gameplay --input "$here/gameplay-talk.yaml" --seconds 33.5
# Level 11 by the car on the road, looking along the street to the shop.
prepare "$data/level11" Level=11
shot street "$data/level11" --scene Gameplay --input "$here/street.yaml" --seconds 11
# The driving fixture: the drawn wheel and pedals, and the minimap.
shot desktop-drive "$data/drive" --scene "$root/tests/fixtures/desktop_drive.yaml" \
  --input "$root/tests/fixtures/desktop_drive_input.yaml" --seconds 2
# Every generated model in a row.
shot models "$data/models" --scene "$root/tests/fixtures/desktop_models.yaml" --seconds 0.5
# The widget fixture.
shot desktop-widgets "$data/widgets" --scene "$root/tests/fixtures/desktop_panel.yaml" --seconds 0.5
