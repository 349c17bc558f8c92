#!/usr/bin/python3
"""Writes the game's two fonts cut down to the characters it can show: assets/fonts/*.otf.

The sources are the fonts of Debian's packages fonts-inter (Inter-Medium, the "body" font) and
fonts-league-spartan (LeagueSpartan-Bold, the "title" font); the subsetter is fontTools
(Debian's python3-fonttools). Kept: every character of every text in assets/ (the JSON
content's strings), printable ASCII (the digits and whatever the code puts together: counters,
"NaN", "-Infinity", ...), Latin-1 with its punctuation (U+00A0..U+00FF, the ad banner's middle
dot among it), the decimal and group separators a locale can give the number formatter, and
the common typographic punctuation as a margin. Outlines, hinting, metrics, the names and the
layout features a shaper applies by default are kept as they are, so kept text draws the same.
The licences stay beside the fonts (assets/fonts/*-LICENSE.txt, Debian's copyright files).

Run it again after adding text with new characters, and commit the fonts:
    /usr/bin/python3 tools/fontsubset/fontsubset.py
"""
import json
import os
import sys

from fontTools import subset

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "assets")
FONTS = {
    "Inter-Medium.otf": "/usr/share/fonts/opentype/inter/Inter-Medium.otf",
    "LeagueSpartan-Bold.otf": "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf",
}
MARGIN = (
    list(range(0x20, 0x7F))  # printable ASCII
    + list(range(0xA0, 0x100))  # Latin-1: no-break space, punctuation, signs, accented letters
    + [0x2009, 0x202F, 0x2019, 0x066B, 0x066C]  # group and decimal separators of the locales
    + [0x2013, 0x2014, 0x2018, 0x201A, 0x201C, 0x201D, 0x201E, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A]
    + [0x20AC, 0x2122, 0x2212]  # euro, trade mark, minus
)


def content_characters():
    """Every character of every string in the JSON content, keys included."""
    seen = set()

    def walk(value):
        if isinstance(value, str):
            seen.update(value)
        elif isinstance(value, list):
            for v in value:
                walk(v)
        elif isinstance(value, dict):
            for k, v in value.items():
                seen.update(k)
                walk(v)

    for root, _, files in os.walk(ASSETS):
        for name in sorted(files):
            if name.endswith(".json"):
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    walk(json.load(f))
    return {ord(c) for c in seen if c.isprintable()}


def main():
    unicodes = sorted(set(MARGIN) | content_characters())
    for name, source in FONTS.items():
        if not os.path.isfile(source):
            sys.exit(f"fontsubset: {source} is missing (apt-get install fonts-inter fonts-league-spartan)")
        options = subset.Options()
        options.name_IDs = ["*"]
        options.name_languages = ["*"]
        options.notdef_outline = True  # a character left out still draws the font's own box
        options.recalc_timestamp = False  # the same input gives the same file
        font = subset.load_font(source, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=unicodes)
        subsetter.subset(font)
        out = os.path.normpath(os.path.join(ASSETS, "fonts", name))
        subset.save_font(font, out, options)
        print(f"{out}: {os.path.getsize(source)} -> {os.path.getsize(out)} bytes, {len(font.getGlyphOrder())} glyphs")


if __name__ == "__main__":
    main()
