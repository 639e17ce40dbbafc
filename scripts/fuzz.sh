#!/bin/sh
# Runs every fuzz target side by side under the sanitizers, each until it has
# made RUNS executions or SECONDS have passed, whichever comes first.
#   scripts/fuzz.sh [SECONDS] [RUNS]      (defaults: 3600 and 10000000)
# The corpus each target grows goes to $TAVREL_FUZZ_CORPUS/<target>
# (default ~/.cache/tavrel/fuzz-corpus), outside the repository; the seeds in
# fuzz/corpus/<target> are read but never written. Crashes are written to
# build/fuzz/findings/<target>/. The last line of each target's log is
# printed at the end (executions, coverage).
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-3600}
runs=${2:-10000000}
grown=${TAVREL_FUZZ_CORPUS:-$HOME/.cache/tavrel/fuzz-corpus}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

pids=""
for src in fuzz/*_fuzz.cpp; do
    name=$(basename "$src" .cpp)
    mkdir -p "$grown/$name" "build/fuzz/findings/$name"
    dict=""
    [ -f fuzz/json.dict ] && case "$name" in save_fuzz|serializer_fuzz) ;; *) dict="-dict=fuzz/json.dict" ;; esac
    nice -n 10 "./build/fuzz/$name" -runs="$runs" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="build/fuzz/findings/$name/" $dict "$grown/$name" "fuzz/corpus/$name" \
        > "build/fuzz/$name.log" 2>&1 &
    pids="$pids $!"
done
status=0
for pid in $pids; do wait "$pid" || status=1; done
for src in fuzz/*_fuzz.cpp; do
    name=$(basename "$src" .cpp)
    printf '%s: %s\n' "$name" "$(grep -E 'stat::number_of_executed_units|Done [0-9]+ runs' "build/fuzz/$name.log" | tail -1)"
done
exit $status
