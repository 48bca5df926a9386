#!/usr/bin/env bash
# Compiler launcher: runs the compile it is given and keeps what the compiler said beside
# the object it made, as OBJECT.warnings (removed when the compile said nothing). The
# build's flags are then the same for the tool's build and the test build, and the test
# run can still fail on a warning in an object that the tool's build compiled.
#
#   keep-warnings.sh COMPILER ARGUMENT ...        (CMAKE_CXX_COMPILER_LAUNCHER)
#   keep-warnings.sh --report BUILD-FOLDER        print every kept warning; exit 1 if any
set -uo pipefail

if [ "${1:-}" = "--report" ]; then
  mapfile -t kept < <(find "$2" -name '*.warnings' -size +0 | sort)
  [ ${#kept[@]} -eq 0 ] && exit 0
  echo "Compiler warnings fail the test run (${#kept[@]} objects):" >&2
  cat "${kept[@]}" >&2
  exit 1
fi

object=""
previous=""
for argument in "$@"; do
  [ "$previous" = "-o" ] && object="$argument"
  previous="$argument"
done

said="$(mktemp)"
"$@" 2>"$said"
status=$?
cat "$said" >&2
if [ -n "$object" ]; then
  if [ -s "$said" ] && [ $status -eq 0 ]; then cp "$said" "$object.warnings"; else rm -f "$object.warnings"; fi
fi
rm -f "$said"
exit $status
