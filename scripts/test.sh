#!/usr/bin/env bash
# Sets up, builds and runs every test; --sanitize builds and runs them under
# AddressSanitizer and UndefinedBehaviorSanitizer; --tsan runs the tests of
# the run's worker thread (the job, the engine's runs, the window's runs)
# under ThreadSanitizer, and the check that its suppressions still let a race
# of ours through; --clang builds with clang and runs every test. The flags,
# the sanitizers' options and the tests each build runs are the presets' of
# CMakePresets.json.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
case "${1:-}" in
"") preset=dev ;;
--sanitize) preset=asan ;;
--tsan) preset=tsan ;;
--clang) preset=clang ;;
*)
    echo "usage: test.sh [--sanitize | --tsan | --clang]" >&2
    exit 2
    ;;
esac
"$top/scripts/setup.sh" "$@" >/dev/null
cd "$top"
ctest --preset "$preset" -j "$(nproc)"
