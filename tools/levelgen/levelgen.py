#!/usr/bin/env python3
"""Writes the level content: pillar, square, road, coin and effect templates with their meshes
and materials, and the "Ingame" scene with the level progression.

    python3 tools/levelgen/levelgen.py        (from the repository root)

    python3 tools/levelgen/levelgen.py --out DIR --fresh   (elsewhere, ignoring what is there)

The output is committed. Files that already exist are updated in place rather than replaced:
the objects, components and fields this script makes are rewritten, while objects, components
and fields added by hand (the character's components on "Player", a collider on the coin) are
kept, so running it again never throws away somebody else's work.
"""
import argparse
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
FRESH = False

SURFACES = ["GRASS", "ROCK", "SAND", "ICE", "SQUARE_CYAN", "SQUARE_RED"]
SIZES = ["SMALL", "NORMAL", "MEDIUM", "BIG", "HUGE"]
# Top face width of a pillar of each size; the car is about 1.2 long.
PILLAR_WIDTH = {"SMALL": 2.0, "NORMAL": 3.0, "MEDIUM": 4.0, "BIG": 5.0, "HUGE": 6.0}
# The centre square is a small target; it spreads to five times its size when hit. The smallest
# still spans more than three frames of the fastest road's growth, so a centre landing is a
# window a hand can hit, not a single frame.
CENTER_WIDTH = {"SMALL": 0.8, "NORMAL": 0.9, "MEDIUM": 1.0, "BIG": 1.2, "HUGE": 1.4}
# A fading square covers the top of a pillar of its size.
FADING_WIDTH = PILLAR_WIDTH
FINISH_SIZE = "MEDIUM"
PILLAR_HEIGHT = 30.0  # reaches well down into the haze; the top face is at the pivot (y = 0)
# A road's base length along its growing axis. The growing speeds are in scale units per second,
# so the road grows ROAD_BASE x speed world units per second: 7 to 12 with speeds of 70 to 120,
# which makes the hold for a gap about a second, not a fifth of one.
ROAD_BASE = 0.1
# Heights of the flat things on a pillar's top (y = 0): the fading square lowest, the centre
# square above it, the road's top above both, so a road lying across a square hides it.
FADING_TOP, CENTER_BOTTOM, CENTER_TOP, ROAD_TOP = 0.008, 0.010, 0.016, 0.03
# The car's driving speed (the scene's PlayerController.movingSpeed).
CAR_SPEED = 10.0
# The coin's radius (its collider keeps the size coins were always collected at), and the pieces
# of the ring its pickup spreads.
COIN_RADIUS, RING_SEGMENTS = 0.44, 20
# Seconds a wheel-trail point lives.
TRAIL_TIME = 1.8
# The camera under its rig (the car's place and heading), its vertical field of view, and the
# fog's start and end distances. Framed for portrait: the car sits low in the middle of the
# screen and the next pillar above it, the farthest and widest one a level plans still clear of
# the HUD at the top, on screens from 16:9 to 20:9 (tests/player/CameraFramingTest checks it
# level by level). The fog starts just past the farthest pillar's top and is thick at the depth
# a new pillar rises from.
CAMERA_AT, CAMERA_ANGLES, CAMERA_FOV = [-2.0, 31.0, -14.0], [55, 4, 0], 50
FOG = (52.0, 57.0)
# How far behind the car the object resetter's front lies.
RESETTER_REACH = 150
# Physics layers. The object resetter meets only the pooled pieces it hands back to their pools,
# each with a trigger box on its root (pools go by the root's activity); the car stays on the
# default layer, which the resetter never meets.
RESETTER_LAYER, PILLAR_LAYER, ROAD_LAYER, COIN_LAYER = 9, 10, 11, 12
# A trigger box sized from the object's mesh: it pushes nothing, so a falling car passes through.
POOLED_BOX = {"type": "BoxCollider", "isTrigger": True}

# top, upper body, lower body
PALETTE = {
    "GRASS": ("#5fb548", "#8a5a3b", "#6b4429"),
    "ROCK": ("#a3a3a6", "#7d7d82", "#66666b"),
    "SAND": ("#efdcaa", "#d9bf85", "#c4a66a"),
    "ICE": ("#e6f7ff", "#a9daf2", "#8cc8e8"),
    "SQUARE_CYAN": ("#19e3ee", "#00a8b8", "#007f8c"),
    "SQUARE_RED": ("#ff4747", "#cc1f2b", "#a0121d"),
}


def name_of(s):
    return "".join(p.capitalize() for p in s.split("_"))


def pillar_parts(surface, width, finish):
    top, upper, lower = PALETTE[surface]
    cap = 0.6
    parts = []
    if finish:
        # A chequered top: the finish line.
        n = 4
        cell = width / n
        for i in range(n):
            for k in range(n):
                x = -width / 2 + cell * (i + 0.5)
                z = -width / 2 + cell * (k + 0.5)
                parts.append({"box": [cell, cap, cell], "at": [x, -cap / 2, z],
                              "color": "#f4f4f4" if (i + k) % 2 == 0 else "#222228"})
    else:
        parts.append({"box": [width, cap, width], "at": [0, -cap / 2, 0], "color": top})
    body = width * 0.94
    upper_h = 4.0
    parts.append({"box": [body, upper_h, body], "at": [0, -cap - upper_h / 2, 0], "color": upper})
    lower_h = PILLAR_HEIGHT - cap - upper_h
    # Narrowing a little into the depth.
    parts.append({"frustum": [body * 0.8, lower_h, body * 0.8], "top": 1.15,
                  "at": [0, -cap - upper_h - lower_h / 2, 0], "color": lower})
    if surface == "ROCK":
        # A few ledges, inside the top face's footprint so the corners stay where they are.
        for (x, y, z, w) in [(-0.38, -6.5, 0.2, 0.3), (0.37, -11.0, -0.25, 0.28), (-0.1, -16.0, -0.36, 0.28)]:
            parts.append({"box": [body * w, 1.6, body * w], "at": [x * body, y, z * body], "color": upper})
    if surface in ("SQUARE_CYAN", "SQUARE_RED"):
        parts.append({"box": [body * 1.0, 0.35, body * 1.0], "at": [0, -cap - 1.2, 0], "color": "#ffffff"})
    if surface == "GRASS":
        # Turf hanging over the earth below the top face.
        parts.append({"box": [width * 0.97, 0.5, width * 0.97], "at": [0, -cap - 0.25, 0], "color": "#4b9a38"})
    return parts


def material_of(surface):
    return "PillarIce" if surface == "ICE" else "PillarOpaque"


def build():
    meshes, materials, pillars, course = {}, {}, [], []

    materials["PillarOpaque"] = {"color": "#ffffff"}
    materials["PillarIce"] = {"color": [1, 1, 1, 0.82], "mode": "transparent"}
    materials["CenterSquare"] = {"color": "#ffd23f", "mode": "transparent"}
    materials["FadingSquare"] = {"color": [1, 1, 1, 0.85], "mode": "transparent"}
    materials["Road"] = {"color": "#ffffff"}
    materials["Coin"] = {"color": "#ffffff", "mode": "unlit"}
    materials["CoinPop"] = {"color": [1, 1, 1, 0.95], "mode": "transparent"}
    materials["Shadow"] = {"color": "#ffffff", "mode": "transparent"}
    materials["LevelBackground"] = {"color": "#ffffff", "mode": "background", "tint": "#8ec9f0"}

    for surface in SURFACES:
        for size in SIZES:
            mesh = "Pillar%s%s" % (name_of(surface), name_of(size))
            meshes[mesh] = {"parts": pillar_parts(surface, PILLAR_WIDTH[size], False)}
            pillars.append({
                "name": mesh,
                "layer": PILLAR_LAYER,
                "components": [
                    {"type": "MeshRenderer", "mesh": mesh, "material": material_of(surface)},
                    {"type": "PillarController", "pillarSurfaceType": surface, "pillarSizeType": size,
                     "meshRenderer": mesh},
                    POOLED_BOX,
                ],
            })
        mesh = "FinishPillar%s" % name_of(surface)
        meshes[mesh] = {"parts": pillar_parts(surface, PILLAR_WIDTH[FINISH_SIZE], True)}
        pillars.append({
            "name": mesh,
            "layer": PILLAR_LAYER,
            "components": [
                {"type": "MeshRenderer", "mesh": mesh, "material": material_of(surface)},
                {"type": "PillarController", "pillarSurfaceType": surface, "pillarSizeType": FINISH_SIZE,
                 "meshRenderer": mesh},
                {"type": "FinishedPillarController"},
                POOLED_BOX,
            ],
        })

    for size in SIZES:
        # Flattened to 0.05 by the pulse, which puts it between the pillar's top and the road's.
        w = CENTER_WIDTH[size]
        mesh = "CenterSquare%s" % name_of(size)
        h = (CENTER_TOP - CENTER_BOTTOM) / 0.05
        meshes[mesh] = {"parts": [{"box": [w, h, w], "at": [0, (CENTER_BOTTOM + CENTER_TOP) / 2 / 0.05, 0],
                                   "color": "#ffffff"}]}
        # Left spread out (or pulsing) on the pillar when the car moves on: the resetter hands it
        # back like the pillar, else every pillar of a level would need a new square.
        pillars.append({
            "name": mesh,
            "layer": PILLAR_LAYER,
            "scale": [1, 0.05, 1],
            "components": [
                {"type": "MeshRenderer", "mesh": mesh, "material": "CenterSquare"},
                {"type": "CenterPillarController", "centerPillarSizeType": size, "meshRenderer": mesh},
                POOLED_BOX,
            ],
        })
    for size in SIZES:
        w = FADING_WIDTH[size]
        mesh = "FadingSquare%s" % name_of(size)
        meshes[mesh] = {"parts": [{"box": [w, 0.006, w], "at": [0, FADING_TOP - 0.003, 0], "color": "#ffffff"}]}
        pillars.append({
            "name": mesh,
            "components": [
                {"type": "MeshRenderer", "mesh": mesh, "material": "FadingSquare"},
                {"type": "FadingSquareController", "fadingSquareSizeType": size, "meshRenderer": mesh},
            ],
        })

    # Roads: origin at the near end, ROAD_BASE long along the growing axis (the scale is the
    # length in tenths), one unit wide, the top face a little above a pillar's top and the squares
    # on it when laid, so none of them fight over the same pixels.
    b = ROAD_BASE
    deck_y, rail_y = ROAD_TOP - 0.1, ROAD_TOP - 0.12
    meshes["RoadForward"] = {"parts": [
        {"box": [0.8, 0.2, b], "at": [0, deck_y, b / 2], "color": "#4a4a55"},
        {"box": [0.1, 0.24, b], "at": [-0.45, rail_y, b / 2], "color": "#e8e8e8"},
        {"box": [0.1, 0.24, b], "at": [0.45, rail_y, b / 2], "color": "#e8e8e8"},
    ]}
    meshes["RoadRight"] = {"parts": [
        {"box": [b, 0.2, 0.8], "at": [b / 2, deck_y, 0], "color": "#4a4a55"},
        {"box": [b, 0.24, 0.1], "at": [b / 2, rail_y, -0.45], "color": "#e8e8e8"},
        {"box": [b, 0.24, 0.1], "at": [b / 2, rail_y, 0.45], "color": "#e8e8e8"},
    ]}
    for kind, mesh in (("FORWARD_ROAD_PATH", "RoadForward"), ("RIGHT_ROAD_PATH", "RoadRight")):
        course.append({
            "name": mesh + "Path",
            "layer": ROAD_LAYER,
            "components": [
                {"type": "MeshRenderer", "mesh": mesh, "material": "Road"},
                {"type": "RoadPathController", "roadPathType": kind, "meshRenderer": mesh + "Path"},
                POOLED_BOX,
            ],
        })

    # A thick coin that reads from the level camera: a darker rim, the face standing out of it
    # and a diamond embossed on both sides, as on the coin icon of the screens.
    meshes["Coin"] = {"parts": [
        {"cylinder": [COIN_RADIUS, 0.16], "axis": "z", "sides": 16, "at": [0, 0.5, 0], "color": "#e39a14"},
        {"cylinder": [COIN_RADIUS * 0.8, 0.2], "axis": "z", "sides": 16, "at": [0, 0.5, 0], "color": "#ffc629"},
        {"box": [0.22, 0.22, 0.24], "rotation": [0, 0, 45], "at": [0, 0.5, 0], "color": "#fff1a6"},
    ]}
    course.append({
        "name": "Coin",
        "tag": "Coin",
        "layer": COIN_LAYER,
        "components": [
            {"type": "MeshRenderer", "mesh": "Coin", "material": "Coin"},
            # The car collects the coin when it enters this box: the size the coin has always been
            # collected at, whatever its look.
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.5, 0], "size": [0.7, 0.7, 0.14]},
            {"type": "ItemController", "itemType": "COIN", "meshRender": "Coin",
             "minRotatingSpeed": 150, "maxRotatingSpeed": 350},
        ],
    })
    course.append({
        "name": "CarTrail",
        "components": [
            # The trail object switches itself off trail time + 1 s after the drive starts: the
            # longest landing drive (the longest gap at the car's speed) must be over by then.
            {"type": "TrailRenderer", "time": TRAIL_TIME, "startWidth": 0.22, "endWidth": 0.04,
             "color": [0.12, 0.12, 0.15, 0.7], "minVertexDistance": 0.15},
            {"type": "TrailController", "trailRenderer": "CarTrail"},
        ],
    })
    course.append({
        "name": "CoinShowEffect",
        "components": [{"type": "ParticleSystem", "duration": 0.4, "startLifetime": 0.4, "startSpeed": 2.5,
                        "startSize": 0.12, "startColor": "#fff6c8", "burstCount": 10, "gravity": 0,
                        "spread": 1}],
    })
    # The pickup: a bright flash of the coin's size that punches out and fades, a ring spreading
    # behind it, and a few sparkles.
    # Both lie flat, facing the sun: lit full, they stay bright.
    meshes["CoinFlash"] = {"parts": [{"cylinder": [COIN_RADIUS, 0.02], "axis": "y", "sides": 16, "at": [0, 0.3, 0],
                                      "color": "#fff6d0"}]}
    ring = []
    for k in range(RING_SEGMENTS):
        a = 360.0 * k / RING_SEGMENTS
        x, z = math.cos(math.radians(a)) * 0.5, math.sin(math.radians(a)) * 0.5
        ring.append({"box": [0.08, 0.02, 2 * math.pi * 0.5 / RING_SEGMENTS * 1.1], "rotation": [0, -a, 0],
                     "at": [round(x, 5), 0.05, round(z, 5)], "color": "#fff0a0"})
    meshes["CoinRing"] = {"parts": ring}
    course.append({
        "name": "CoinCollectEffect",
        "components": [
            {"type": "ParticleSystem", "duration": 0.6, "startLifetime": 0.6, "startSpeed": 5.0,
             "startSize": 0.13, "startColor": "#fff3b0", "burstCount": 10, "gravity": 5, "spread": 0.9},
            {"type": "PopEffectController", "flash": "CoinCollectEffect/Flash", "ring": "CoinCollectEffect/Ring",
             "flashTime": 0.2, "flashFromScale": 1.0, "flashToScale": 1.8,
             "ringTime": 0.4, "ringFromScale": 0.6, "ringToScale": 2.4},
        ],
        "children": [
            {"name": "Flash", "components": [{"type": "MeshRenderer", "mesh": "CoinFlash", "material": "CoinPop"}]},
            {"name": "Ring", "components": [{"type": "MeshRenderer", "mesh": "CoinRing", "material": "CoinPop"}]},
        ],
    })
    # The car's shadow: dark in the middle, gone at the rim; the object's scale makes it the car's
    # shape.
    meshes["BlobShadow"] = {"parts": [{"disc": 1.0, "sides": 24, "color": [0, 0, 0, 0.6],
                                       "edge": [0, 0, 0, 0]}]}
    meshes["Backdrop"] = {"parts": [{"box": [1, 1, 1], "color": "#ffffff"}]}
    return meshes, materials, pillars, course


# --- the level progression -----------------------------------------------------------------

# (first level, pillars, right turns, distance from, distance to at the end of the level,
#  (narrow size, wide size, share of the wide one), road speed range, coins per road, background)
# Deeper levels: more pillars and right turns, longer gaps, narrower pillars, faster roads. The
# holds stay between about 0.8 and 2.4 s (longest gap at the slowest speed of its band).
TIERS = [
    (1, 4, 1, (10, 12), (11, 13), ("BIG", "HUGE", 0.5), (70, 80), 3, "#8ec9f0"),
    (3, 5, 1, (10, 12), (12, 15), ("BIG", "HUGE", 0.25), (72, 84), 3, "#84d2c6"),
    (6, 6, 2, (11, 13), (13, 17), ("MEDIUM", "BIG", 0.5), (76, 88), 4, "#9fd98b"),
    (10, 7, 2, (11, 14), (15, 19), ("MEDIUM", "BIG", 0.25), (80, 92), 4, "#f5c98a"),
    (15, 8, 3, (12, 15), (16, 21), ("NORMAL", "MEDIUM", 0.5), (84, 98), 5, "#f4a98e"),
    (25, 9, 4, (13, 16), (18, 23), ("NORMAL", "MEDIUM", 0.25), (88, 104), 5, "#f29bb0"),
    (40, 10, 4, (14, 17), (19, 24), ("SMALL", "NORMAL", 0.5), (94, 110), 6, "#c3a3e6"),
    (60, 11, 5, (15, 18), (20, 25), ("SMALL", "NORMAL", 0.25), (100, 115), 6, "#8f9be0"),
    (100, 12, 6, (16, 19), (21, 26), ("SMALL", None, 0), (108, 120), 7, "#5c6bb8"),
]
OPEN_END = 2147483647
# The longest gap any level plans (the upper bound of a distance range is excluded).
LONGEST_GAP = max(t[4][1] - 1 for t in TIERS)
assert TRAIL_TIME + 1.0 >= LONGEST_GAP / CAR_SPEED + 0.2, "a trail would vanish before the longest drive ends"


def size_list(narrow, wide, wide_share):
    """A size list whose draw gives the wide size wide_share of the pillars.

    The draw takes the entry whose frequency lies farthest from r (r uniform in [0, sum]), so
    only the lowest and the highest frequency are ever drawn, and the highest one gets
    (lowest + highest) / (2 x sum) of the draws: half with two entries, less with more. Fillers
    of the narrow size halfway between lower the wide size's share without naming a size that is
    never drawn."""
    if wide is None:
        return [(narrow, 1.0)]
    low, high = 0.1, 1.0
    fillers = round(1 / wide_share - 2)
    out = [(wide, high), (narrow, low)] + [(narrow, (low + high) / 2)] * fillers
    assert abs(shares(out)[wide] - wide_share) < 1e-6, (narrow, wide, wide_share)
    return out


def shares(entries):
    """Actual shares of the size draw, by sweeping r over [0, sum]."""
    total = sum(f for _, f in entries)
    edges = sorted({0.0, total} | {(a + b) / 2 for _, a in entries for _, b in entries})
    out = {}
    for lo, hi in zip(edges, edges[1:]):
        r = (lo + hi) / 2
        best, pick = 0.0, "SMALL"
        for size, f in entries:
            if best <= abs(f - r):
                best, pick = abs(f - r), size
        out[pick] = out.get(pick, 0.0) + (hi - lo) / total
    return out


def level_configs():
    configs = []
    for i, (first, count, rights, near, far, mix, speed, coins, color) in enumerate(TIERS):
        sizes = size_list(*mix)
        last = TIERS[i + 1][0] if i + 1 < len(TIERS) else OPEN_END
        pillars = []
        # Rights spread over the level; the planner shuffles directions anyway and always
        # starts with a forward one. Distance ranges widen from the first pillar to the last.
        right_at = {round((k + 1) * count / (rights + 1)) for k in range(rights)}
        for k in range(count):
            f = k / (count - 1)
            lo = round(near[0] + (far[0] - near[0]) * f)
            hi = round(near[1] + (far[1] - near[1]) * f)
            pillars.append({"pillarDirection": "RIGHT" if k in right_at else "FORWARD",
                            "minPillarDistance": lo, "maxPillarDistance": max(hi, lo)})
        configs.append({
            "minLevel": first,
            "maxLevel": last,
            "backgroundColor": color,
            "maxCoinsOnOneRoad": coins,
            "minRoadPathScalingSpeed": speed[0],
            "maxRoadPathScalingSpeed": speed[1],
            "listPillarSizeTypeFrequency": [{"pillarSizeType": s, "appearanceFrequency": f} for s, f in sizes],
            "listPillarConfig": pillars,
            "finishedPillarConfig": {"pillarDirection": "FORWARD", "minPillarDistance": far[0],
                                     "maxPillarDistance": far[1]},
        })
    return configs


def scene():
    sizes_tpl = lambda prefix: ["template:%s%s" % (prefix, name_of(s)) for s in SIZES]
    type_datas = [{
        "pillarSurfaceType": s,
        "finishedPillarControl": "template:FinishPillar%s" % name_of(s),
        "pillarControls": ["template:Pillar%s%s" % (name_of(s), name_of(z)) for z in SIZES],
    } for s in SURFACES]
    # The finish: six bursts of confetti around the finish pillar's top, shot high and wide in the
    # colours of the environments, falling back through the view.
    confetti = [("Confetti_Left", [-1.6, 0.3, 0], "#ff5a7a"), ("Confetti_Right", [1.6, 0.3, 0], "#4cc9f0"),
                ("Confetti_Center", [0, 0.3, 1.2], "#ffd23f"), ("Confetti_Back", [0, 0.3, -1.2], "#7ed957"),
                ("Confetti_FarLeft", [-1.2, 0.3, 1.4], "#b388ff"), ("Confetti_FarRight", [1.2, 0.3, 1.4], "#ff9f43")]
    objects = [
        {"template": "Services"},
        # The UI: the first scene's canvas and its view manager stay for the whole run.
        {"template": "Canvas"},
        {"name": "Level", "components": [{
            "type": "IngameManager",
            "testingLevel": 0,
            "reviveWaitTime": 5,
            "roadPlacingSpeed": 300,
            "platformMovingUpSpeed": 50,
            "listLevelConfig": level_configs(),
            "backgroundMaterial": "LevelBackground",
            "completeLevelEffectsTrans": "CompleteLevelEffects",
            "completeLevelEffects": ["CompleteLevelEffects/" + n for n, _, _ in confetti],
        }]},
        {"name": "Pools", "components": [{
            "type": "PoolManager",
            "forwardRoadPathPrefab": "template:RoadForwardPath",
            "rightRoadPathPrefab": "template:RoadRightPath",
            "coinControlPrefab": "template:Coin",
            "carTrailPrefab": "template:CarTrail",
            "pillarTypeDatas": type_datas,
            "centerPillarControllers": sizes_tpl("CenterSquare"),
        }]},
        {"name": "Effects", "components": [{
            "type": "EffectManager",
            "coinShowEffectPrefab": "template:CoinShowEffect",
            "coinCollectEffectPrefab": "template:CoinCollectEffect",
            "fadingSquareControllers": sizes_tpl("FadingSquare"),
        }]},
        # The character; the first pillar rises under it. Its mesh, collision hull and
        # material come from the selected skin at start-up.
        {"name": "Player", "tag": "Player", "position": [0, 0, 0],
         "components": [
             {"type": "MeshRenderer"},
             {"type": "Rigidbody", "mass": 1, "isKinematic": True},
             {"type": "MeshCollider"},
             {"type": "PlayerController", "movingSpeed": CAR_SPEED, "rotatingSpeed": 150, "rigid": "Player",
              "meshFilter": "Player", "meshRenderer": "Player", "meshCollider": "Player",
              "leftTrailTrans": "Player/LeftTrail", "rightTrailTrans": "Player/RightTrail"},
         ],
         "children": [{"name": "LeftTrail"}, {"name": "RightTrail"}]},
        # The car's soft shadow on the pillar or the road under it, above the squares and the road.
        {"name": "CarShadow", "scale": [1.05, 1, 1.5],
         "components": [
             {"type": "MeshRenderer", "mesh": "BlobShadow", "material": "Shadow"},
             {"type": "BlobShadowController", "target": "Player", "meshRenderer": "CarShadow",
              "groundHeight": ROAD_TOP + 0.01, "fadeDepth": 1.2},
         ]},
        # The camera rig follows the car over the ground at its own height and turns with it; the
        # camera keeps its place under the rig, high and steep, so that the depth below the course
        # is farther from it than the far end of the longest gap and the fog can hide a pillar at
        # the bottom of its rise while leaving the course clear.
        {"name": "CameraRoot", "position": [0, 0, 0],
         "components": [{"type": "CameraRootController", "rotatingSpeed": 2, "smoothTime": 0.3}],
         "children": [
             {"name": "Main Camera", "tag": "MainCamera", "position": CAMERA_AT, "rotation": CAMERA_ANGLES,
              "components": [{"type": "Camera", "fieldOfView": CAMERA_FOV, "nearClipPlane": 0.3, "farClipPlane": 300},
                             {"type": "CameraController"},
                             # A small dart along the view with each PERFECT!.
                             {"type": "CameraPunchController", "punchDistance": 1.6, "punchTime": 0.35}]},
         ]},
        # Fog toward the sky by distance from the camera: clear up to the top of the farthest
        # pillar, thick where a new pillar starts its rise, so it comes up out of the haze.
        {"name": "Fog", "components": [{"type": "FogController", "fogStart": FOG[0], "fogEnd": FOG[1]}]},
        # Behind the car: as wide as any course gets across and taller than a pillar, its front
        # RESETTER_REACH units back. Whatever the car has left that far behind goes back to its
        # pool; nothing rising ahead of or beside the car is touched, and the car can drive out on
        # an overshot road of up to about RESETTER_REACH units (a hold of RESETTER_REACH / 12
        # seconds at the fastest road) before the resetter reaches the pillar it is revived on.
        {"name": "ObjectResetter", "layer": RESETTER_LAYER, "position": [0, 0, -RESETTER_REACH - 50],
         "components": [
             {"type": "BoxCollider", "isTrigger": True, "size": [1000, 200, 100]},
             {"type": "ObjectResetter", "listResetLayer": [PILLAR_LAYER, ROAD_LAYER, COIN_LAYER]},
         ]},
        {"name": "Sun", "rotation": [52, -35, 0],
         "components": [{"type": "Light", "color": "#fff5e6", "intensity": 0.85}]},
        {"name": "Background", "components": [{"type": "MeshRenderer", "mesh": "Backdrop",
                                                "material": "LevelBackground"}]},
        {"name": "CompleteLevelEffects", "active": False, "children": [
            {"name": n, "position": p, "components": [{
                "type": "ParticleSystem", "duration": 2.0, "startLifetime": 2.0, "startSpeed": 13,
                "startSize": 0.34, "startColor": c, "burstCount": 60, "gravity": 9, "spread": 0.45}]}
            for n, p, c in confetti]},
    ]
    return {"objects": objects}


def key_of(obj):
    return obj.get("name") or obj.get("template")


def merge_components(old, new):
    out = [dict(c) for c in old]
    for c in new:
        match = next((x for x in out if x.get("type") == c["type"]), None)
        if match is not None:
            match.update(c)
        else:
            out.append(c)
    return out


def merge_object(old, new):
    out = dict(old)
    for k, v in new.items():
        if k == "components":
            out[k] = merge_components(old.get(k, []), v)
        elif k == "children":
            out[k] = merge_objects(old.get(k, []), v)
        else:
            out[k] = v
    return out


def merge_objects(old, new):
    by_key = {key_of(o): o for o in old}
    made = {key_of(n) for n in new}
    out = [merge_object(by_key[key_of(n)], n) if key_of(n) in by_key else n for n in new]
    return out + [o for o in old if key_of(o) not in made]


def merge(old, new, key):
    if isinstance(new[key], dict):
        merged = dict(old.get(key, {}))
        merged.update(new[key])
        return {key: merged}
    return {key: merge_objects(old.get(key, []), new[key])}


def write(rel, doc, key, compact):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if not FRESH and os.path.exists(path):
        with open(path) as f:
            doc = merge(json.load(f), doc, key)
    with open(path, "w") as f:
        if compact:
            # One entry per line: readable diffs without thousands of lines.
            f.write("{\"%s\": " % key)
            items = doc[key]
            if isinstance(items, dict):
                f.write("{\n")
                f.write(",\n".join(" %s: %s" % (json.dumps(k), json.dumps(v)) for k, v in items.items()))
                f.write("\n}}\n")
            else:
                f.write("[\n")
                f.write(",\n".join(" " + json.dumps(v) for v in items))
                f.write("\n]}\n")
        else:
            json.dump(doc, f, indent=1)
            f.write("\n")


def main():
    global ROOT, FRESH
    parser = argparse.ArgumentParser(description="Writes the level content under assets/.")
    parser.add_argument("--out", help="assets folder to write (default: the repository's)")
    parser.add_argument("--fresh", action="store_true", help="replace existing files instead of updating them")
    args = parser.parse_args()
    if args.out:
        ROOT = args.out
    FRESH = args.fresh
    meshes, materials, pillars, course = build()
    write("meshes/level.json", {"meshes": meshes}, "meshes", True)
    write("materials/level.json", {"materials": materials}, "materials", True)
    write("templates/pillars.json", {"templates": pillars}, "templates", True)
    write("templates/course.json", {"templates": course}, "templates", True)
    write("scenes/Ingame.json", scene(), "objects", False)


if __name__ == "__main__":
    main()
