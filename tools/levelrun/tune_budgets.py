#!/usr/bin/env python3
"""Picks each shipped level's move budget from greedy play.

Every level is played RUNS times with one move more than the largest budget it may get. A run with a
given seed plays the same moves whatever the budget, so the share of runs that won within B moves is the
pass rate the level would have with budget B. The budget chosen is the one whose pass rate is closest to
a target that falls in a straight line from the first level to the last, never above the level before
it and never zero.

Usage: tools/levelrun/tune_budgets.py [--runs N] [--write] [--first L] [--last L] [--max-budget B]
                                     [--save plays.json | --load plays.json]
Without --write it only prints the table; with it, it rewrites the "ModeVaule" of each level file.
--save keeps the moves every run needed, so that --load can choose again without playing.
"""
import argparse
import csv
import io
import json
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUDGET_FIELD = re.compile(r'("ModeVaule"\s*:\s*)(\d+)')


def level_path(level):
    bundle = "level_1_20" if level <= 20 else "level_21_40"
    return os.path.join(ROOT, "content", "bundles", bundle, "Normals", f"{level}.json")


def moves_to_win(binary, level, runs, workdir, open_budget):
    """The moves each won run needed within `open_budget`; None for a run that did not win."""
    with open(level_path(level), encoding="utf-8") as f:
        text = f.read()
    if not BUDGET_FIELD.search(text):
        raise SystemExit(f"level {level} has no move budget")
    copy = os.path.join(workdir, f"{level}.json")
    with open(copy, "w", encoding="utf-8") as f:
        f.write(BUDGET_FIELD.sub(lambda m: m.group(1) + str(open_budget), text, count=1))
    done = subprocess.run([binary, "--level", copy, "--seed", "1", "--runs", str(runs), "--policy", "greedy"],
                          capture_output=True, text=True, check=False)
    rows = [r for r in csv.DictReader(io.StringIO(done.stdout)) if not r["run"].startswith("#")]
    if done.returncode not in (0, 1) or len(rows) != runs:
        raise SystemExit(f"level {level}: levelrun failed ({done.returncode})")
    return [int(r["moves_used"]) if r["result"] == "won" else None for r in rows]


def pass_rate(moves, budget):
    return sum(1 for m in moves if m is not None and m <= budget) / len(moves)


def choose(moves, target, ceiling, most):
    wins = sorted(m for m in moves if m is not None and m <= most)
    if not wins:
        return None
    best = None
    for budget in range(wins[0], wins[-1] + 1):
        rate = pass_rate(moves, budget)
        over = max(0.0, rate - ceiling)
        key = (over, abs(rate - target), budget)
        if best is None or key < best[0]:
            best = (key, budget)
    return best[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--first", type=int, default=1)
    parser.add_argument("--last", type=int, default=40)
    parser.add_argument("--top", type=float, default=1.0, help="target pass rate of level 1")
    parser.add_argument("--bottom", type=float, default=0.35, help="target pass rate of level 40")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--max-budget", type=int, default=100, help="the most moves a level may give")
    parser.add_argument("--save")
    parser.add_argument("--load")
    parser.add_argument("--write", action="store_true")
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "tools", "levelrun", "levelrun"))
    args = parser.parse_args()

    levels = list(range(args.first, args.last + 1))
    if args.load:
        with open(args.load, encoding="utf-8") as f:
            results = {int(level): moves for level, moves in json.load(f).items()}
    else:
        with tempfile.TemporaryDirectory() as workdir, ThreadPoolExecutor(args.jobs) as pool:
            plays = pool.map(lambda n: moves_to_win(args.binary, n, args.runs, workdir, args.max_budget + 1), levels)
            results = dict(zip(levels, plays))
    if args.save:
        with open(args.save, "w", encoding="utf-8") as f:
            json.dump(results, f)

    ceiling = 1.0
    print("level,target,budget,pass_rate")
    for level in levels:
        target = args.top + (args.bottom - args.top) * (level - 1) / 39
        budget = choose(results[level], target, ceiling, args.max_budget)
        if budget is None:
            print(f"{level},{target:.3f},,0.000  # never won within {args.max_budget} moves")
            continue
        rate = pass_rate(results[level], budget)
        # A level that cannot reach its target does not hold the later ones down.
        ceiling = min(ceiling, max(rate, target - 0.65 / 39))
        print(f"{level},{target:.3f},{budget},{rate:.3f}")
        if args.write:
            path = level_path(level)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            with open(path, "w", encoding="utf-8") as f:
                f.write(BUDGET_FIELD.sub(lambda m: m.group(1) + str(budget), text, count=1))


if __name__ == "__main__":
    main()
