#!/usr/bin/env bash
# The link folder's layers include only what lies below them: port < exchange < engine <
# programming.
#
#   LinkLayersTest.sh <source folder>
set -euo pipefail
cd "$1/src/link"
layers=(port exchange engine programming)
status=0
for ((rank = 0; rank < ${#layers[@]}; rank++)); do
  for ((above = rank + 1; above < ${#layers[@]}; above++)); do
    if grep -rn "#include \"link/${layers[above]}/" "${layers[rank]}"; then
      echo "FAIL: ${layers[rank]} includes from ${layers[above]}, a layer above it" >&2
      status=1
    fi
  done
done
stray=$(find . -maxdepth 1 -type f)
[ -z "$stray" ] || { echo "FAIL: files outside the layer folders: $stray" >&2; status=1; }
[ $status -ne 0 ] || echo "link layers: every include runs downwards"
exit $status
