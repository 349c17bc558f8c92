#!/usr/bin/env python3
"""Counts the folder-to-folder include pairs of src/ and those that run upward.

    tools/includes/pairs.py [SOURCE_DIR] [--layers FILE] [--all]

An include runs upward when the including folder's layer is below the included folder's
(layers from src/layers.txt, bottom first), or sideways between two folders of one layer that
is not a circle. Pairs count once per direction. Prints the upward pairs
with how many includes each has, the folder pairs that include each other both ways, and the
totals; --all lists every pair.
"""
import argparse
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_layers(path):
    backends, layers = set(), []
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.split("#", 1)[0].split()
            if not line:
                continue
            if line[0] == "backends:":
                backends = set(line[1:])
                continue
            circle = line[-1] == "circle"
            layers.append((line[:-1] if circle else line, circle))
    return backends, layers


def source_files(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard", "--", "src"],
                             check=True, capture_output=True, text=True).stdout.split()
    except (OSError, subprocess.CalledProcessError):
        out = [os.path.relpath(os.path.join(d, n), root) for d, _, names in os.walk(os.path.join(root, "src")) for n in names]
    return sorted(p for p in out if re.search(r"\.(c|cc|cpp|h|hpp|inl)$", p))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser.add_argument("--layers", help="the layers file (default: SOURCE_DIR/src/layers.txt)")
    parser.add_argument("--all", action="store_true", help="list every pair")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    backends, layers = read_layers(args.layers or os.path.join(root, "src", "layers.txt"))

    rank, circle = {}, {}
    for i, (folders, is_circle) in enumerate(layers):
        for folder in folders:
            rank[folder] = i
            circle[folder] = is_circle

    def layer_of(folder):
        parts = folder.split("/")
        if len(parts) >= 3 and parts[0] == "platform" and parts[2] in backends:
            return rank.get("backends")
        return rank.get(folder)

    def subsystem(folder):
        return "/".join(folder.split("/")[:2])

    pairs = {}
    for path in source_files(root):
        folder = os.path.dirname(path)[len("src/"):]
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for line in f:
                m = INCLUDE.match(line)
                if not m:
                    continue
                name = m.group(1)
                target = os.path.dirname(name) if "/" in name else folder
                if target != folder and (target in rank or layer_of(target) is not None):
                    pairs[(folder, target)] = pairs.get((folder, target), 0) + 1

    def upward(a, b):
        la, lb = layer_of(a), layer_of(b)
        if la is None or lb is None:
            return False
        # A subsystem picks its own backend.
        if lb == rank.get("backends") and b.startswith(a + "/"):
            return False
        if la == lb:
            # One circle, or two backends of one subsystem (the window's opener beside SDL's).
            if la == rank.get("backends"):
                return subsystem(a) != subsystem(b)
            return not circle.get(a, False)
        return la < lb

    up = sorted((p, n) for p, n in pairs.items() if upward(*p))
    both = sorted({tuple(sorted(p)) for p in pairs if (p[1], p[0]) in pairs})
    if args.all:
        print("pairs:")
        for (a, b), n in sorted(pairs.items()):
            print(f"  {a} -> {b} ({n})")
    print("upward:")
    for (a, b), n in up:
        print(f"  {a} -> {b} ({n})")
    print("both ways:")
    for a, b in both:
        print(f"  {a} <-> {b}")
    unknown = sorted({f for p in pairs for f in p if layer_of(f) is None})
    for f in unknown:
        print(f"note: {f} is in no layer", file=sys.stderr)
    print(f"{len(pairs)} folder pairs, {len(up)} upward, {len(both)} both ways")


if __name__ == "__main__":
    main()
