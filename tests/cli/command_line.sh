#!/usr/bin/env bash
# The command line as a person at the terminal meets it: range errors read as
# sentences and exit 2, a trace that cannot be written fails the run, the
# README's command gives clean JSON lines, log lines stay off the terminal.
set -uo pipefail
hearth=$1 fixtures=$2 source=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
scene="$fixtures/frame_trace.yaml"
failed=0

# expect CODE TEXT ARGS...: the program exits CODE and its standard error holds TEXT.
expect() {
  local code=$1 text=$2
  shift 2
  local err got
  err=$("$hearth" "$@" 2>&1 >/dev/null)
  got=$?
  if [ "$got" -ne "$code" ] || ! grep -qF -- "$text" <<<"$err"; then
    echo "FAIL: hearth $* -> exit $got (wanted $code with '$text'):"
    echo "$err"
    failed=1
  fi
}

run=(run --headless --data-dir "$tmp/data")
expect 2 "--frames: must be a whole number of frames, 1 or more, not '0'" "${run[@]}" --frames 0
expect 2 "--seconds: must be a number of seconds above 0" "${run[@]}" --seconds nan
expect 2 "--seconds: must be a number of seconds above 0" "${run[@]}" --seconds 1e300
expect 2 "--seconds: must be a number of seconds above 0" "${run[@]}" --seconds inf
expect 2 "--dt: must be a frame time above 0 and at most 1 second, not '5'" "${run[@]}" --dt 5
expect 2 "--ads-load: must be a number of seconds, 0 or more" "${run[@]}" --ads-load -1
expect 2 "$tmp: is a folder, not an input script" "${run[@]}" --input "$tmp"
expect 2 "--set expects KEY=INT, got 'Level'" "${run[@]}" --set Level
expect 1 "the trace could not be written to /dev/full" "${run[@]}" --scene "$scene" --frames 5 \
  --trace /dev/full
expect 2 "--watch '/Lamp:Image.fill': Image has no field 'fill'" "${run[@]}" --scene "$scene" \
  --frames 1 --watch /Lamp:Image.fill
# A wrong name is listed with the valid ones, nearest first; an option left
# without its value says so, whatever follows it.
expect 2 "no scene named 'Sandboxx' in the scene list (scenes, nearest first: Sandbox, " \
  "${run[@]}" --scene Sandboxx --frames 1
expect 2 "--scene needs a value (start at this scene: a name from the scene list or a scene file), but --frames follows it" \
  "${run[@]}" --scene --frames 5
expect 2 "--trace needs a value (trace file, - for standard output), but the command line ends there" \
  "${run[@]}" --frames 5 --trace
expect 2 "no component type is named 'Imag' (types, nearest first: Image, " "${run[@]}" \
  --scene "$scene" --frames 1 --watch /Lamp:Imag.fill
expect 2 "--level: Value 25 not in range 0 to 19" autoplay --level 25
# A scene file given to --scene plays like --scene-file; its messages name it as given.
expect 0 "ran 5 frames" "${run[@]}" --scene "$scene" --frames 5
expect 2 "tests/fixtures/broken_content/scenes/broken.yaml:4:9: unknown component type" \
  "${run[@]}" --scene "${fixtures#"$source/"}/broken_content/scenes/broken.yaml" --frames 1

# Level selection's description of a level and the level's objective are one
# text: hearth check reports a copy of the content where one differs.
mkdir -p "$tmp/content" && cp -r "$source/content/." "$tmp/content/"
sed -i 's/^\( *- \)"Good morning! Get out of bed and go and wake up Mum."$/\1"Wake up."/' \
  "$tmp/content/scenes/LevelSelector.yaml"
out=$("$hearth" check --content "$tmp/content" 2>&1)
code=$?
if [ "$code" -ne 2 ] ||
  ! grep -qF 'LevelSelector.yaml: level 0: level selection describes it as "Wake up." but its objective' <<<"$out"; then
  echo "FAIL: check of a differing description -> exit $code:"; echo "$out"; failed=1
fi

# The README's command: every line of standard output is a JSON object, and
# the game's own log lines are in the trace and the log file, not on the terminal.
cmd=(run --headless --scene MainMenu --set Level=1 --seconds 30 --data-dir "$tmp/readme"
     --input "$fixtures/whole_loop_input.yaml" --trace -)
"$hearth" "${cmd[@]}" >"$tmp/out.jsonl" 2>"$tmp/err.txt"
if grep -qv '^{.*}$' "$tmp/out.jsonl" || ! [ -s "$tmp/out.jsonl" ]; then
  echo "FAIL: standard output holds more than JSON lines:"; grep -v '^{.*}$' "$tmp/out.jsonl" | head
  failed=1
fi
if ! grep -q '"type":"log"' "$tmp/out.jsonl" || ! [ -s "$tmp/readme/hearth.log" ]; then
  echo "FAIL: the game's log lines are missing from the trace or the log file"; failed=1
fi
if grep -v '^hearth: ran ' "$tmp/err.txt" | grep -q .; then
  echo "FAIL: the terminal shows more than the summary:"; cat "$tmp/err.txt"; failed=1
fi
"$hearth" "${cmd[@]}" --verbose 2>"$tmp/verbose.txt" >/dev/null
if ! grep -v '^hearth: ran ' "$tmp/verbose.txt" | grep -q .; then
  echo "FAIL: --verbose shows no log line"; failed=1
fi
# Through ./run.sh too, when this program is the checkout's own build.
if [ "$(realpath "$hearth")" = "$(realpath "$source/build/app/hearth")" ]; then
  (cd "$tmp" && "$source/run.sh" run --headless --scene MainMenu --seconds 1 --data-dir "$tmp/rs" \
    --trace - 2>/dev/null) >"$tmp/runsh.jsonl"
  if grep -qv '^{.*}$' "$tmp/runsh.jsonl" || ! [ -s "$tmp/runsh.jsonl" ]; then
    echo "FAIL: ./run.sh puts more than JSON lines on standard output"; head "$tmp/runsh.jsonl"
    failed=1
  fi
fi
[ "$failed" -eq 0 ] && echo "command line OK"
exit "$failed"
