#!/usr/bin/env bash
# The same scene and input give the same trace, byte for byte.
set -euo pipefail
hearth=$1 scene=$2 input=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for n in 1 2; do
  "$hearth" run --headless --scene-file "$scene" --input "$input" --data-dir "$tmp/data$n" \
    --frames 90 --trace - > "$tmp/trace$n.jsonl" 2>/dev/null
done
test -s "$tmp/trace1.jsonl"
cmp "$tmp/trace1.jsonl" "$tmp/trace2.jsonl"
grep -q '"frame":3,"time":0.050000,"real":0.050000,"type":"activate","path":"/Lamp"' "$tmp/trace1.jsonl"
echo "identical traces of $(wc -l < "$tmp/trace1.jsonl") lines"
