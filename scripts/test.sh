#!/usr/bin/env bash
# Sets up, builds and runs every test; --sanitize builds and runs them under
# AddressSanitizer and UndefinedBehaviorSanitizer; --tsan runs the tests of
# the run's worker thread (the job, the engine's runs, the window's runs)
# under ThreadSanitizer.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$("$top/scripts/setup.sh" "$@")"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS="halt_on_error=1:die_after_fork=0:suppressions=$top/tests/tsan.supp"
export QT_QPA_PLATFORM=offscreen
only=()
[ "${1:-}" = "--tsan" ] && only=(-R 'CopyJob|CopyRun|UnderAttack|MainForm')
ctest --test-dir "$top/$build" --output-on-failure -j "$(nproc)" "${only[@]}"
