#!/usr/bin/env bash
# Installs what the build, the tests and readable Chinese text need, and the desktop's
# opener with a PDF viewer for the manual, when missing; then configures build/ and builds
# the targets named (everything when none is).
#
#   scripts/setup.sh [--warnings-as-errors] [target ...]
#
# Every compile keeps what the compiler said beside its object (scripts/keep-warnings.sh),
# with the same flags whatever is built, so the tool's build and the test build share their
# objects. --warnings-as-errors then fails on any warning kept in build/, also one in an
# object an earlier build made (the test run asks for it, so that CI keeps the build free of
# warnings). The build runs CMAKE_BUILD_PARALLEL_LEVEL jobs when that is set, one per core
# otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

# The manual's viewer is zathura with its poppler plug-in: its desktop entry takes PDF files,
# so xdg-open uses it also without a desktop environment, unless the user chose another. It
# is small and stands on the poppler library that poppler-utils brings anyway.
bash scripts/install-missing.sh build-essential cmake ninja-build qt6-base-dev qt6-serialport-dev \
  libgtest-dev fonts-wqy-microhei fonts-dejavu-core xdg-utils poppler-utils zathura zathura-pdf-poppler

warnings_fail=0
if [ "${1:-}" = "--warnings-as-errors" ]; then
  warnings_fail=1
  shift
fi
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$PWD/scripts/keep-warnings.sh" >/dev/null
cmake --build build -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
[ $warnings_fail -eq 0 ] || bash scripts/keep-warnings.sh --report build
