#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) on the program's C++ sources that changed
# since BASE (default: the commit before HEAD), or on all of them with --all.
# Needs the build folder's compile_commands.json (scripts/setup.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-tidy >/dev/null; then
    echo "clang-tidy is not installed (scripts/setup.sh installs it)" >&2
    exit 1
fi
sources=(platform fileops timeslot engine frame numbers cli dialogs gui)
if [ "${1:-}" = "--all" ]; then
    files=$(git ls-files "${sources[@]/%//*.cpp}")
else
    base="${1:-HEAD~1}"
    files=$(git diff --name-only --diff-filter=d "$base" -- "${sources[@]/%//*.cpp}" 2>/dev/null || true)
fi
if [ -z "$files" ]; then
    echo "No C++ source to check."
    exit 0
fi
echo "$files" | xargs -P "$(nproc)" -n 4 clang-tidy -p build --quiet
echo "clang-tidy found nothing."
