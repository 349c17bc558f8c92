#!/usr/bin/python3
"""Draws the UI's icons and panels into one atlas: assets/ui/atlas.png and its index atlas.json.

Flat, two tones, thick strokes (12), corners of radius 40 on buttons and 48 on panels. One
atlas pixel is one canvas unit of the 1080 x 1920 reference. Icons are white with a calm
second tone so a button's colour shows around them; buttons and panels are white so an
Image's colour tints them, with a darker lip or a soft shadow drawn in. Run it again after a
change and commit both files:  /usr/bin/python3 tools/uigen/uigen.py (Debian's python3-cairo)
"""
import json
import math
import os
import sys

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "ui")
SIZE = 1024
PAD = 8  # transparent gutter around each sprite, so filtering never bleeds a neighbour in

STROKE = 12
ICON = 128
WHITE = (1, 1, 1)
TONE = (0.80, 0.86, 0.95)  # the second tone of the white icons
GOLD = (1.0, 0.76, 0.16)
GOLD_RIM = (1.0, 0.90, 0.55)
GOLD_DARK = (0.85, 0.55, 0.05)
RED = (0.93, 0.22, 0.25)


def rounded(cr, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    cr.close_path()


def stroke(cr, color=WHITE, width=STROKE):
    cr.set_source_rgb(*color)
    cr.set_line_width(width)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.stroke()


def fill(cr, color=WHITE, alpha=1.0):
    cr.set_source_rgba(*color, alpha)
    cr.fill()


# --- icons: each draws into a 128 x 128 box at the origin ------------------------------------

def coin(cr):
    cr.arc(64, 64, 58, 0, 2 * math.pi)
    fill(cr, GOLD_DARK)
    cr.arc(64, 60, 56, 0, 2 * math.pi)
    fill(cr, GOLD)
    cr.arc(64, 60, 50, 0, 2 * math.pi)
    stroke(cr, GOLD_RIM, 8)
    # an embossed star-like mark: a rounded rhombus
    cr.move_to(64, 34)
    cr.line_to(86, 60)
    cr.line_to(64, 86)
    cr.line_to(42, 60)
    cr.close_path()
    fill(cr, GOLD_RIM)


def play(cr):
    cr.move_to(42, 28)
    cr.line_to(102, 64)
    cr.line_to(42, 100)
    cr.close_path()
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_source_rgb(*WHITE)
    cr.fill_preserve()
    stroke(cr)


def settings(cr):
    teeth = 8
    for i in range(teeth):
        a = i * 2 * math.pi / teeth
        cr.save()
        cr.translate(64, 64)
        cr.rotate(a)
        rounded(cr, -11, -58, 22, 24, 6)
        cr.restore()
        fill(cr)
    cr.arc(64, 64, 40, 0, 2 * math.pi)
    fill(cr)
    cr.arc(64, 64, 17, 0, 2 * math.pi)
    fill(cr, TONE)


def speaker(cr):
    cr.move_to(14, 48)
    cr.line_to(36, 48)
    cr.line_to(64, 22)
    cr.line_to(64, 106)
    cr.line_to(36, 80)
    cr.line_to(14, 80)
    cr.close_path()
    cr.set_source_rgb(*WHITE)
    cr.fill_preserve()
    stroke(cr, WHITE, 8)


def sound_on(cr):
    speaker(cr)
    cr.arc(64, 64, 24, -math.pi / 4, math.pi / 4)
    stroke(cr, TONE)
    cr.new_path()
    cr.arc(64, 64, 46, -math.pi / 4, math.pi / 4)
    stroke(cr)


def sound_off(cr):
    speaker(cr)
    cr.move_to(84, 46)
    cr.line_to(116, 82)
    cr.move_to(116, 46)
    cr.line_to(84, 82)
    stroke(cr, TONE)


def note(cr):
    cr.arc(38, 94, 18, 0, 2 * math.pi)
    fill(cr)
    cr.arc(94, 82, 18, 0, 2 * math.pi)
    fill(cr)
    cr.move_to(50, 94)
    cr.line_to(50, 28)
    cr.line_to(106, 16)
    cr.line_to(106, 82)
    stroke(cr)
    cr.move_to(50, 44)
    cr.line_to(106, 32)
    stroke(cr, TONE)


def music_on(cr):
    note(cr)


def music_off(cr):
    note(cr)
    cr.move_to(14, 14)
    cr.line_to(114, 114)
    stroke(cr, (0.2, 0.25, 0.4), STROKE + 10)
    cr.move_to(14, 14)
    cr.line_to(114, 114)
    stroke(cr, TONE)


def home(cr):
    cr.move_to(12, 62)
    cr.line_to(64, 16)
    cr.line_to(116, 62)
    stroke(cr)
    rounded(cr, 28, 58, 72, 56, 10)
    fill(cr)
    rounded(cr, 54, 80, 20, 34, 6)
    fill(cr, TONE)


def skins(cr):
    # a small car seen from the side
    rounded(cr, 8, 56, 112, 36, 14)
    fill(cr)
    cr.move_to(30, 58)
    cr.line_to(44, 30)
    cr.line_to(86, 30)
    cr.line_to(100, 58)
    cr.close_path()
    fill(cr)
    rounded(cr, 50, 38, 30, 18, 4)
    fill(cr, TONE)
    for x in (34, 94):
        cr.arc(x, 94, 15, 0, 2 * math.pi)
        fill(cr, TONE)
        cr.arc(x, 94, 6, 0, 2 * math.pi)
        fill(cr)


def gift(cr):
    rounded(cr, 16, 50, 96, 66, 10)
    fill(cr)
    rounded(cr, 8, 36, 112, 24, 8)
    fill(cr)
    cr.rectangle(56, 36, 16, 80)
    fill(cr, TONE)
    for s in (-1, 1):
        cr.save()
        cr.translate(64, 34)
        cr.scale(s, 1)
        cr.move_to(0, 0)
        cr.curve_to(-10, -28, -40, -28, -36, -10)
        cr.curve_to(-34, 0, -14, 2, 0, 0)
        cr.restore()
        stroke(cr, WHITE, 10)


def share(cr):
    pts = [(94, 26), (32, 64), (94, 102)]
    cr.move_to(*pts[0])
    cr.line_to(*pts[1])
    cr.line_to(*pts[2])
    stroke(cr, TONE)
    for x, y in pts:
        cr.arc(x, y, 18, 0, 2 * math.pi)
        fill(cr)


def social_chat(cr):
    rounded(cr, 10, 18, 108, 74, 30)
    fill(cr)
    cr.move_to(34, 86)
    cr.line_to(26, 114)
    cr.line_to(62, 90)
    cr.close_path()
    fill(cr)
    for x in (40, 64, 88):
        cr.arc(x, 55, 8, 0, 2 * math.pi)
        fill(cr, TONE)


def social_people(cr):
    cr.arc(86, 40, 18, 0, 2 * math.pi)
    fill(cr, TONE)
    cr.arc(86, 112, 34, math.pi, 2 * math.pi)
    fill(cr, TONE)
    cr.arc(50, 42, 22, 0, 2 * math.pi)
    fill(cr)
    cr.arc(50, 118, 42, math.pi, 2 * math.pi)
    fill(cr)


def rate(cr):
    cr.save()
    cr.translate(64, 68)
    for i in range(10):
        r = 56 if i % 2 == 0 else 24
        a = -math.pi / 2 + i * math.pi / 5
        (cr.move_to if i == 0 else cr.line_to)(r * math.cos(a), r * math.sin(a))
    cr.close_path()
    cr.restore()
    cr.set_source_rgb(*WHITE)
    cr.fill_preserve()
    stroke(cr, WHITE, 8)


def close(cr):
    cr.move_to(30, 30)
    cr.line_to(98, 98)
    cr.move_to(98, 30)
    cr.line_to(30, 98)
    stroke(cr, WHITE, STROKE + 6)


def warning(cr):
    cr.arc(64, 64, 60, 0, 2 * math.pi)
    fill(cr, RED)
    cr.arc(64, 64, 60, 0, 2 * math.pi)
    stroke(cr, WHITE, 8)
    rounded(cr, 55, 24, 18, 54, 9)
    fill(cr)
    cr.arc(64, 96, 10, 0, 2 * math.pi)
    fill(cr)


def hand_shape(cr):
    # a hand pointing up: index finger, three folded fingers, the thumb and the palm
    rounded(cr, 46, 6, 24, 74, 12)
    rounded(cr, 68, 40, 20, 44, 10)
    rounded(cr, 84, 46, 18, 40, 9)
    rounded(cr, 98, 54, 16, 36, 8)
    rounded(cr, 36, 58, 80, 62, 24)
    cr.save()
    cr.translate(40, 86)
    cr.rotate(-0.7)
    rounded(cr, -30, -11, 44, 22, 11)
    cr.restore()


def hand(cr):
    # drawn for the sky behind it: a dark rim round the white hand, the nail in the second tone
    hand_shape(cr)
    cr.set_source_rgb(0.10, 0.12, 0.20)
    cr.set_line_width(10)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.stroke()
    hand_shape(cr)
    fill(cr)
    rounded(cr, 52, 12, 12, 18, 6)
    fill(cr, TONE)


def video(cr):
    rounded(cr, 8, 30, 80, 68, 16)
    fill(cr)
    cr.move_to(92, 64)
    cr.line_to(120, 42)
    cr.line_to(120, 86)
    cr.close_path()
    fill(cr)
    cr.move_to(38, 48)
    cr.line_to(62, 64)
    cr.line_to(38, 80)
    cr.close_path()
    fill(cr, TONE)


# --- panels and bars (white, tinted by the Image's colour) -----------------------------------

def button(cr, w, h):
    lip = 14
    rounded(cr, 0, lip, w, h - lip, 40)
    fill(cr, (0.70, 0.70, 0.70))
    rounded(cr, 0, 0, w, h - lip, 40)
    fill(cr)


def circle(cr, w, h):
    lip = 14
    r = w / 2
    cr.arc(r, r + lip, r, 0, 2 * math.pi)
    fill(cr, (0.70, 0.70, 0.70))
    cr.arc(r, r, r, 0, 2 * math.pi)
    fill(cr)


def panel(cr, w, h):
    shadow = 24
    # a soft shadow: stacked translucent rounded rectangles growing outward
    for i in range(shadow, 0, -2):
        rounded(cr, shadow - i, shadow - i + 8, w - 2 * (shadow - i), h - 2 * (shadow - i), 48 + i)
        fill(cr, (0, 0, 0), 0.018)
    rounded(cr, shadow, shadow, w - 2 * shadow, h - 2 * shadow, 48)
    fill(cr)


def bar(cr, w, h):
    rounded(cr, 0, 0, w, h, h / 2)
    fill(cr)


def white(cr, w, h):
    cr.rectangle(0, 0, w, h)
    fill(cr)


# The loading screen's picture of each environment: its sky, and two of its pillars (top, side,
# shade) rising out of the haze. Portrait, stretched over the whole loading view.
ENVIRONMENTS = {
    "env_grass": ((0.56, 0.79, 0.94), (0.40, 0.78, 0.35), (0.55, 0.42, 0.30), (0.42, 0.31, 0.22)),
    "env_rock": ((0.62, 0.70, 0.80), (0.62, 0.62, 0.66), (0.45, 0.45, 0.50), (0.34, 0.34, 0.39)),
    "env_sand": ((0.98, 0.80, 0.58), (0.95, 0.82, 0.52), (0.82, 0.62, 0.36), (0.68, 0.49, 0.27)),
    "env_ice": ((0.76, 0.90, 0.98), (0.93, 0.98, 1.00), (0.60, 0.80, 0.93), (0.45, 0.66, 0.84)),
    "env_cyan": ((0.10, 0.14, 0.28), (0.20, 0.90, 0.95), (0.10, 0.45, 0.60), (0.06, 0.30, 0.42)),
    "env_red": ((0.25, 0.08, 0.16), (0.98, 0.30, 0.36), (0.62, 0.14, 0.22), (0.44, 0.09, 0.16)),
}
PICTURE_W, PICTURE_H = 160, 284


def environment(name):
    sky, top, side, shade = ENVIRONMENTS[name]

    def draw(cr, w, h):
        horizon = tuple(min(1.0, c + 0.25) for c in sky)
        g = cairo.LinearGradient(0, 0, 0, h)
        g.add_color_stop_rgb(0, *sky)
        g.add_color_stop_rgb(1, *horizon)
        cr.rectangle(0, 0, w, h)
        cr.set_source(g)
        cr.fill()
        # a far pillar in the haze, then the near one the car would stand on
        for cx, y, pw, haze in ((112, 150, 52, 0.55), (58, 178, 80, 0.0)):
            mix = tuple(c * (1 - haze) + hz * haze for c, hz in zip(top, horizon))
            sm = tuple(c * (1 - haze) + hz * haze for c, hz in zip(side, horizon))
            sh = tuple(c * (1 - haze) + hz * haze for c, hz in zip(shade, horizon))
            d = pw * 0.28
            cr.rectangle(cx - pw / 2, y, pw / 2, h - y)
            fill(cr, sm)
            cr.rectangle(cx, y, pw / 2, h - y)
            fill(cr, sh)
            cr.move_to(cx - pw / 2, y)
            cr.line_to(cx, y - d)
            cr.line_to(cx + pw / 2, y)
            cr.line_to(cx, y + d)
            cr.close_path()
            fill(cr, mix)
    draw.__name__ = name
    return draw


# name: (draw, width, height, border l, b, r, t or None); SOLID: opaque white inside the
# borders, which the renderer fills without sampling the atlas
SPRITES = [
    ("white", white, 16, 16, None),
    ("button", button, 160, 174, (48, 62, 48, 48)),
    ("circle", circle, 200, 214, None),
    ("panel", panel, 256, 256, (80, 80, 80, 80)),
    ("bar", bar, 96, 48, (24, 24, 24, 24)),
]
SPRITES += [(name, environment(name), PICTURE_W, PICTURE_H, None) for name in ENVIRONMENTS]
SOLID = {"white", "button", "panel", "bar"}
ICONS = [coin, play, settings, sound_on, sound_off, music_on, music_off, home, skins, gift, share,
         social_chat, social_people, rate, close, warning, hand, video]


def main():
    os.makedirs(OUT, exist_ok=True)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, SIZE, SIZE)
    cr = cairo.Context(surface)
    entries = [(name, fn, w, h, border) for name, fn, w, h, border in SPRITES]
    entries += [(fn.__name__, fn, ICON, ICON, None) for fn in ICONS]
    # shelves, tallest first
    order = sorted(entries, key=lambda e: -e[3])
    x, y, shelf = PAD, PAD, 0
    index = {}
    for name, fn, w, h, border in order:
        if x + w + PAD > SIZE:
            x, y, shelf = PAD, y + shelf + PAD, 0
        if y + h + PAD > SIZE:
            sys.exit("uigen: the atlas is full")
        cr.save()
        cr.translate(x, y)
        if fn in ICONS:
            fn(cr)
        else:
            fn(cr, w, h)
        cr.restore()
        item = {"x": x, "y": y, "w": w, "h": h}
        if border:
            item["border"] = list(border)
        if name in SOLID:
            item["solid"] = True
        index[name] = item
        x += w + PAD
        shelf = max(shelf, h)
    surface.flush()
    surface.write_to_png(os.path.join(OUT, "atlas.png"))
    doc = {"image": "atlas.png", "width": SIZE, "height": SIZE,
           "sprites": {k: index[k] for k in sorted(index)}}
    with open(os.path.join(OUT, "atlas.json"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
