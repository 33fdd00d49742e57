#!/usr/bin/env bash
# `hearth check` on broken content exits 2 and names file, line and column.
set -uo pipefail
hearth=$1 content=$2
out=$("$hearth" check --content "$content" 2>&1)
code=$?
echo "$out"
[ "$code" -eq 2 ] || { echo "expected exit 2, got $code"; exit 1; }
echo "$out" | grep -Eq 'scenes/broken\.yaml:[0-9]+:[0-9]+: .*unknown component type' || exit 1
echo "$out" | grep -Eq 'scenes/broken\.yaml:[0-9]+:[0-9]+: .*names no object' || exit 1
