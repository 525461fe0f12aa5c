#!/usr/bin/env bash
# Sets up, builds and runs tessary-copy with the arguments given.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$("$top/scripts/setup.sh")"
exec "$top/$build/cli/tessary-copy" "$@"
