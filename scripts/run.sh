#!/usr/bin/env bash
# Sets up, builds and starts the desktop program tessary with the arguments
# given (for example --lang=de). Without a display it says so and names the
# command-line program instead.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$("$top/scripts/setup.sh")"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    echo "run.sh: no display for the window; copy from the command line with $build/cli/tessary-copy SOURCE TARGET (see --help)" >&2
    exit 1
fi
exec "$top/$build/gui/tessary" "$@"
