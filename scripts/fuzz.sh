#!/usr/bin/env bash
# Sets up and builds the fuzz targets of the file readers (clang and
# libFuzzer, into build-fuzz/) and runs each for SECONDS (default 60) on a
# copy of its seeds in tests/fuzz/corpus/<name>/; only the targets named when
# names follow (ini_file, mo_catalog, run_record, mounts). Fails when a
# target crashes, leaks, draws a sanitizer's report or takes more than 10 s
# for an input; that input is kept in build-fuzz/fuzz-artifacts/<name>/. The
# corpus grows in build-fuzz/fuzz-corpus/<name>/ from one run to the next.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
[ $# -gt 0 ] && shift
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: fuzz.sh [SECONDS] [TARGET...]" >&2
    exit 2
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(ini_file mo_catalog run_record mounts)
for name in "${targets[@]}"; do
    if [ ! -d "$top/tests/fuzz/corpus/$name" ]; then
        echo "fuzz.sh: no fuzz target $name (tests/fuzz/corpus/ holds the seeds of each)" >&2
        exit 2
    fi
done

build="$top/$("$top/scripts/setup.sh" --fuzz)"
# The files the targets hand to the readers lie in a folder of their own, in
# memory where the system has such a folder: the settings file's write
# flushes it to disk, which would make most of the target's time.
parent="${TMPDIR:-/tmp}"
[ -d /dev/shm ] && [ -w /dev/shm ] && parent=/dev/shm
work="$(mktemp -d -p "$parent" tessary-fuzz.XXXXXX)"
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work"
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=()
start=$SECONDS
for name in "${targets[@]}"; do
    corpus="$build/fuzz-corpus/$name"
    artifacts="$build/fuzz-artifacts/$name"
    log="$build/fuzz-artifacts/$name.log"
    mkdir -p "$corpus" "$artifacts"
    rm -f "$artifacts"/*
    cp -n "$top/tests/fuzz/corpus/$name/"* "$corpus/"
    echo "fuzz $name: ${seconds} s on $(find "$corpus" -type f | wc -l) inputs ..." >&2
    status=0
    # The outer limit is for a target that no longer answers even its own alarm.
    timeout --kill-after=10 $((seconds + 300)) \
        "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 \
        -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ] || grep -qE 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:|fuzz check failed' "$log"; then
        failed+=("$name")
        # The report from its first line on, or the end of the log where there is none.
        first="$(grep -n -m 1 -E '^==[0-9]+==|runtime error:|fuzz check failed|ALARM:|ERROR: libFuzzer' "$log" | cut -d: -f1)"
        echo "fuzz $name FAILED (exit status $status); from $log:" >&2
        if [ -n "$first" ]; then
            sed -n "${first},$((first + 40))p" "$log" >&2
        else
            tail -n 40 "$log" >&2
        fi
        for input in "$artifacts"/*; do
            [ -f "$input" ] && echo "  repeat with: $build/tests/fuzz/fuzz_$name $input" >&2
        done
    else
        echo "fuzz $name: $(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$') inputs, $(grep -oE 'cov: [0-9]+' "$log" | tail -n 1)" >&2
    fi
done
echo "fuzz: ${#targets[@]} targets in $((SECONDS - start)) s" >&2
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: failed: ${failed[*]}" >&2
    exit 1
fi
