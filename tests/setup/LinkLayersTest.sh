#!/usr/bin/env bash
# The link folder's layers include only what lies below them: port < exchange < engine <
# programming; and no file under src/link grows past 400 lines.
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
while read -r lines file; do
  [ "$file" = total ] && continue
  [ "$lines" -le 400 ] || { echo "FAIL: $file has $lines lines" >&2; status=1; }
done < <(find . -type f -exec wc -l {} +)
[ $status -ne 0 ] || echo "link layers: every include runs downwards"
exit $status
