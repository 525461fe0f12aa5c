#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) on the C++ sources of the program and of its
# tests that changed since BASE, or on all of them with --all. BASE is the
# commit given, or else where the branch left main (git merge-base), or, on
# main itself, the commit before HEAD: CI checks what the branch, or the last
# commit, changed. A changed header brings the source beside it; new files
# not yet added count as changed. Needs the build folder's
# compile_commands.json (scripts/setup.sh makes it); a source that build does
# not compile (the fuzz targets) is left out and named.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-tidy >/dev/null; then
    echo "clang-tidy is not installed (scripts/setup.sh installs it)" >&2
    exit 1
fi
database=build/compile_commands.json
if [ ! -f "$database" ]; then
    echo "no $database: run scripts/setup.sh first" >&2
    exit 1
fi
folders=(platform fileops timeslot engine frame numbers cli dialogs gui tests)
patterns=("${folders[@]/%//*.cpp}" "${folders[@]/%//*.h}")

base_commit() {
    local ref base
    for ref in origin/main main origin/master master; do
        git rev-parse -q --verify "$ref^{commit}" >/dev/null || continue
        base="$(git merge-base HEAD "$ref" 2>/dev/null || true)"
        if [ -n "$base" ] && [ "$base" != "$(git rev-parse HEAD)" ]; then
            echo "$base"
            return
        fi
        break
    done
    git rev-parse -q --verify 'HEAD~1^{commit}' || true
}

if [ "${1:-}" = "--all" ]; then
    changed=$(git ls-files "${patterns[@]}")
else
    base="${1:-$(base_commit)}"
    if [ -z "$base" ]; then
        echo "No commit before HEAD: checking every source." >&2
        changed=$(git ls-files "${patterns[@]}")
    else
        echo "Checking the sources changed since $(git rev-parse --short "$base")." >&2
        changed=$(git diff --name-only --diff-filter=d "$base" -- "${patterns[@]}"
                  git ls-files --others --exclude-standard -- "${patterns[@]}")
    fi
fi

declare -A chosen=()
while read -r file; do
    [ -n "$file" ] || continue
    [[ "$file" == *.h ]] && file="${file%.h}.cpp"
    [ -f "$file" ] && [ -z "${chosen[$file]:-}" ] || continue
    if grep -qF "\"file\": \"$PWD/$file\"" "$database"; then
        chosen[$file]=1
    else
        echo "Not in $database, left out: $file" >&2
    fi
done <<<"$changed"
files=("${!chosen[@]}")
if [ ${#files[@]} -eq 0 ]; then
    echo "No C++ source to check."
    exit 0
fi
echo "clang-tidy on ${#files[@]} source(s) ..." >&2
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p build --quiet
echo "clang-tidy found nothing."
