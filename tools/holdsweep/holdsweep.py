#!/usr/bin/env python3
"""Measures, through the real game, how long a hand has to hold for each road of the shipped levels.

    python3 tools/holdsweep/holdsweep.py [--binary build/tolvane] [--seeds 5] [--levels 1,10,25,50,100,150]

For each level and seed it plays the game headless with a pointer script: the roads before the
one measured are held for the middle of their centre window, found the same way, and the road
measured is held for n frames (60 per second), n found by bisection for the four edges of the
verdict: the shortest hold that is not short, the first and last that end on the centre square,
and the longest that does not overshoot. Each probe is a fresh run of the game, so what is
measured is exactly what a player's hold of that length does.

Then the `center` built-in player plays one level per seed for 20 seeds, and its share of centre
landings is counted.

It prints one table row per level: the holds that lay the right length (centre of the centre
window, shortest to longest road), and the smallest landing and centre windows, in ms.
"""
import argparse
import json
import os
import sqlite3
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
FPS = 60
# Frames after the road is set up before the hold starts: its lock is 0.45 s.
READY_AFTER = 40
MAX_HOLD = 600


def fresh_data(level):
    data = tempfile.mkdtemp()
    db = sqlite3.connect(os.path.join(data, "settings.db"))
    db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY, value)")
    db.execute("INSERT INTO prefs VALUES('TOLVANE_SAVED_LEVEL', ?)", (level,))
    db.commit()
    db.close()
    return data


def first_level(events):
    """The events up to the end of the first level (the game goes on with the next one)."""
    for i, e in enumerate(events):
        if e["event"] == "state" and e["state"] in ("Ingame_CompletedLevel", "Ingame_GameOver"):
            return events[:i + 1]
    return events


def play(binary, level, seed, extra):
    """One headless run of level `level`; its trace events, the first level's only."""
    data = fresh_data(level)
    try:
        args = [binary, "--headless", "--trace", "--data-dir", data, "--seed", str(seed)] + list(extra)
        out = subprocess.run(args, capture_output=True, text=True, check=True).stdout
        return first_level([json.loads(l) for l in out.splitlines() if l.startswith("{")])
    finally:
        subprocess.run(["rm", "-rf", "--", data], check=False)


def play_holds(binary, level, seed, lines):
    with tempfile.NamedTemporaryFile("w", suffix=".script", delete=False) as f:
        f.write("".join(l + "\n" for l in lines))
        script = f.name
    try:
        last = float(lines[-1].split()[0]) if lines else 0.0
        return play(binary, level, seed, ["--script", script, "--seconds", "%.3f" % (last + 8.0)])
    finally:
        os.unlink(script)


class Road:
    """The script that plays the roads before one, and the frame that road was set up in."""

    def __init__(self, binary, level, seed, before, prefix):
        self.binary, self.level, self.seed = binary, level, seed
        self.lines = prefix
        events = play_holds(binary, level, seed, prefix)
        pillars = [e for e in events if e["event"] == "pillar"]
        self.index = len(before)
        self.setup = pillars[self.index]["frame"] if len(pillars) > self.index else None
        self.cache = {}

    def script(self, n):
        press = self.setup + READY_AFTER
        return self.lines + ["%.6f press" % ((press - 0.5) / FPS), "%.6f release" % ((press + n - 0.5) / FPS)]

    def verdict(self, n):
        if n not in self.cache:
            events = play_holds(self.binary, self.level, self.seed, self.script(n))
            kinds = [e["kind"] for e in events if e["event"] == "verdict"]
            self.cache[n] = kinds[self.index] if len(kinds) > self.index else None
        return self.cache[n]


RANK = {"short": 0, "landing": 1, "center": 2, "overshoot": 4}


def first_at_least(pred, lo, hi):
    """Smallest n in [lo, hi] with pred(n), pred monotone; hi + 1 if none."""
    while lo <= hi:
        mid = (lo + hi) // 2
        if pred(mid):
            hi = mid - 1
        else:
            lo = mid + 1
    return lo


def road_windows(road):
    v = road.verdict
    # The verdict along n: short, landing, center, landing, overshoot.
    landing_from = first_at_least(lambda n: v(n) != "short", 1, MAX_HOLD)
    over_from = first_at_least(lambda n: v(n) == "overshoot", landing_from, MAX_HOLD)
    # A centre hold: the centre square sits in the middle of the pillar, so look there first.
    mid = (landing_from + over_from) // 2
    centre = next((n for n in sorted(range(landing_from, over_from), key=lambda n: abs(n - mid))
                   if v(n) == "center"), None)
    if centre is None:
        return None
    c_lo = first_at_least(lambda n: v(n) == "center", landing_from, centre)
    c_hi = first_at_least(lambda n: v(n) != "center", centre, over_from) - 1
    return {"landing": (landing_from, over_from - 1), "center": (c_lo, c_hi)}


def sweep_level(binary, level, seed):
    rows, before, prefix = [], [], []
    while True:
        road = Road(binary, level, seed, before, prefix)
        if road.setup is None:
            return rows
        w = road_windows(road)
        if w is None:
            return rows
        rows.append(w)
        hold = (w["center"][0] + w["center"][1]) // 2
        before.append(hold)
        prefix = road.script(hold)


def centre_rate(binary, level, seeds):
    centre = total = 0
    for seed in range(1, seeds + 1):
        events = play(binary, level, seed, ["--autoplay=center", "--levels", "1"])
        kinds = [e["kind"] for e in events if e["event"] == "verdict"]
        centre += kinds.count("center")
        total += len(kinds)
    return centre, total


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--binary", default=os.path.join(ROOT, "build", "tolvane"))
    p.add_argument("--seeds", type=int, default=5)
    p.add_argument("--levels", default="1,10,25,50,100,150")
    p.add_argument("--jobs", type=int, default=6)
    args = p.parse_args()
    levels = [int(x) for x in args.levels.split(",")]
    work = [(level, seed) for level in levels for seed in range(1, args.seeds + 1)]
    with ThreadPoolExecutor(args.jobs) as pool:
        results = dict(zip(work, pool.map(lambda ls: sweep_level(args.binary, *ls), work)))
        rates = dict(zip(levels, pool.map(lambda l: centre_rate(args.binary, l, 20), levels)))
    ms = lambda frames: frames * 1000.0 / FPS
    print("| level | roads | hold for the right length (s) | landing window (ms, min / median) "
          "| centre window (ms, min / median) | `center` centre rate (20 seeds) |")
    print("|---|---|---|---|---|---|")
    for level in levels:
        roads = [r for seed in range(1, args.seeds + 1) for r in results[(level, seed)]]
        if not roads:
            print("| %d | 0 | - | - | - | - |" % level)
            continue
        holds = [(r["center"][0] + r["center"][1]) / 2 / FPS for r in roads]
        land = sorted(r["landing"][1] - r["landing"][0] + 1 for r in roads)
        cent = sorted(r["center"][1] - r["center"][0] + 1 for r in roads)
        c, t = rates[level]
        print("| %d | %d | %.2f - %.2f | %.0f / %.0f | %.0f / %.0f | %d / %d = %.1f %% |" % (
            level, len(roads), min(holds), max(holds), ms(land[0]), ms(land[len(land) // 2]), ms(cent[0]),
            ms(cent[len(cent) // 2]), c, t, 100.0 * c / t if t else 0))
    sys.stdout.flush()


if __name__ == "__main__":
    main()
