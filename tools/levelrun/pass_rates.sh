#!/usr/bin/env bash
# Plays every shipped level RUNS times with the greedy policy, four levels at a time, and writes the
# pass-rate table. Usage: tools/levelrun/pass_rates.sh [runs] [out.csv] [first level] [last level]
set -euo pipefail
cd "$(dirname "$0")/../.."
RUNS="${1:-200}"
OUT="${2:-tools/levelrun/pass_rates.csv}"
FIRST="${3:-1}"
LAST="${4:-40}"
BIN="${LEVELRUN:-build/tools/levelrun/levelrun}"
JOBS="${LEVELRUN_JOBS:-4}"
[[ -x "$BIN" ]] || { echo "pass_rates: $BIN is not built" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export BIN RUNS work
seq "$FIRST" "$LAST" | xargs -P "$JOBS" -I{} sh -c \
    '"$BIN" --level {} --seed 1 --runs "$RUNS" --policy greedy > "$work/{}.csv" 2> /dev/null; echo $? > "$work/{}.rc"'

{
    echo "level,runs,wins,win_rate,mean_moves_left,exit_code"
    for level in $(seq "$FIRST" "$LAST"); do
        # "# runs R, wins W, win rate X, mean moves left M"
        summary="$(grep '^#' "$work/$level.csv" || true)"
        if [[ -z "$summary" ]]; then
            echo "$level,,,,,$(cat "$work/$level.rc")"
            continue
        fi
        echo "$summary" | sed -E "s/^# runs ([0-9]+), wins ([0-9]+), win rate ([0-9.]+), mean moves left ([-0-9.]+)$/$level,\1,\2,\3,\4/" |
            tr -d '\n'
        echo ",$(cat "$work/$level.rc")"
    done
} > "$OUT"
cat "$OUT"
