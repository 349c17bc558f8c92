#!/usr/bin/python3
"""The package's content and its size (scripts/package runs both).

    package.py assets SRC DST        copies the assets folder, JSON written without the
                                     layout whitespace (same values, checked), all else as is
    package.py size DIR [--limit N]  prints what each part of the package folder takes, the
                                     total and the size of a zip of it (deflate at level 9,
                                     as a phone store compresses); exit 1 above N bytes
"""
import io
import json
import os
import shutil
import sys
import zipfile


def minify_json(text):
    """Drops the whitespace between tokens; strings and numbers stay byte for byte."""
    out = []
    in_string = escaped = False
    for ch in text:
        if in_string:
            out.append(ch)
            if escaped:
                escaped = False
            elif ch == "\\":
                escaped = True
            elif ch == '"':
                in_string = False
        elif ch not in " \t\r\n":
            out.append(ch)
            in_string = ch == '"'
    return "".join(out)


def copy_assets(src, dst):
    if os.path.exists(dst):
        shutil.rmtree(dst)
    for root, dirs, files in os.walk(src):
        dirs.sort()
        rel = os.path.relpath(root, src)
        os.makedirs(os.path.join(dst, rel), exist_ok=True)
        for name in sorted(files):
            s, d = os.path.join(root, name), os.path.join(dst, rel, name)
            if name.endswith(".json"):
                with open(s, encoding="utf-8") as f:
                    text = f.read()
                small = minify_json(text)
                if json.loads(small) != json.loads(text):
                    sys.exit(f"package: minifying {s} changed its values")
                with open(d, "w", encoding="utf-8") as f:
                    f.write(small)
            else:
                shutil.copyfile(s, d)


def folder_bytes(path):
    if os.path.isfile(path):
        return os.path.getsize(path)
    return sum(os.path.getsize(os.path.join(r, f)) for r, _, fs in os.walk(path) for f in fs)


def zip_bytes(path):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for root, dirs, files in os.walk(path):
            dirs.sort()
            for name in sorted(files):
                full = os.path.join(root, name)
                z.write(full, os.path.relpath(full, path))
    return len(buffer.getvalue())


def size(folder, limit):
    parts = [("tolvane", "the program"), ("tolvane-window.so", "the window module")]
    assets = os.path.join(folder, "assets")
    if os.path.isdir(assets):
        parts += [(os.path.join("assets", d), "") for d in sorted(os.listdir(assets))]
    counted = sum(folder_bytes(os.path.join(folder, p)) for p, _ in parts if os.path.exists(os.path.join(folder, p)))
    total = folder_bytes(folder)
    for p, what in parts:
        full = os.path.join(folder, p)
        if os.path.exists(full):
            print(f"{folder_bytes(full):>10}  {p}{'  (' + what + ')' if what else ''}")
    if total != counted:
        print(f"{total - counted:>10}  other files")
    print(f"{total:>10}  total bytes")
    print(f"{zip_bytes(folder):>10}  as a zip (deflate, level 9)")
    if limit is not None and total > limit:
        print(f"package: {total} bytes is over the limit of {limit}", file=sys.stderr)
        return 1
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == "assets":
        copy_assets(argv[2], argv[3])
        return 0
    if len(argv) in (3, 5) and argv[1] == "size" and (len(argv) == 3 or argv[3] == "--limit"):
        return size(argv[2], int(argv[4]) if len(argv) == 5 else None)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
