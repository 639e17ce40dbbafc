#!/usr/bin/env bash
# Crash-safety check: plays a scene that writes progress on every frame,
# kills it with SIGKILL at a random moment, and checks what a killed run
# leaves behind. Repeats N times. Not part of the regular test run (it takes
# minutes); see "Crash-safety check" in README.md.
#
#   scripts/kill-test.sh [--store save|prefs] [--kills N] [--max-delay-ms MS]
#                        [--tavrel PATH] [--dir DIR] [--seed S] [--keep]
#
# After every kill:
#   save:  `tavrel check-save` decodes the save file; its coins are at least
#          the last value the killed run reported as saved (and the value the
#          run started from), and at most one more (the save in flight);
#          at most one temporary save file is there (the killed one's, which
#          the next start removes); no damaged copy was ever made.
#   prefs: `tavrel check-prefs` finds a sound store; the counter obeys the
#          same bounds; no copy of a damaged store was ever made.
# Exit status: 0 when every check held, 1 when any failed, 2 on bad usage.
set -u

store=save
kills=1000
max_delay_ms=150
tavrel=""
dir=""
seed=""
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
        --store) store="$2"; shift 2 ;;
        --kills) kills="$2"; shift 2 ;;
        --max-delay-ms) max_delay_ms="$2"; shift 2 ;;
        --tavrel) tavrel="$2"; shift 2 ;;
        --dir) dir="$2"; shift 2 ;;
        --seed) seed="$2"; shift 2 ;;
        --keep) keep=1; shift ;;
        -h|--help) sed -n '2,22p' "$0"; exit 0 ;;
        *) echo "kill-test: unknown option $1" >&2; exit 2 ;;
    esac
done
case "$store" in save|prefs) ;; *) echo "kill-test: --store is save or prefs" >&2; exit 2 ;; esac
case "$kills" in ''|*[!0-9]*) echo "kill-test: --kills takes a whole number" >&2; exit 2 ;; esac
case "$max_delay_ms" in ''|*[!0-9]*) echo "kill-test: --max-delay-ms takes a whole number" >&2; exit 2 ;; esac

root="$(cd "$(dirname "$0")/.." && pwd)"
[ -n "$tavrel" ] || tavrel="$root/build/release/tavrel"
if [ ! -x "$tavrel" ]; then
    echo "kill-test: no tavrel at $tavrel (build first: cmake --preset release && cmake --build --preset release)" >&2
    exit 2
fi
if [ -z "$dir" ]; then
    dir="$(mktemp -d "${TMPDIR:-/tmp}/tavrel-kill-XXXXXX")"
else
    mkdir -p "$dir" || exit 2
fi
[ -n "$seed" ] && RANDOM=$seed
data="$dir/data"
log="$dir/run.log"
rm -rf "$data" && mkdir -p "$data"

if [ "$store" = save ]; then
    scene=SaveDrill; file="$data/Tavrel.Data"; marker="SaveDrill: saved coins "
else
    scene=PrefsDrill; file="$data/Preferences.db"; marker="SaveDrill: stored SaveDrill "
fi

# The value the store holds now, or "" (with the reason in $reason) when it fails its check.
read_value() {
    local out
    if [ "$store" = save ]; then
        out="$("$tavrel" check-save "$file" 2>&1)" || { reason="$out"; return 1; }
        set -- $out; echo "$8"
    else
        out="$("$tavrel" check-prefs "$file" SaveDrill 2>&1)" || { reason="$out"; return 1; }
        set -- $out; [ "$2" = none ] && echo 0 || echo "$2"
    fi
}

failures=0
fail() {
    failures=$((failures + 1))
    echo "kill-test: kill $1: $2" >&2
}

previous=0   # what the store held before the current run started
started=$(date +%s%N)
for ((k = 1; k <= kills; k++)); do
    "$tavrel" run --scene "$scene" --data-dir "$data" --frames 1000000000 >"$log" 2>&1 &
    pid=$!
    delay=$((RANDOM % (max_delay_ms + 1)))
    sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null

    completed="$(grep -a "$marker" "$log" | tail -n 1)"
    completed="${completed##*"$marker"}"
    floor=$previous
    [ -n "$completed" ] && [ "$completed" -gt "$floor" ] && floor=$completed
    if [ -n "$completed" ] && [ "$completed" -lt "$previous" ]; then
        fail "$k" "the run reported $completed after starting from $previous"
    fi
    reason=""
    if [ ! -e "$file" ] && [ "$floor" -eq 0 ]; then
        value=0   # killed before the first write of the very first run
    elif value="$(read_value)"; then
        :
    else
        fail "$k" "the store does not pass its check: $reason"
        value=$floor
    fi
    if [ "$value" -lt "$floor" ]; then
        fail "$k" "progress went back: holds $value, the last completed write was $floor"
    elif [ "$value" -gt $((floor + 1)) ]; then
        fail "$k" "holds $value, more than one write past the last completed ($floor)"
    fi
    if [ "$store" = save ]; then
        temps=$(find "$data" -maxdepth 1 -name 'Tavrel.Data.tmp-*' | wc -l)
        [ "$temps" -le 1 ] || fail "$k" "$temps temporary save files have accumulated"
        damaged=$(find "$data" -maxdepth 1 -name 'Tavrel.Data.damaged-*' | wc -l)
        [ "$damaged" -eq 0 ] || fail "$k" "a save file was found damaged and moved aside"
    else
        corrupt=$(find "$data" -maxdepth 1 -name 'Preferences.db.corrupt-*' | wc -l)
        [ "$corrupt" -eq 0 ] || fail "$k" "the preference store was found damaged and moved aside"
    fi
    previous=$value
    if [ $((k % 500)) -eq 0 ]; then
        echo "kill-test: $k kills, $failures failures, value $value" >&2
    fi
done

# One clean start after the last kill: it must remove what the kill left.
"$tavrel" run --scene "$scene" --data-dir "$data" --frames 1 >"$log" 2>&1 || fail end "the final run failed"
if [ "$store" = save ]; then
    temps=$(find "$data" -maxdepth 1 -name 'Tavrel.Data.tmp-*' | wc -l)
    [ "$temps" -eq 0 ] || fail end "$temps temporary save files left after a clean start"
fi
elapsed=$(( ($(date +%s%N) - started) / 1000000000 ))
printf 'kill-test: store %s, %d kills, %d failures, final value %s, %d s\n' \
    "$store" "$kills" "$failures" "$previous" "$elapsed"
[ "$keep" -eq 1 ] || rm -rf "$dir"
[ "$failures" -eq 0 ]
