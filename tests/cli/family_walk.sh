#!/usr/bin/env bash
# The family house played headless: the daughter walks through the doorway
# and the mother is sent walking; the trace shows the animation parameters
# and the walker switching off on arrival.
set -euo pipefail
hearth=$1 fixtures=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$hearth" run --headless --scene-file "$fixtures/family_house.yaml" --input "$fixtures/family_walk_input.yaml" \
  --data-dir "$tmp/data" --seconds 20 --trace "$tmp/trace.jsonl"
grep -q '"type":"anim".*"path":"/Family/Daughter".*"walk".*true' "$tmp/trace.jsonl" || { echo "no walk on the daughter"; exit 1; }
grep -q '"type":"click","path":"/UI/SendMother","delivered":true' "$tmp/trace.jsonl" || { echo "mother not sent"; exit 1; }
grep -q '"type":"disable","path":"/Family/Mother","component":"NavMeshTest"' "$tmp/trace.jsonl" || { echo "the walker did not switch off"; exit 1; }
echo "family walk traced in $(wc -l < "$tmp/trace.jsonl") lines"
