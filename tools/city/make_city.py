#!/usr/bin/env python3
"""Writes data/scenes/level5.json, the city: a street grid from CityBuilder, track 1 around two
blocks next to the main start, tracks 2-4 in walled districts behind coin gates, two vehicle
shops and a drink kiosk. Run: python3 tools/city/make_city.py [OUTPUT_FOLDER] (the folder defaults
to the repository's data/scenes); commit the output."""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import scenegen  # noqa: E402

PITCH = 52.0          # block 40 + street 12
BLOCKS = 4
EDGE = BLOCKS * PITCH + 6 + 2.5   # outer kerb of the grid
SCENE = "Kasmo rowerPoziom5"


def r2(v):
    return scenegen.rounded(v, 3)


def obj(*args, **kw):
    return scenegen.obj(*args, nd=3, **kw)


def mesh(prim, size, color=None, texture="white", **kw):
    return scenegen.mesh(prim, size, color, texture, nd=3, **kw)


def box(size, trigger=False):
    return scenegen.box_collider(size, trigger, nd=3)


def obstacle(size):
    return scenegen.obstacle_colliders(size, nd=3)


def loop(corners, radius=11.0, step=6.0):
    """A closed loop through rectangle-like corners with rounded bends, as dense points."""
    n = len(corners)
    pts = []
    for i in range(n):
        a, b, c = corners[i - 1], corners[i], corners[(i + 1) % n]
        din = [b[0] - a[0], b[2] - a[2]]
        dout = [c[0] - b[0], c[2] - b[2]]
        li, lo = math.hypot(*din), math.hypot(*dout)
        din = [din[0] / li, din[1] / li]
        dout = [dout[0] / lo, dout[1] / lo]
        p0 = [b[0] - din[0] * radius, b[2] - din[1] * radius]
        p1 = [b[0] + dout[0] * radius, b[2] + dout[1] * radius]
        for k in range(5):  # quadratic bend from p0 over the corner to p1
            t = k / 4
            x = (1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * b[0] + t * t * p1[0]
            z = (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * b[2] + t * t * p1[1]
            pts.append([x, 0.0, z])
        # the straight to the next corner
        q0 = p1
        q1 = [c[0] - dout[0] * radius, c[2] - dout[1] * radius]
        ln = math.hypot(q1[0] - q0[0], q1[1] - q0[1])
        m = max(1, int(ln // step))
        for k in range(1, m):
            t = k / m
            pts.append([q0[0] + (q1[0] - q0[0]) * t, 0.0, q0[1] + (q1[1] - q0[1]) * t])
    return pts


def rotate_to(pts, first):
    """The loop starting at the point nearest `first`."""
    best = min(range(len(pts)), key=lambda i: (pts[i][0] - first[0]) ** 2 + (pts[i][2] - first[2]) ** 2)
    return pts[best:] + pts[:best]


def beacon(name, pos, color, label):
    """A tall coloured column over a track start, seen over the roofs, with a sign board."""
    return obj(name, pos, children=[
        obj(name + "Slup", [0, 14, 0], comps=[mesh("cylinder", [0.9, 28, 0.9], color=color, shadows=False)]),
        obj(name + "Kula", [0, 28.5, 0], comps=[mesh("sphere", [2.4, 2.4, 2.4], color=color, shadows=False)]),
        obj(name + "Swiatlo", [0, 6, 0], comps=[{"type": "Light", "lightType": "Point", "color": color, "intensity": 1.4, "range": 18,
                                                 "shadows": False}]),
    ] + ([obj(name + "Napis", [0, 0, 0], comps=[{"type": "PlaceSign", "text": label, "height": 7.5, "color": color}])] if label else []))


def gate_arch(name, pos, yaw, width, color):
    half = width / 2 + 0.8
    return obj(name, pos, [0, yaw, 0], children=[
        obj(name + "L", [-half, 2.6, 0], comps=[mesh("cylinder", [0.45, 5.2, 0.45], color=color)]),
        obj(name + "P", [half, 2.6, 0], comps=[mesh("cylinder", [0.45, 5.2, 0.45], color=color)]),
        obj(name + "Belka", [0, 5.0, 0], comps=[mesh("box", [2 * half + 0.6, 0.8, 0.3], texture="kerb")]),
    ])


def checkpoint(name, pos, yaw, width, target):
    """An invisible line across the road: riding through it clears `target` a second later."""
    return obj(name, [pos[0], 1.5, pos[2]], [0, yaw, 0], comps=[box([width, 3, 2], trigger=True),
                                                               {"type": "Checkpoint", "checkpoint": target,
                                                                "check": "CheckpointBanner"}])


def district(n, origin, out, price, colour, objects, wall_names):
    """Track n's walled district outside the grid: a loop road, a gate with its barrier on the
    city side, the start just inside the gate and the finish on the loop's way back."""
    ox, oz = origin
    ux, uz = out
    sx, sz = -uz, ux            # sideways, to the left looking out
    def at(u, v, y=0.0):
        return [ox + ux * u + sx * v, y, oz + uz * u + sz * v]
    yaw_out = math.degrees(math.atan2(ux, uz))
    u0, u1, v0, v1 = 34.0, 130.0, -58.0, 58.0
    corners = [at(u0, v1), at(u1, v1), at(u1, v0), at(u0, v0)]
    pts = loop(corners, radius=14)
    # Start of the lap where the gate road meets the loop, heading to the left (+v).
    pts = rotate_to(pts, at(u0, 0))
    if (pts[1][0] - pts[0][0]) * sx + (pts[1][2] - pts[0][2]) * sz < 0:
        pts = [pts[0]] + pts[1:][::-1]
    objects.append(obj("Trasa%d" % n, comps=[{"type": "Route", "points": [r2(p) for p in pts], "smoothRoute": True}]))
    objects.append(obj("Droga%d" % n, comps=[{"type": "RoadBuilder", "route": "Trasa%d" % n, "width": 10, "texture": "road",
                                              "kerbs": True, "collider": False}]))
    # The lane from the city through the gate to the loop.
    lane_mid = at((u0 + 2) / 2, 0, 0.025)
    objects.append(obj("Dojazd%d" % n, lane_mid, [0, yaw_out, 0], comps=[mesh("box", [10, 0.04, u0 + 2], texture="road")]))
    # Walls all round, with the gate's gap.
    wu0, wu1, wv = 8.0, u1 + 16, v1 + 16
    def wall(name, a, b, h=4.0):
        mid = [(a[0] + b[0]) / 2, h / 2, (a[2] + b[2]) / 2]
        ln = math.hypot(b[0] - a[0], b[2] - a[2])
        yaw = math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))
        objects.append(obj(name, mid, [0, yaw, 0], comps=[box([1.0, h, ln]), mesh("box", [1.0, h, ln], texture="concrete",
                                                                                 color=[0.78, 0.72, 0.66])]))
        wall_names.append(name)
    wall("Mur%dA" % n, at(wu0, -wv), at(wu0, -6))
    wall("Mur%dB" % n, at(wu0, 6), at(wu0, wv))
    wall("Mur%dC" % n, at(wu0, wv), at(wu1, wv))
    wall("Mur%dD" % n, at(wu1, wv), at(wu1, -wv))
    wall("Mur%dE" % n, at(wu1, -wv), at(wu0, -wv))
    # The barrier across the lane, filling the gap in the wall, a gate arch over it, and the
    # trigger that shows the gate panel. At yaw_out a box's width (its x) lies across the lane.
    objects.append(obj("Track%dBlokada" % n, at(wu0, 0, 0.75), [0, yaw_out, 0], comps=[box([12, 1.5, 0.8]),
                       mesh("box", [12, 1.5, 0.8], texture="kerb")]))
    objects.append(gate_arch("Brama%d" % n, at(wu0, 0), yaw_out, 12, colour))
    objects.append(obj("BramaTrigger%d" % n, at(wu0 - 3.5, 0, 1.5), [0, yaw_out, 0], comps=[box([12, 3, 5], trigger=True), {
        "type": "BlokadaBramy", "BlokadaCanvas": "GatePanel", "CoinstoUnlock": price, "UnlockButton": "UnlockButton",
        "TooFewCoins": "GateTooFewCoins", "BlokadaText": {"object": "GateCaption", "component": "Text"}, "NumerBlokady": n}]))
    # Start inside the gate; finish across the loop just before the lane on the way back.
    objects.append(obj("Track%dStart" % n, at(wu0 + 8, 0)))
    objects.append(checkpoint("Track%dStartLinia" % n, at(wu0 + 8, 0), yaw_out, 10, "Track%dStart" % n))
    objects.append(beacon("Track%dWieza" % n, at(wu0 + 8, 7), colour, "@gate.track n=%d" % n))
    objects.append(obj("Track%dFinish" % n, at(u0, -16)))
    objects.append(checkpoint("Track%dMeta" % n, at(u0, -16), yaw_out + 90, 12, "Track%dFinish" % n))
    objects.append(gate_arch("Meta%d" % n, at(u0, -16), yaw_out + 90, 10, [0.95, 0.95, 0.95]))
    # Inside the loop: a few trees and some crates on the verges; a kicker on the far straight.
    for k in range(8):
        u = u0 + 20 + (k % 4) * 18
        v = -30 + (k // 4) * 60
        p = at(u, v)
        objects.append(obj("Drzewo%d_%d" % (n, k), p, children=[
            obj("Drzewo%d_%dPien" % (n, k), [0, 1.5, 0], comps=[mesh("cylinder", [0.5, 3, 0.5], texture="wood", segments=8), box([0.5, 3, 0.5])]),
            obj("Drzewo%d_%dKorona" % (n, k), [0, 4.6, 0], comps=[mesh("sphere", [4.5, 4.0, 4.5], texture="leaves", segments=10)])]))
    ramp_at = at(u1, 0, 0.45)
    objects.append(obj("Skocznia%d" % n, ramp_at, [-9, yaw_out + 90 * (1 if n != 3 else 1), 0],
                       comps=[box([7, 0.4, 6]), mesh("box", [7, 0.4, 6], texture="wood", color=[0.95, 0.75, 0.45])]))
    objects.append(obj("Pospieszacz%d" % n, at(u1 - 2, 30, 1.5), [0, yaw_out + 90, 0], tag="Pospieszacz",
                       comps=[box([12, 3, 30], trigger=True)]))
    for k, (u, v) in enumerate([(u0 + 40, v1 + 5.8), (u1 - 30, v0 - 5.8)]):
        objects.append(obj("Przeszkoda%d_%d" % (n, k), at(u, v, 0.55), [0, 15 * k, 0], tag="Przeszkody",
                           comps=obstacle([1.1, 1.1, 1.1]) + [mesh("box", [1.1, 1.1, 1.1], texture="wood", color=[0.85, 0.6, 0.35])]))
    return pts


# Street props come from data/models/city.glb (tools/art/make_models.py); every kind is one
# shared mesh, so all copies of a kind are one instanced draw per material. Material order:
# paint, glass, dark, metal, wood, stripes; only the paint is tinted per copy.
CITY = "city.glb#"
TREES = "props.glb#"
CAR_PAINT = [[0.75, 0.12, 0.1], [0.12, 0.3, 0.7], [0.92, 0.92, 0.9], [0.15, 0.15, 0.17], [0.85, 0.65, 0.15], [0.25, 0.5, 0.3],
             [0.55, 0.58, 0.62]]


def prop(name, model, pos, yaw, paint=None, collider=None, scale=None, tints=None, shadows=True):
    """A street prop; `collider` is the solid box [size, centre] around it, if any. Small ones
    cast no shadow: a shadow pass draw each for a few pixels of shade."""
    m = {"type": "MeshRenderer", "model": model}
    if paint or tints:
        cols = tints or [paint + [1]]
        m["colors"] = [round(c, 3) for col in cols for c in col]
    if not shadows:
        m["castShadows"] = False
    comps = [m]
    if collider:
        comps.append(scenegen.box_collider(collider[0], center=collider[1], nd=3))
    return obj(name, pos, [0, round(yaw, 1), 0], comps=comps, scale=scale)


def seg_dist(p, a, b):
    ax, az, bx, bz = a[0], a[2], b[0], b[2]
    dx, dz = bx - ax, bz - az
    l2 = dx * dx + dz * dz
    t = 0.0 if l2 < 1e-9 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[2] - az) * dz) / l2))
    return math.hypot(p[0] - ax - dx * t, p[2] - az - dz * t)


class Clearance:
    """What the street props keep away from: the tracks' and the approach's lines, and the spots
    where riders start, shop, collect or meet a gate."""

    def __init__(self):
        self.lines = []   # (points, closed)
        self.spots = []   # (x, z, radius)

    def line(self, pts, closed):
        self.lines.append((pts, closed))

    def spot(self, p, radius):
        self.spots.append((p[0], p[2], radius))

    def clear(self, p, reach, from_lines):
        for x, z, r in self.spots:
            if math.hypot(p[0] - x, p[2] - z) < r + reach:
                return False
        for pts, closed in self.lines:
            n = len(pts)
            for i in range(n if closed else n - 1):
                if seg_dist(p, pts[i], pts[(i + 1) % n]) < from_lines + reach:
                    return False
        return True


def street_props(objects, keep, rnd):
    """Parked cars along the kerbs, trees, benches, bins, shelters and signs on the pavements of
    every street of the grid, none on a track's line or near a start, shop, can or gate."""
    half, pave = 6.0, 2.5
    lamp_at = half + 18.0            # CityBuilder's one lamp per street side, see lightSpacing
    kerb_car = half - 1.1            # a parked car's middle, from the street's centre line
    tree_off = half + 0.6            # trees at the kerb, furniture nearer the houses
    furn_off = half + pave - 0.7
    count = {}

    def add(kind, *args, **kw):
        count[kind] = count.get(kind, 0) + 1
        objects.append(prop("%s%d" % (kind, count[kind]), *args, **kw))

    # Every street side between two crossings: (start, along, side) with `side` pointing from
    # the centre line to that side's pavement.
    sides = []
    for i in range(BLOCKS + 1):
        for j in range(BLOCKS):
            for sd in (-1, 1):
                sides.append(((i * PITCH, 0, j * PITCH), (0, 1), (sd, 0)))
    for j in range(BLOCKS + 1):
        for i in range(BLOCKS):
            for sd in (-1, 1):
                sides.append(((i * PITCH, 0, j * PITCH), (1, 0), (0, sd)))

    def at(o, f, r, t, off, y=0.0):
        return [o[0] + f[0] * t + r[0] * off, y, o[2] + f[1] * t + r[1] * off]

    def yaw_of(v):
        return math.degrees(math.atan2(v[0], v[1]))

    for n, (o, f, r) in enumerate(sides):
        along = yaw_of(f)
        facing_street = yaw_of((-r[0], -r[1]))
        # Cars nose to tail in the parking strip, a gap here and there.
        t = half + 4.5
        busy = 0.4 if n % 3 else 0.1
        while t + 2.2 < PITCH - half - 4.0:
            p = at(o, f, r, t + 2.1, kerb_car, 0.0)
            if rnd.random() < busy and keep.clear(p, 2.3, 5.8):
                flip = 180 if rnd.random() < 0.5 else 0
                add("Auto", CITY + "car", p, along + flip + rnd.uniform(-2, 2), paint=rnd.choice(CAR_PAINT),
                    collider=[[1.8, 1.4, 4.1], [0, 0.72, 0]])
                t += 4.2 + rnd.uniform(0.6, 1.6)
            else:
                t += 3.0
        # Trees at the kerb, clear of the lamp.
        for t in (half + 7.0, PITCH - half - 7.0):
            p = at(o, f, r, t, tree_off)
            if abs(t - lamp_at) > 4 and keep.clear(p, 1.0, 3.5):
                s = rnd.uniform(0.7, 0.9)
                add("DrzewoUlica", TREES + "tree_round", [p[0], -0.1, p[2]], rnd.uniform(0, 360), scale=[s, s, s],
                    tints=[[0.7, 0.6, 0.52, 1], [0.45 + rnd.uniform(0, 0.1), 0.72 + rnd.uniform(0, 0.1), 0.35, 1]],
                    collider=[[0.45 / s, 3.0 / s, 0.45 / s], [0, 1.5 / s, 0]])
        # One piece of furniture a side in the middle stretch: a bus shelter, a bench and a bin,
        # or a kiosk; each turned to the street.
        kind = n % 4
        mid = PITCH / 2 + (4.0 if n % 2 else -4.0)
        if abs(mid - lamp_at) < 3:
            mid += 6.0
        if kind == 0:
            p = at(o, f, r, mid, half + pave - 0.8, 0.06)
            if keep.clear(p, 2.0, 5.5):
                add("Wiata", CITY + "bus_shelter", p, facing_street, paint=[0.2, 0.42, 0.3],
                    collider=[[3.8, 2.5, 0.3], [0, 1.25, -0.65]])
                q = at(o, f, r, mid + 3.2, half + 0.4)
                if keep.clear(q, 0.5, 5.0):
                    add("Znak", CITY + "street_sign", q, facing_street, paint=[0.15, 0.35, 0.8], collider=[[0.15, 2.6, 0.15], [0, 1.3, 0]], shadows=False)
        elif kind in (1, 3):
            p = at(o, f, r, mid, furn_off + 0.2, 0.06)
            if keep.clear(p, 1.0, 5.5):
                add("Lawka", CITY + "bench", p, facing_street, collider=[[1.8, 0.9, 0.6], [0, 0.45, -0.1]])
            q = at(o, f, r, mid + 1.8, furn_off + 0.3, 0.06)
            if keep.clear(q, 0.4, 5.5):
                add("Kosz", CITY + "bin", q, 0, paint=[0.2, 0.45, 0.25], collider=[[0.5, 1.0, 0.5], [0, 0.5, 0]], shadows=False)
        else:
            p = at(o, f, r, mid, half + pave + 1.2, 0.06)
            if keep.clear(p, 1.8, 6.0):
                add("Budka", CITY + "kiosk", p, facing_street, paint=rnd.choice([[0.9, 0.8, 0.3], [0.85, 0.35, 0.25], [0.35, 0.6, 0.85]]),
                    collider=[[2.4, 2.6, 2.4], [0, 1.3, 0]])
    # Bollards on every other crossing's corners, a sign on the others'.
    for i in range(BLOCKS + 1):
        for j in range(BLOCKS + 1):
            for sx in (-1, 1):
                for sz in (-1, 1):
                    cx, cz = i * PITCH + sx * (half + 0.35), j * PITCH + sz * (half + 0.35)
                    if (i + j) % 2:
                        for (dx, dz) in ((sx * 1.4, 0), (0, sz * 1.4)):
                            p = [cx + dx, 0.06, cz + dz]
                            if keep.clear(p, 0.2, 5.0):
                                add("Slupek", CITY + "bollard", p, 0, collider=[[0.22, 0.9, 0.22], [0, 0.45, 0]], shadows=False)
                    else:
                        p = [cx + sx * 0.5, 0.06, cz + sz * 0.5]
                        if keep.clear(p, 0.3, 5.0):
                            add("ZnakRog", CITY + "street_sign", p, yaw_of((-sx, -sz)), paint=[0.9, 0.9, 0.92],
                                collider=[[0.15, 2.6, 0.15], [0, 1.3, 0]], shadows=False)
    return count


def gradient(keys):
    return [[round(k[0], 3)] + [round(c, 3) for c in k[1:]] for k in keys]


GAMB = [[0.0, 0.16, 0.18, 0.3], [0.22, 0.25, 0.25, 0.35], [0.3, 0.5, 0.48, 0.45], [0.5, 0.62, 0.64, 0.68],
        [0.72, 0.55, 0.45, 0.4], [0.8, 0.25, 0.24, 0.34], [1.0, 0.16, 0.18, 0.3]]
GSUN = [[0.0, 0.04, 0.05, 0.1], [0.23, 0.2, 0.15, 0.1], [0.28, 1.0, 0.7, 0.45], [0.5, 1.0, 0.97, 0.9],
        [0.72, 1.0, 0.65, 0.35], [0.78, 0.3, 0.18, 0.15], [1.0, 0.04, 0.05, 0.1]]
GFOG = [[0.0, 0.08, 0.1, 0.18], [0.25, 0.75, 0.6, 0.5], [0.5, 0.72, 0.8, 0.9], [0.75, 0.85, 0.55, 0.4],
        [0.85, 0.18, 0.18, 0.28], [1.0, 0.08, 0.1, 0.18]]


def vehicle(prefab, name, rider, pos, yaw):
    return {
        "prefab": prefab, "name": name, "position": r2(pos), "rotation": [0, yaw, 0],
        "overrides": {".": {
            "CarController": {"kaaamera": "KameraPoscigowa", "PredkoscText": {"object": "SpeedText", "component": "Text"}},
            "CarUserControl": {"kaaaamera": "KameraPoscigowa"},
            "CarSelfRighting": {"odnośnik": "PunktResetu", "amage": "amage", "ResetButton": "ResetButton",
                                "kaaacmera": "KameraPoscigowa", "arrow": "Strzalka" + name, "Miasto": True,
                                "gameOver": "GameOverPanel", "youWin": "WinPanel"}},
            name + "/PlayerBody": {"Uderzenie": {"gogo": "gogo"}}},
        "addComponents": [
            {"type": "WaypointProgressTracker", "circuit": "Trasa1", "dzielnikprogres": 1000, "TimerowyText": "DistanceText",
             "Miasto": True, "target": "CelTrasy"}]}


def start_pose(name, rig_name, pos, yaw, side=0.0, back=20.0, up=9.5):
    """A start point and its fly-in pose: behind, above and `side` metres to the right, looking
    at the rider. The glide must not cross a start or finish line: the rig's feeler would clear it."""
    f = [math.sin(math.radians(yaw)), math.cos(math.radians(yaw))]
    rt = [f[1], -f[0]]
    rig = [pos[0] - f[0] * back + rt[0] * side, up, pos[2] - f[1] * back + rt[1] * side]
    look = [pos[0] - rig[0], 1 - rig[1], pos[2] - rig[2]]
    pitch = math.degrees(math.atan2(-look[1], math.hypot(look[0], look[2])))
    ryaw = math.degrees(math.atan2(look[0], look[2]))
    return [obj(name, pos, [0, yaw, 0]), obj(rig_name, rig, [pitch, ryaw, 0])]


def main():
    objects = []
    objects.append(obj("Slonce", rot=[50, 170, 0], comps=[{"type": "Light", "lightType": "Directional", "intensity": 1.1,
                                                           "color": [1, 0.97, 0.9], "shadows": True}]))
    objects.append(obj("Niebo", comps=[{"type": "Sky", "zenithColor": [0.3, 0.5, 0.85], "horizonColor": [0.75, 0.85, 0.95],
                                        "groundColor": [0.35, 0.38, 0.32], "sunSize": 0.04, "exposure": 1.8,
                                        "cloudCover": 0.8}]))
    objects.append(obj("Otoczenie", comps=[{"type": "RenderSettings", "ambientColor": [0.55, 0.58, 0.62], "fog": True,
                                            "fogColor": [0.72, 0.8, 0.9], "fogStart": 150, "fogEnd": 600,
                                            "sun": "Slonce", "sky": "Niebo", "shadowDistance": 90}]))
    objects.append(obj("PresetOswietlenia", comps=[{"type": "LightingPreset", "AmbientColor": gradient(GAMB),
                                                    "DirectionalColor": gradient(GSUN), "FogColor": gradient(GFOG)}]))
    objects.append(obj("Oswietlenie", comps=[{"type": "LightingManager", "DirectionalLight": {"object": "Slonce", "component": "Light"},
                                              "Preset": {"object": "PresetOswietlenia", "component": "LightingPreset"},
                                              "TimeOfDay": 15}]))
    objects.append(obj("Muzyka", comps=[{"type": "AudioSource", "clip": "music", "loop": True, "volume": 0.45, "playOnAwake": True,
                                         "spatialBlend": 0.0}, {"type": "MuzykaKontroler"}]))
    # Grass under the whole map, the grid on top of it.
    # Drawn by a flat terrain (tiled grass, dirt in patches) and a ring of hills round it out to the
    # haze, so no edge of the world is in view; the box only collides. The colours stay dark
    # enough that the afternoon sun does not wash the grain out of the grass.
    ground = {"type": "TerrainBuilder", "height": 0, "seed": 5, "noiseScale": 0.01, "texture": "ground", "metresPerTile": 10,
              "collider": False, "layers": True, "grassColor": [0.36, 0.54, 0.22], "dirtColor": [0.5, 0.4, 0.29], "rockColor": [0.5, 0.48, 0.46]}
    objects.append(obj("Ziemia", [104, -0.5, 104], comps=[box([900, 1, 900])], children=[
        obj("ZiemiaWidok", [0, 0.48, 0], comps=[dict(ground, size=900, resolution=64)]),
        obj("Horyzont", [0, 0.4, 0], comps=[dict(ground, size=2340, resolution=52, hole=810, rise=60)])]))
    objects.append(obj("StrefaRestartuDno", [104, -40, 104], comps=[box([2000, 20, 2000], trigger=True), {"type": "RestartCollider"}]))
    objects.append(obj("Miasto", comps=[
        {"type": "CityBuilder", "blocksX": BLOCKS, "blocksZ": BLOCKS, "blockSize": 40, "streetWidth": 12, "pavementWidth": 2.5,
         "pavementHeight": 0.06, "seed": 5, "parks": [2, 0, 0, 2], "square": [1, 2], "alleys": [3, 1, 0, 2, 3, 1],
         "minHeight": 8, "maxHeight": 32, "lightSpacing": 36,
         "buildingColours": [0.85, 0.75, 0.6, 0.75, 0.45, 0.35, 0.9, 0.88, 0.82, 0.6, 0.65, 0.72, 0.8, 0.6, 0.45,
                             0.55, 0.6, 0.5, 0.95, 0.8, 0.55]},
        {"type": "StreetLamps", "oswietlenie": "Oswietlenie"}]))

    # Track 1: around the two south-western blocks, next to the main start.
    t1 = loop([[0, 0, 0], [104, 0, 0], [104, 0, 52], [0, 0, 52]], radius=10)
    t1 = rotate_to(t1, [30, 0, 0])
    objects.append(obj("Trasa1", comps=[{"type": "Route", "points": [r2(p) for p in t1], "smoothRoute": True}]))
    objects.append(obj("Track1Start", [30, 0, 0]))
    objects.append(checkpoint("Track1StartLinia", [30, 0, 0], 90, 12, "Track1Start"))
    objects.append(beacon("Track1Wieza", [30, 0, -7.5], [1.0, 0.8, 0.1], "@gate.track n=1"))
    objects.append(gate_arch("Start1", [30, 0, 0], 90, 12, [1.0, 0.8, 0.1]))
    # The finish lies behind the main start: reached only by riding the lap.
    objects.append(obj("Track1Finish", [10, 0, 0]))
    objects.append(checkpoint("Track1Meta", [10, 0, 0], 90, 12, "Track1Finish"))
    objects.append(gate_arch("Meta1", [10, 0, 0], 90, 12, [0.95, 0.95, 0.95]))
    # What the autopilot rides from the main start until the tracker takes over at the start line.
    objects.append(obj("AutopilotApproach1", comps=[{"type": "Route", "points": [[20, 0, 0], [45, 0, 0], [70, 0, 0], [90, 0, 0]],
                                                     "smoothRoute": False}]))

    walls = []
    t2 = district(2, (EDGE, 130.0), (1, 0), 100, [0.2, 0.7, 1.0], objects, walls)
    t3 = district(3, (130.0, EDGE), (0, 1), 200, [0.3, 0.9, 0.35], objects, walls)
    t4 = district(4, (-8.5, 78.0), (-1, 0), 300, [0.9, 0.3, 0.8], objects, walls)

    # Start points, fly-in poses, reset point, cameras.
    objects += start_pose("GlownyStarter", "PozycjaNajazdowkiStart", [20, 0.3, 0], 90, side=20, back=6, up=11)
    objects += start_pose("SklepRowerStarter", "PozycjaNajazdowkiRower", [153, 0.3, 66], 0)
    objects += start_pose("SklepGokardStarter", "PozycjaNajazdowkiGokart", [49, 0.3, 166], 0)
    objects.append(obj("PunktResetu", [20, 0.4, 0], [0, 90, 0], comps=[{"type": "ResetPointFollower", "behind": 20}]))
    objects.append(obj("KameraPoscigowa", [16.4, 2.5, 0], [21, 90, 0],
                       comps=[{"type": "Camera", "fieldOfView": 62, "farClip": 900}, {"type": "CameraMoja"}, {"type": "AudioListener"}]))
    objects.append(obj("Najazdowka", [0, 9.5, -14], comps=[
        {"type": "RigidBody", "isKinematic": True, "useGravity": False, "mass": 1},
        {"type": "SphereCollider", "radius": 1.0, "isTrigger": True},
        {"type": "Najazdowka", "smooth": 1.5, "gracz": "CelNajazdu", "kaamera": "KameraPoscigowa", "kaamera2": "KameraNajazdu",
         "trigerKamery": "TrigerKamery1", "trigerKamery2": "TrigerKamery2", "trigerKamery3": "TrigerKamery3", "intro": "Intro"}],
        children=[obj("KameraNajazdu", [0, 0, 0], [0, 0, 0],
                      comps=[{"type": "Camera", "fieldOfView": 62, "farClip": 900}, {"type": "AudioListener"}])]))
    # The rig glides to a point over the rider and hands over when it reaches the box around it.
    # The point follows whichever vehicle was chosen: the goat is never moved to a shop start.
    objects.append(obj("CelNajazdu", [20, 2.9, -4.2], comps=[{"type": "FollowPlayer", "offset": [0, 2.6, -4.2]}]))
    objects.append(obj("TrigerKamery1"))
    objects.append(obj("TrigerKamery2"))
    objects.append(obj("TrigerKamery3"))
    # One box on each vehicle: whichever is chosen ends the fly-in (an inactive one cannot).
    for nm in ("Rower", "Gokart", "KozaPojazd"):
        objects.append(obj("CelDotyk" + nm, [0, 2.6, -4.2], parent=nm, comps=[box([3, 3, 3], trigger=True),
                                                                             {"type": "TrigerKamery", "trigerKamery": "TrigerKamery1"}]))
    objects.append(obj("Starter", comps=[{"type": "Starter", "starterek": "starterek", "starterek1": "starterek1",
                                          "gameOver": "GameOverPanel", "youWin": "WinPanel", "kamerka": "KameraPoscigowa",
                                          "gogo": "gogo", "Pojazd1": "Rower", "Pojazd2": "Gokart", "Pojazd3": "KozaPojazd",
                                          "Najazdowka": "Najazdowka", "PozycjaNajazdowkiStart": "PozycjaNajazdowkiStart",
                                          "PozycjaNajazdowkiGokart": "PozycjaNajazdowkiGokart", "PozycjaNajazdowkiRower": "PozycjaNajazdowkiRower",
                                          "GlownyStarter": "GlownyStarter", "SklepGokardStarter": "SklepGokardStarter",
                                          "SklepRowerStarter": "SklepRowerStarter"}]))
    for prefab, name, rider in (("bicycle", "Rower", "Rowerzysta"), ("gokart", "Gokart", "Kierowca"), ("goat", "KozaPojazd", "Jezdziec")):
        objects.append(vehicle(prefab, name, rider, [20, 0.3, 0], 90))
        # A feeler a little larger than the body: cans and lines are reached by it. The knock on
        # obstacles and the hurry prompt belong to the body's own Uderzenie.
        objects.append(obj(name + "Zderzenia", [0, 0, 0], parent=name, comps=[
            box([1.0, 1.3, 2.0], trigger=True) | {"center": [0, 0.9, 0]}]))
        # The guidance arrow over the rider, turning to the tracker's look-ahead target.
        objects.append(obj("Strzalka" + name, [0, 1.8, 2.6], parent=name, tag="Arrow", children=[
            obj("Grot" + name, [0, 0, 0.55], [90, 0, 0], comps=[mesh("cone", [0.45, 0.7, 0.45], color=[1, 0.85, 0.1], shadows=False)]),
            obj("Trzon" + name, [0, 0, -0.1], [90, 0, 0], comps=[mesh("cylinder", [0.2, 0.7, 0.2], color=[1, 0.85, 0.1], shadows=False)])],
            comps=[{"type": "Strzalka", "target": "CelTrasy"}]))
        objects.append(obj("Teksturator" + name, comps=[{"type": "Teksturator", "Postac": name + "/" + rider,
                                                         "textures": ["helmet%d" % i for i in range(6)],
                                                         "Bodytextures": ["body%d" % i for i in range(4)]}]))

    objects.append(obj("CelTrasy", [30, 0, 0]))

    # Shops: a bicycle shop, a go-kart shop and a drink kiosk, each a stall with its trigger in front.
    def stall(name, pos, yaw, colour, sign):
        return obj(name, pos, [0, yaw, 0], children=[
            obj(name + "Budka", [0, 1.6, 2.2], comps=[mesh("box", [5, 3.2, 3], color=colour), box([5, 3.2, 3])]),
            obj(name + "Daszek", [0, 3.4, 1.6], comps=[mesh("box", [5.6, 0.25, 4.2], texture="kerb")]),
            obj(name + "Znak", [0, 0, 0], comps=[{"type": "PlaceSign", "text": sign, "height": 4.5, "color": colour}])])
    objects.append(stall("SklepRower", [163.3, 0.06, 78], 90, [0.2, 0.6, 1.0], "@city.sign_bicycles"))
    objects.append(obj("SklepRowerTrigger", [163.3, 1.5, 78], comps=[box([2.4, 3, 3.5], trigger=True), {
        "type": "Sklep", "ShopCanvas": "ShopPanel", "ShopText": {"object": "ShopText", "component": "Text"}, "RodzajSklepu": 1}]))
    objects.append(stall("SklepGokart", [59.3, 0.06, 182], 90, [0.95, 0.4, 0.2], "@city.sign_gokarts"))
    objects.append(obj("SklepGokartTrigger", [59.3, 1.5, 182], comps=[box([2.4, 3, 3.5], trigger=True), {
        "type": "Sklep", "ShopCanvas": "ShopPanel", "ShopText": {"object": "ShopText", "component": "Text"}, "RodzajSklepu": 2}]))
    objects.append(stall("Kiosk", [78, 0.06, 111.3], 0, [0.3, 0.85, 0.4], "@shop.energy_drink"))
    objects.append(obj("KioskTrigger", [78, 1.5, 111.3], comps=[box([3.5, 3, 2.4], trigger=True), {
        "type": "Sklep", "ShopCanvas": "DrinkShopPanel", "ShopText": {"object": "DrinkShopText", "component": "Text"}, "RodzajSklepu": 3}]))
    objects.append(obj("DrinkShopCan", [78, 1.0, 113.6], comps=[
        {"type": "AudioSource", "clip": "can_pickup", "playOnAwake": False},
        {"type": "EnergyCanPicker", "Sklep": True, "Puszka": "DrinkShopCanModel"}],
        children=[obj("DrinkShopCanModel", [0, 0, 0], comps=[mesh("cylinder", [0.45, 0.8, 0.45], color=[0.1, 0.55, 1.0])])]))

    # Cans on the streets, obstacles, hurry zones.
    cans = [[60, 0.9, 3.0], [104 - 2.5, 0.9, 26], [40, 0.9, 52 + 2.5], [156, 0.9, 30], [120, 0.9, 104 - 3], [3, 0.9, 140]]
    for i, p in enumerate(cans):
        objects.append(obj("Puszka%d" % (i + 1), p, comps=[
            {"type": "SphereCollider", "radius": 1.4, "isTrigger": True},
            {"type": "AudioSource", "clip": "can_pickup", "playOnAwake": False, "spatialBlend": 0.0},
            {"type": "EnergyCanPicker", "Puszka": "Puszka%dModel" % (i + 1)}],
            children=[obj("Puszka%dModel" % (i + 1), [0, 0, 0], comps=[mesh("cylinder", [0.45, 0.8, 0.45], color=[0.1, 0.55, 1.0])])]))
    crates = [[78, 0.55, -5.3], [104 + 5.3, 0.55, 36], [25, 0.55, 52 + 5.3], [130, 0.55, 156 + 4.3], [156 - 4.3, 0.55, 120]]
    for i, p in enumerate(crates):
        objects.append(obj("Przeszkoda%d" % (i + 1), p, [0, 20 * i, 0], tag="Przeszkody",
                           comps=obstacle([1.1, 1.1, 1.1]) + [mesh("box", [1.1, 1.1, 1.1], texture="wood", color=[0.85, 0.6, 0.35])]))
    objects.append(obj("Pospieszacz1", [104, 1.5, 30], tag="Pospieszacz", comps=[box([12, 3, 30], trigger=True)]))
    objects.append(obj("Pospieszacz2", [60, 1.5, 52], [0, 90, 0], tag="Pospieszacz", comps=[box([12, 3, 30], trigger=True)]))

    # Parked cars, street trees and furniture, clear of every track, start, shop, can and gate.
    keep = Clearance()
    for pts in (t1, t2, t3, t4):
        keep.line(pts, True)
    keep.line([[20, 0, 0], [45, 0, 0], [70, 0, 0], [90, 0, 0]], False)
    for p in ([20, 0, 0], [153, 0, 66], [49, 0, 166]):
        keep.spot(p, 10)
    for p in ([163.3, 0, 78], [59.3, 0, 182], [78, 0, 111.3]):
        keep.spot(p, 6)
    for p in cans:
        keep.spot(p, 3)
    for p in crates:
        keep.spot(p, 2.5)
    for x in (30, 10):  # the start and finish arches' posts
        for z in (-6.8, 6.8):
            keep.spot([x, 0, z], 2)
    keep.spot([30, 0, -7.5], 2)
    for mouth, street in (((EDGE, 0, 130), (208, 0, 130)), ((130, 0, EDGE), (130, 0, 208)), ((-8.5, 0, 78), (0, 0, 78))):
        keep.spot(mouth, 12)
        keep.spot(street, 12)
    street_props(objects, keep, random.Random(5))

    # The clock in city mode: held until a track starts, then that track's budget.
    objects.append(obj("CP1"))
    objects.append(obj("CP2"))
    objects.append(obj("CP3"))
    objects.append(obj("BonusCzasu", active=False))
    tracks = {1: (t1, 1, 30, 50), 2: (t2, 2, 30, 100), 3: (t3, 2, 30, 150), 4: (t4, 2, 30, 100)}
    timer = {"type": "Timer", "Miasto": True, "BlokadaOdejmowaniaMiasto": True, "TimerText": "TimerText",
             "CzekpointText": "CzekpointText", "Cointext": "Cointext", "AwardText": "AwardText", "WinAwardText": "WinAward",
             "Minutes": 3, "Seconds": 0, "easyMinutes": 0, "easySeconds": 0, "normalMinutes": 0, "normalSeconds": 0,
             "gameOver": "GameOverPanel", "pausePanel": "PausePanel", "youWin": "WinPanel", "check": "CheckpointBanner",
             "checkpoint1": "CP1", "checkpoint2": "CP2", "checkpoint3": "CP3", "bonus": "BonusCzasu", "endoftime": "EndOfTime",
             "yourstats": "YourStatsPanel", "MonetyAnim": "MonetyAnim", "monety": "coin", "gameover": "gameover", "fanfara": "win",
             "CanvasBlokada": "GatePanel", "GetCoinButton": "GetCoinButton", "CoinRewarded": 50}
    for n, (pts, mins, secs, award) in tracks.items():
        timer.update({"Track%dMinutes" % n: mins, "Track%dSeconds" % n: secs,
                      "Track%dcircuit" % n: {"object": "Trasa%d" % n, "component": "Route"}, "Track%ddzielnik" % n: 1000,
                      "Track%dStart" % n: "Track%dStart" % n, "Track%dFinish" % n: "Track%dFinish" % n, "WygranaTrack%d" % n: award})
        if n > 1:
            timer["Track%dBlokada" % n] = "Track%dBlokada" % n
    objects.append(obj("LevelClock", comps=[{"type": "AudioSource", "playOnAwake": False, "spatialBlend": 0.0},
                                            {"type": "DzwiekPrzyciskow", "klik": "click"}, timer]))
    objects.append(obj("ControlPanel", comps=[{"type": "OblusgaGazu", "StrzalkaLewa": "StrzalkaLewa", "StrzalkaPrawa": "StrzalkaPrawa",
                                               "Hamulec1": "Hamulec1", "Hamulec2": "Hamulec2", "BoostButton": "BoostButton"}]))
    objects.append({"prefab": "level_hud", "name": "Hud",
                    "overrides": {"LevelHud/CheckpointsPanel": {"active": False},
                                  # The gauge is not shown, but it still adds a ridden track to the lifetime distance.
                                  "LevelHud/Gauge": {"Image": {"enabled": False}, "ProgressRadialBehaviour": {"nextlap": "WinPanel"}},
                                  "LevelHud/Gauge/GaugePercent": {"active": False}, "LevelHud/GaugeRing": {"active": False}}})
    objects.append(obj("NextLap", active=False))
    # The gate panel names the track; the prices are not on it, so say them.
    objects.append(obj("GateCeny", parent="GatePanel", comps=[
        {"type": "UiRect", "anchor": "Center", "position": [0, 0], "size": [480, 50]},
        {"type": "Text", "text": "@city.gate_prices", "fontSize": 21, "bold": True,
         "color": [1, 0.82, 0.15, 1], "outlineWidth": 2}]))
    objects.append(obj("Intro", active=False, parent="Hud", comps=[
        {"type": "UiRect", "anchor": "Bottom", "pivot": [0.5, 1], "position": [0, -40], "size": [400, 110]},
        {"type": "Text", "text": "@level.intro n=5 name=@level.5.name", "fontSize": 44, "bold": True, "color": [1, 1, 1, 1], "outlineWidth": 4}]))
    objects.append(obj("Wskazowka", parent="Hud", comps=[
        {"type": "UiRect", "anchor": "Top", "position": [0, 112], "size": [900, 64], "pivot": [0.5, 0]},
        {"type": "Text", "text": "@city.hint", "fontSize": 26, "bold": True,
         "color": [1, 1, 1, 1], "outlineWidth": 3},
        {"type": "HideOnTrackStart", "toru": ["Track1Start", "Track2Start", "Track3Start", "Track4Start"],
         "panele": ["PausePanel", "WinPanel", "GameOverPanel"]}]))

    scene = {"name": SCENE, "comment": "Generated by tools/city/make_city.py; edit the script, not this file.", "objects": objects}
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "scenes")
    with open(os.path.join(out, "level5.json"), "w") as f:
        json.dump(scene, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
