#!/usr/bin/env bash
# The compiler launcher keeps a compile's warnings beside its object until a clean compile
# of it, and the report fails on any kept warning, also one from an earlier build.
#
#   KeptWarningsTest.sh <source folder> <c++ compiler>
set -euo pipefail
launcher="$1/scripts/keep-warnings.sh" compiler="$2"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
fail() { echo "FAIL: $*" >&2; exit 1; }

printf 'int f() { int unused; return 0; }\n' >source.cpp
bash "$launcher" "$compiler" -Wall -c source.cpp -o obj/source.o 2>/dev/null && fail "compile into a missing folder succeeded"
mkdir obj
bash "$launcher" "$compiler" -Wall -c source.cpp -o obj/source.o 2>said.txt || fail "a compile with a warning failed"
grep -q unused said.txt || fail "the warning was not passed on"
grep -q unused obj/source.o.warnings || fail "the warning was not kept"
bash "$launcher" --report . 2>report.txt && fail "the report passed over a kept warning"
grep -q unused report.txt || fail "the report did not show the warning"

printf 'int f() { return 0; }\n' >source.cpp
bash "$launcher" "$compiler" -Wall -c source.cpp -o obj/source.o || fail "a clean compile failed"
[ ! -e obj/source.o.warnings ] || fail "a clean compile left the old warning"
bash "$launcher" --report . || fail "the report failed with no warning kept"

printf 'int f() { return x; }\n' >source.cpp
bash "$launcher" "$compiler" -c source.cpp -o obj/source.o 2>/dev/null && fail "a failed compile succeeded"
[ ! -e obj/source.o.warnings ] || fail "a failed compile kept its errors as warnings"
echo "kept warnings: all cases hold"
