#!/usr/bin/env python3
"""Writes data/scenes/level1.json ... level4.json.

Each level is a closed route through smooth points, a road and a terrain built along it, the
three vehicles, the fly-in and the chase camera, the clock with its HUD, the distance checks,
cans, ramps, obstacles, hurry zones, restart zones, fires and the day's lighting. The numbers
that make a level (route shape, budget, rewards) sit in LEVELS below; docs/levels.md explains
them. Run from anywhere: python3 tools/levels/make_levels.py [OUTPUT_FOLDER]
(the folder defaults to the repository's data/scenes).
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from scenegen import box_collider, mesh, obj, obstacle_colliders, rounded  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))


# ---------------------------------------------------------------- route sampling (as Route does)

def catmull(p0, p1, p2, p3, t):
    t2, t3 = t * t, t * t * t
    return tuple(0.5 * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (3 * b - a - 3 * c + d) * t3)
                 for a, b, c, d in zip(p0, p1, p2, p3))


class Route:
    def __init__(self, pts):
        self.p = pts
        n = len(pts)
        self.cum = [0.0]
        for i in range(n):
            self.cum.append(self.cum[-1] + dist(pts[i], pts[(i + 1) % n]))

    @property
    def length(self):
        return self.cum[-1]

    def pos(self, d):
        n, L = len(self.p), self.length
        d = d % L
        k = 0
        lo, hi = 0, n
        while lo < hi:  # last k with cum[k] <= d
            mid = (lo + hi) // 2
            if self.cum[mid] <= d:
                lo = mid + 1
            else:
                hi = mid
        k = max(0, min(n - 1, lo - 1))
        seg = self.cum[k + 1] - self.cum[k]
        t = (d - self.cum[k]) / seg if seg > 0 else 0
        return catmull(self.p[(k - 1) % n], self.p[k], self.p[(k + 1) % n], self.p[(k + 2) % n], t)

    def dir(self, d):
        a, b = self.pos(d), self.pos(d + 0.5)
        v = [b[i] - a[i] for i in range(3)]
        l = math.sqrt(sum(x * x for x in v)) or 1
        return [x / l for x in v]

    def yaw(self, d):
        v = self.dir(d)
        return math.degrees(math.atan2(v[0], v[2]))

    def right(self, d):
        v = self.dir(d)
        h = math.hypot(v[0], v[2]) or 1
        return (v[2] / h, 0.0, -v[0] / h)

    def curvature(self, d, span=8):
        a, b = self.yaw(d - span), self.yaw(d + span)
        turn = (b - a + 540) % 360 - 180
        return abs(turn) / (2 * span)  # degrees per metre

    def slope(self, d, span=3):
        a, b = self.pos(d - span), self.pos(d + span)
        return (b[1] - a[1]) / (2 * span)


def dist(a, b):
    return math.sqrt(sum((x - y) ** 2 for x, y in zip(a, b)))


def r2(v):
    return rounded(v, 2)


def make_loop(cfg):
    """Points of a closed loop: a wobbly ellipse scaled to the wanted length, with heights."""
    rnd = random.Random(cfg["seed"])
    wob = cfg["wobble"]
    n = cfg["points"]
    raw = []
    for i in range(n):
        th = 2 * math.pi * i / n
        r = 1.0 + sum(a * math.cos(k * th + ph) for k, a, ph in wob)
        raw.append((r * math.cos(th) * cfg["aspect"], r * math.sin(th)))
    per = sum(math.hypot(raw[i][0] - raw[(i + 1) % n][0], raw[i][1] - raw[(i + 1) % n][1]) for i in range(n))
    s = cfg["length"] / per
    pts = [(x * s, 0.0, z * s) for x, z in raw]
    # Start on the point given, so the lap begins where the level wants it.
    k = cfg.get("startIndex", 0)
    pts = pts[k:] + pts[:k]
    if cfg.get("reverse"):
        pts = [pts[0]] + pts[1:][::-1]
    route = Route(pts)
    L = route.length
    hy = cfg["heights"]
    out = []
    for p in pts:
        # Height by the fraction of the lap, so the profile is the same whatever the shape.
        d = route.cum[pts.index(p)]
        f = d / L
        y = sum(a * math.sin(2 * math.pi * (k * f) + ph) for k, a, ph in hy)
        out.append([p[0], y, p[2]])
    # Level ground around the ramps: blend the heights towards the ramp's height.
    for c, w in cfg.get("level", []):
        yc = None
        for i, p in enumerate(out):
            d = route.cum[i]
            dd = min(abs(d - c), L - abs(d - c))
            if dd < w * 2:
                if yc is None:
                    yc = sum(a * math.sin(2 * math.pi * (k * c / L) + ph) for k, a, ph in hy)
                t = 1.0 if dd < w else 1.0 - (dd - w) / w
                p[1] = p[1] + (yc - p[1]) * t
    return out  # heights stay around 0


# ---------------------------------------------------------------- scene pieces

def mesh_tint(color):
    """The terrain's own renderer, only to tint it: the builder hands it the mesh."""
    return {"type": "MeshRenderer", "color": color}


def along(route, d, side=0.0, up=0.0):
    p = route.pos(d)
    r = route.right(d)
    return [p[0] + r[0] * side, p[1] + up, p[2] + r[2] * side]


def arch(name, route, d, width, color, label_color=None, active=True):
    """A gate over the road: two posts and a crossbar, no colliders (it is only a mark)."""
    half = width / 2 + 1.0
    yaw = route.yaw(d)
    kids = [
        obj(name + "SlupL", [-half, 2.6, 0], comps=[mesh("cylinder", [0.35, 5.2, 0.35], texture="white", color=color)]),
        obj(name + "SlupP", [half, 2.6, 0], comps=[mesh("cylinder", [0.35, 5.2, 0.35], texture="white", color=color)]),
        obj(name + "Belka", [0, 5.0, 0], comps=[mesh("box", [2 * half + 0.6, 0.9, 0.3], texture="kerb", color=label_color or color)]),
    ]
    return obj(name, along(route, d), [0, yaw, 0], children=kids, active=active)


# Scenery props come from data/models/props.glb (tools/art/make_models.py): a kind is one mesh,
# sized and turned by its object, so all of a kind on a level are one instanced draw. None of
# them has a collider: they stand clear of the road and only dress the view.
PROPS = "props.glb#"
# Material order of props.glb: bark, leaves, stone, cloth, skin, dark, stripes, paint.
PROP_MATERIALS = 8


def prop(name, node, pos, yaw, scale=None, tints=None, shadows=True):
    """A prop object; `tints` maps a material index to its colour for this copy."""
    m = {"type": "MeshRenderer", "model": PROPS + node}
    if tints:
        colors = []
        for i in range(max(tints) + 1):
            colors += list(tints.get(i, [1, 1, 1])) + [1]
        m["colors"] = [round(c, 3) for c in colors]
    if not shadows:
        m["castShadows"] = False
    return obj(name, pos, [0, round(yaw, 1), 0], comps=[m], scale=r2(scale) if scale else None)


def tree(name, x, y, z, kind, rnd, tint):
    # The size goes on the tree's object, so every tree of a kind shares one mesh and the
    # renderer draws them all in one instanced call.
    s = rnd.uniform(0.8, 1.35)
    yaw = rnd.uniform(0, 360)
    node = {"pine": "tree_pine", "dead": "tree_dead", "birch": "tree_birch"}.get(kind, "tree_round")
    tints = {1: tint} if kind != "dead" else {0: [0.75, 0.68, 0.6]}
    return prop(name, node, [x, y - 0.2, z], yaw, [s, s, s], tints)


def too_close(route, samples, x, z, clear):
    for (sx, sz) in samples:
        if (sx - x) ** 2 + (sz - z) ** 2 < clear * clear:
            return True
    return False


def road_samples(route, step=6):
    out = []
    d = 0.0
    while d < route.length:
        p = route.pos(d)
        out.append((p[0], p[2]))
        d += step
    return out


def nearest_road_y(route, samples_full, x, z):
    best, by = 1e30, 0
    for (sx, sy, sz) in samples_full:
        dd = (sx - x) ** 2 + (sz - z) ** 2
        if dd < best:
            best, by = dd, sy
    return by, math.sqrt(best)


# ---------------------------------------------------------------- one level

def gradient(keys):
    return [[round(k[0], 3)] + [round(c, 3) for c in k[1:]] for k in keys]


def level_scene(cfg):
    rnd = random.Random(cfg["seed"] * 7 + 3)
    pts = make_loop(cfg["route"])
    route = Route([tuple(p) for p in pts])
    L = route.length
    W = cfg["roadWidth"]
    samples = road_samples(route)
    samples_full = []
    d = 0.0
    while d < L:
        samples_full.append(route.pos(d))
        d += 4
    xs = [p[0] for p in pts]
    zs = [p[2] for p in pts]
    cx, cz = (max(xs) + min(xs)) / 2, (max(zs) + min(zs)) / 2
    span = max(max(xs) - min(xs), max(zs) - min(zs)) + 2 * cfg["margin"]
    ymin = min(p[1] for p in pts)

    objects = []
    lit = cfg["light"]
    # Light and sky first: the lighting manager takes the sun when the scene starts.
    objects.append(obj("Slonce", rot=[50, 170, 0], comps=[{"type": "Light", "lightType": "Directional", "intensity": lit["sun"],
                                                           "color": lit["sunColor"], "shadows": True}]))
    objects.append(obj("Niebo", comps=[{"type": "Sky", "zenithColor": lit["zenith"], "horizonColor": lit["horizon"],
                                        "groundColor": lit["ground"], "sunSize": 0.04, "exposure": 1.8,
                                        "cloudCover": lit.get("clouds", 0.8)}]))
    objects.append(obj("Otoczenie", comps=[{"type": "RenderSettings", "ambientColor": lit["ambient"], "fog": True,
                                            "fogColor": lit["fog"], "fogStart": lit["fogStart"], "fogEnd": lit["fogEnd"],
                                            "sun": "Slonce", "sky": "Niebo", "shadowDistance": 90}]))
    objects.append(obj("PresetOswietlenia", comps=[{"type": "LightingPreset", "AmbientColor": gradient(lit["gAmbient"]),
                                                    "DirectionalColor": gradient(lit["gSun"]), "FogColor": gradient(lit["gFog"])}]))
    objects.append(obj("Oswietlenie", comps=[{"type": "LightingManager", "DirectionalLight": {"object": "Slonce", "component": "Light"},
                                              "Preset": {"object": "PresetOswietlenia", "component": "LightingPreset"},
                                              "TimeOfDay": cfg["timeOfDay"]}]))
    objects.append(obj("Muzyka", comps=[{"type": "AudioSource", "clip": "music", "loop": True, "volume": 0.36, "playOnAwake": True,
                                         "spatialBlend": 0.0}, {"type": "MuzykaKontroler"}]))

    # The course.
    objects.append(obj("Trasa", comps=[{"type": "Route", "points": [r2(p) for p in pts], "smoothRoute": True}]))
    objects.append(obj("Droga", comps=[{"type": "RoadBuilder", "route": "Trasa", "width": W, "texture": cfg["roadTexture"],
                                        "banking": cfg["banking"], "kerbs": cfg.get("kerbs", True), "collider": True}]))
    th = cfg["terrain"]
    objects.append(obj("Teren", [cx, -th["height"] * th.get("sink", 0.5), cz],
                       comps=([mesh_tint(th["tint"])] if "tint" in th else []) + [{"type": "TerrainBuilder", "size": round(span), "height": th["height"], "resolution": th["resolution"],
                               "seed": cfg["seed"], "noiseScale": th["noise"], "road": "Droga", "flattenWidth": W / 2 + 3,
                               "blendWidth": th["blend"], "texture": "ground", "metresPerTile": 6, "collider": True,
                               "layers": True, "grassColor": th["grass"], "dirtColor": th["dirt"], "rockColor": th["rock"]}]))
    # The world runs on past the playable ground to the haze: a ring round it, drawn only.
    # Coarse cells (a few thousand triangles, most past the fog), meeting the ground's edge on its
    # vertices; the ring reaches one cell under the ground's edge and lies a little lower, so no
    # sky shows through the seam.
    ring_cells = max(8, th["resolution"] // 8)
    cell = round(span) / ring_cells
    outer = 2 * int(cfg.get("horizonReach", 600) / cell) + ring_cells
    objects.append(obj("Horyzont", [cx, -th["height"] * th.get("sink", 0.5) - 0.4, cz],
                       comps=([mesh_tint(th["tint"])] if "tint" in th else []) + [{"type": "TerrainBuilder", "size": round(cell * outer, 2), "height": th["height"],
                               "resolution": outer, "seed": cfg["seed"], "noiseScale": th["noise"], "texture": "ground", "metresPerTile": 6,
                               "collider": False, "hole": round(round(span) - 2 * cell, 2), "rise": th.get("rise", 40), "layers": True,
                               "grassColor": th["grass"], "dirtColor": th["dirt"], "rockColor": th["rock"]}]))
    # Below everything: a rider who leaves the world is put back on the road.
    objects.append(obj("StrefaRestartuDno", [cx, ymin - th["height"] - 30, cz],
                       comps=[box_collider([span * 3, 20, span * 3], trigger=True), {"type": "RestartCollider"}]))

    # Vehicles, cameras and the fly-in.
    start_d = 0.0
    sp = along(route, start_d, up=0.12)
    yaw0 = route.yaw(start_d)
    fw = route.dir(start_d)
    fh = [fw[0], 0, fw[2]]
    fl = math.hypot(fh[0], fh[2])
    fh = [fh[0] / fl, 0, fh[2] / fl]
    rt = route.right(start_d)
    cel = [sp[0] - fh[0] * 3.6, sp[1] + 2.2, sp[2] - fh[2] * 3.6]
    back, upv, side = 42.0, 17.0, 9.0
    rig = [cel[0] - fh[0] * back + rt[0] * side, cel[1] + upv, cel[2] - fh[2] * back + rt[2] * side]
    look = [sp[0] - rig[0], sp[1] + 0.8 - rig[1], sp[2] - rig[2]]
    rig_yaw = math.degrees(math.atan2(look[0], look[2]))
    rig_pitch = math.degrees(math.atan2(-look[1], math.hypot(look[0], look[2])))
    to_cel = [cel[i] - rig[i] for i in range(3)]
    tl = math.sqrt(sum(x * x for x in to_cel))
    u = [x / tl for x in to_cel]

    objects.append(obj("PunktResetu", along(route, start_d, up=0.4), [0, yaw0, 0], comps=[{"type": "ResetPointFollower", "behind": 25}]))
    objects.append(obj("KameraPoscigowa", [cel[0], cel[1], cel[2]], [21, yaw0, 0],
                       comps=[{"type": "Camera", "fieldOfView": 62, "farClip": cfg["farClip"]}, {"type": "CameraMoja"}, {"type": "AudioListener"}]))
    objects.append(obj("CelNajazdu", cel))
    objects.append(obj("PozycjaNajazdowki", rig, [rig_pitch, rig_yaw, 0]))
    objects.append(obj("Najazdowka", rig, [0, 0, 0], comps=[
        {"type": "RigidBody", "isKinematic": True, "useGravity": False, "mass": 1},
        {"type": "SphereCollider", "radius": 1.0, "isTrigger": True},
        {"type": "Najazdowka", "smooth": 1.5, "gracz": "CelNajazdu", "kaamera": "KameraPoscigowa", "kaamera2": "KameraNajazdu",
         "trigerKamery": "TrigerKamery1", "trigerKamery2": "TrigerKamery2", "trigerKamery3": "TrigerKamery3", "intro": "Intro"}],
        children=[obj("KameraNajazdu", [0, 0, 0], [rig_pitch, rig_yaw, 0],
                      comps=[{"type": "Camera", "fieldOfView": 62, "farClip": cfg["farClip"]}, {"type": "AudioListener"}])]))
    # The hand-over marks: on the rig's way in, a few metres short of the chase camera's place.
    for nm, k, comp in (("TrigerKamery1", 7.0, "TrigerKamery"), ("TrigerKamery2", 5.0, "TrigerKamery2")):
        p = [cel[i] - u[i] * k for i in range(3)]
        field = "trigerKamery" if comp == "TrigerKamery" else "trigerKamery2"
        objects.append(obj(nm, p, comps=[box_collider([2.5, 2.5, 2.5], trigger=True), {"type": comp, field: nm}]))
    objects.append(obj("TrigerKamery3"))
    # The feeler rides ahead of the rig and ends the fly-in if it meets the rider first.
    objects.append(obj("Aktywator", [rig[i] + u[i] * 4.5 for i in range(3)],
                       comps=[{"type": "SphereCollider", "radius": 0.8, "isTrigger": True},
                              {"type": "AktywatorKamery", "najazdowki": "Najazdowka", "offsetnajazdu": r2([u[i] * 4.5 for i in range(3)]),
                               "aktywator": "TrigerKamery3"}]))

    objects.append(obj("Starter", comps=[{"type": "Starter", "starterek": "starterek", "starterek1": "starterek1",
                                          "gameOver": "GameOverPanel", "youWin": "WinPanel", "kamerka": "KameraPoscigowa",
                                          "gogo": "gogo", "Pojazd1": "Rower", "Pojazd2": "Gokart", "Pojazd3": "KozaPojazd",
                                          "Najazdowka": "Najazdowka", "PozycjaNajazdowkiStart": "PozycjaNajazdowki",
                                          "PozycjaNajazdowkiGokart": "PozycjaNajazdowki", "PozycjaNajazdowkiRower": "PozycjaNajazdowki"}]))

    for prefab, name, rider in (("bicycle", "Rower", "Rowerzysta"), ("gokart", "Gokart", "Kierowca"), ("goat", "KozaPojazd", "Jezdziec")):
        objects.append({
            "prefab": prefab, "name": name, "position": r2(sp), "rotation": r2([0, yaw0, 0]),
            "overrides": {".": {
                "CarController": {"kaaamera": "KameraPoscigowa", "PredkoscText": {"object": "SpeedText", "component": "Text"}},
                "CarUserControl": {"kaaaamera": "KameraPoscigowa"},
                "CarSelfRighting": {"odnośnik": "PunktResetu", "amage": "amage", "ResetButton": "ResetButton", "kaaacmera": "KameraPoscigowa",
                                    "gameOver": "GameOverPanel", "youWin": "WinPanel"}},
                name + "/PlayerBody": {"Uderzenie": {"gogo": "gogo"}}},
            "addComponents": [
                {"type": "WaypointProgressTracker", "circuit": "Trasa", "dzielnikprogres": 1000, "TimerowyText": "DistanceText"}]})
        # A feeler a little larger than the body: cans and lines are reached by it. The knock on
        # obstacles and the hurry prompt belong to the body's own Uderzenie.
        objects.append(obj(name + "Zderzenia", [0, 0, 0], parent=name, comps=[
            box_collider([1.0, 1.3, 2.0], trigger=True, center=[0, 0.9, 0])]))
        objects.append(obj("Teksturator" + name, comps=[{"type": "Teksturator", "Postac": name + "/" + rider,
                                                         "textures": ["helmet%d" % i for i in range(6)],
                                                         "Bodytextures": ["body%d" % i for i in range(4)]}]))

    # The level's rules: checkpoints by distance, the clock, the panel of controls.
    w1, w2, w3 = cfg["warunki"]
    objects.append(arch("CP1", route, w1 * 1000 - 30, W, [0.2, 0.75, 0.3]))
    objects.append(arch("CP2", route, w2 * 1000 - 30, W, [0.2, 0.55, 0.9]))
    objects.append(arch("CP3", route, w3 * 1000 - 30, W, [0.95, 0.95, 0.95], label_color=[0.9, 0.2, 0.2]))
    objects.append(obj("BonusCzasu", active=False))
    objects.append(obj("DystansCheck", comps=[{"type": "Przejechanadrogacheck", "checkpoint1": "CP1", "checkpoint2": "CP2", "checkpoint3": "CP3",
                                               "warunek1": w1, "warunek2": w2, "warunek3": w3, "check1": "CheckpointBanner"}]))
    clk = cfg["clock"]
    objects.append(obj("LevelClock", comps=[{"type": "AudioSource", "playOnAwake": False, "spatialBlend": 0.0},
                                            {"type": "DzwiekPrzyciskow", "klik": "click"}, {
        "type": "Timer", "TimerText": "TimerText", "CzekpointText": "CzekpointText", "Cointext": "Cointext", "AwardText": "AwardText", "WinAwardText": "WinAward",
        "WinNext": "WinNextButton", "WinNextPrice": "WinNextPrice", "nextLevelCost": cfg["nextLevelCost"],
        "Minutes": clk["Minutes"], "Seconds": clk["Seconds"], "easyMinutes": clk["easyMinutes"], "easySeconds": clk["easySeconds"],
        "normalMinutes": clk["normalMinutes"], "normalSeconds": clk["normalSeconds"], "czasdodany": clk["czasdodany"],
        "Wygrana": clk["Wygrana"], "Nagrodacheck": clk["Nagrodacheck"],
        "gameOver": "GameOverPanel", "pausePanel": "PausePanel", "youWin": "WinPanel", "check": "CheckpointBanner",
        "checkpoint1": "CP1", "checkpoint2": "CP2", "checkpoint3": "CP3", "bonus": "BonusCzasu", "endoftime": "EndOfTime",
        "yourstats": "YourStatsPanel", "MonetyAnim": "MonetyAnim", "monety": "coin", "gameover": "gameover", "fanfara": "win",
        "CanvasBlokada": "GatePanel", "GetCoinButton": "GetCoinButton", "CoinRewarded": 50}]))
    # Cans on the road, a little off the centre line.
    for i, (d, off) in enumerate(cfg["cans"]):
        p = along(route, d, side=off, up=0.9)
        objects.append(obj("Puszka%d" % (i + 1), p, comps=[
            {"type": "SphereCollider", "radius": 1.4, "isTrigger": True},
            {"type": "AudioSource", "clip": "can_pickup", "playOnAwake": False, "spatialBlend": 0.0},
            {"type": "EnergyCanPicker", "Puszka": "Puszka%dModel" % (i + 1)}],
            children=[obj("Puszka%dModel" % (i + 1), [0, 0, 0], [0, 0, 0], comps=[mesh("cylinder", [0.45, 0.8, 0.45], color=[0.1, 0.55, 1.0], texture="white")])]))

    # The control panel comes after the cans: they find the boost button before a rider with no
    # drinks has it hidden, so a pickup can show it.
    objects.append(obj("ControlPanel", comps=[{"type": "OblusgaGazu", "StrzalkaLewa": "StrzalkaLewa", "StrzalkaPrawa": "StrzalkaPrawa",
                                               "Hamulec1": "Hamulec1", "Hamulec2": "Hamulec2", "BoostButton": "BoostButton"}]))
    # The drink shop's can: this level has no shop, so it waits far off the road.
    objects.append(obj("DrinkShopCan", [cx, ymin - 5, cz], comps=[{"type": "AudioSource", "clip": "can_pickup", "playOnAwake": False},
                                                                {"type": "EnergyCanPicker", "Sklep": True}]))
    # The HUD: a lap ridden to the end counts on the distance statistic like a time-up.
    objects.append({"prefab": "level_hud", "name": "Hud",
                    "overrides": {"LevelHud/Gauge": {"ProgressRadialBehaviour": {"nextlap": "WinPanel"}},
                                  # The cans and the controls write the count into the tagged object's own label.
                                  "LevelHud/BoostButton/BoostText": {"tag": "Untagged"},
                                  "LevelHud/BoostButton/BoostText/BoostCount": {"tag": "BoostText"}}})
    # The level's name during the fly-in, low between the arrows and the brake: the panels that
    # may come up meanwhile (pause) keep the middle of the screen.
    objects.append(obj("Intro", active=False, parent="Hud", comps=[
        {"type": "UiRect", "anchor": "Bottom", "pivot": [0.5, 1], "position": [0, -40], "size": [400, 110]},
        {"type": "Text", "text": cfg["title"], "fontSize": 44, "bold": True, "color": [1, 1, 1, 1], "outlineWidth": 4}]))

    # Ramps: a full-width kicker, level with the road where it starts, and a hurry zone before it.
    for i, d in enumerate(cfg["ramps"]):
        ang = cfg.get("rampAngle", 11)
        ln = 6.4
        rise = ln * math.sin(math.radians(ang))
        slope = math.degrees(math.atan(route.slope(d)))
        p = along(route, d, up=rise / 2 - 0.12)
        objects.append(obj("Skocznia%d" % (i + 1), p, [-(ang + slope), route.yaw(d), 0], comps=[
            box_collider([W - 2.4, 0.4, ln]), mesh("box", [W - 2.4, 0.4, ln], texture="wood", color=[0.95, 0.75, 0.45])]))
        # Chevrons on the kicker's face so the jump reads from afar.
        objects.append(obj("Skocznia%dZnak" % (i + 1), [0, 0.21, 0], parent="Skocznia%d" % (i + 1),
                           comps=[mesh("box", [W - 3.4, 0.02, 1.0], texture="kerb", shadows=False)]))
        zp = along(route, d - 45, up=1.5)
        objects.append(obj("Pospieszacz%d" % (i + 1), zp, [0, route.yaw(d - 45), 0], tag="Pospieszacz",
                           comps=[box_collider([W + 2, 3, 30], trigger=True)]))

    # Obstacles at the road's edge on the straights: crates and barrels, tagged for the knock.
    for i, (d, sidesign) in enumerate(cfg["obstacles"]):
        off = sidesign * (W / 2 - 0.9)
        kind = i % 3
        if kind == 0:
            p = along(route, d, side=off, up=0.55)
            comps = obstacle_colliders([1.1, 1.1, 1.1]) + [mesh("box", [1.1, 1.1, 1.1], texture="wood", color=[0.85, 0.6, 0.35])]
        elif kind == 1:
            p = along(route, d, side=off, up=0.6)
            comps = obstacle_colliders([0.9, 1.2, 0.9]) + [mesh("cylinder", [0.9, 1.2, 0.9], texture="white", color=[0.85, 0.25, 0.15])]
        else:
            p = along(route, d, side=off, up=0.4)
            comps = obstacle_colliders([2.2, 0.8, 0.7]) + [mesh("box", [2.2, 0.8, 0.7], texture="kerb")]
        objects.append(obj("Przeszkoda%d" % (i + 1), p, [0, route.yaw(d), 0], tag="Przeszkody", comps=comps))

    # Extra hurry zones where the clock usually bites.
    for i, d in enumerate(cfg.get("hurry", [])):
        zp = along(route, d, up=1.5)
        objects.append(obj("PospieszaczTrasa%d" % (i + 1), zp, [0, route.yaw(d), 0], tag="Pospieszacz",
                           comps=[box_collider([W + 2, 3, 40], trigger=True)]))

    # Restart zones off the outside of fast bends (water, a drop): a rider who flies off is put back.
    for i, (d, sidesign, length) in enumerate(cfg.get("restart", [])):
        off = sidesign * (W / 2 + cfg.get("restartGap", 11) + 6)
        p = along(route, d, side=off, up=-0.35)
        kids = [obj("StrefaRestartu%dWoda" % (i + 1), [0, 0.3, 0], comps=[mesh("box", [12, 0.1, length], color=cfg.get("waterColor", [0.2, 0.45, 0.75]), texture="white", shadows=False)])]
        objects.append(obj("StrefaRestartu%d" % (i + 1), p, [0, route.yaw(d), 0],
                           comps=[box_collider([12, 3, length], trigger=True), {"type": "RestartCollider"}], children=kids))

    # Fires by the road: a few logs and a flickering point light.
    for i, (d, sidesign) in enumerate(cfg.get("fires", [])):
        p = along(route, d, side=sidesign * (W / 2 + 4.5), up=0.0)
        objects.append(obj("Ognisko%d" % (i + 1), p, children=[
            obj("Ognisko%dDrwa" % (i + 1), [0, 0.2, 0], [0, 30 * i, 90], comps=[mesh("cylinder", [0.3, 1.6, 0.3], texture="wood")]),
            obj("Ognisko%dDrwa2" % (i + 1), [0, 0.25, 0], [90, 30 * i + 90, 0], comps=[mesh("cylinder", [0.3, 1.6, 0.3], texture="wood")]),
            obj("Ognisko%dPlomien" % (i + 1), [0, 0.75, 0], comps=[mesh("cone", [0.9, 1.2, 0.9], texture="white", color=[1.0, 0.55, 0.1], shadows=False)]),
            obj("Ognisko%dSwiatlo" % (i + 1), [0, 1.8, 0], comps=[
                {"type": "Light", "lightType": "Point", "color": [1.0, 0.6, 0.25], "intensity": 1.6, "range": 16},
                {"type": "FireLightScript", "minIntensity": 1.1, "maxIntensity": 2.2,
                 "fireLight": {"object": "Ognisko%dSwiatlo" % (i + 1), "component": "Light"}}])]))

    # Scenery: kept clear of the road and its verges.
    sc = cfg["scenery"]
    kinds = sc["trees"]
    placed = 0
    tries = 0
    while placed < sc["count"] and tries < sc["count"] * 40:
        tries += 1
        d = rnd.uniform(0, L)
        sd = rnd.choice([-1, 1]) * rnd.uniform(W / 2 + sc["clear"], W / 2 + sc["clear"] + sc["band"])
        p = along(route, d, side=sd)
        if too_close(route, samples, p[0], p[2], W / 2 + sc["clear"] - 1):
            continue
        y, _ = nearest_road_y(route, samples_full, p[0], p[2])
        kind = rnd.choice(kinds)
        tint = rnd.choice(sc["tints"])
        objects.append(tree("Drzewo%d" % (placed + 1), p[0], y, p[2], kind, rnd, tint))
        placed += 1
    for i in range(sc.get("rocks", 0)):
        for _ in range(40):
            d = rnd.uniform(0, L)
            sd = rnd.choice([-1, 1]) * rnd.uniform(W / 2 + 6, W / 2 + 6 + sc["band"])
            p = along(route, d, side=sd)
            if not too_close(route, samples, p[0], p[2], W / 2 + 5):
                break
        y, _ = nearest_road_y(route, samples_full, p[0], p[2])
        s = rnd.uniform(1.2, 3.2)
        tilt, yaw, _ = rnd.uniform(0, 30), rnd.uniform(0, 360), rnd.uniform(0, 20)
        objects.append(prop("Skala%d" % (i + 1), "rock" if i % 3 else "rock_flat", [p[0], y - 0.15 * s, p[2]], yaw, [s, s * (0.8 + tilt / 100), s],
                            {2: sc.get("rockTint", [0.8, 0.78, 0.75])}))
    # Canyon walls: tall slabs of rock along both sides, far enough out to leave run-off.
    for i, (d0, d1, sidesign) in enumerate(cfg.get("walls", [])):
        d = d0
        k = 0
        while d < d1:
            off = sidesign * (W / 2 + cfg.get("wallGap", 22) + rnd.uniform(0, 6))
            p = along(route, d, side=off)
            near_water = any(sg == sidesign and abs(d - rd) < ln / 2 + 25 for rd, sg, ln in cfg.get("restart", []))
            if near_water or too_close(route, samples, p[0], p[2], W / 2 + cfg.get("wallGap", 22) - 4):
                d += 14
                continue
            hgt = rnd.uniform(18, 34)
            objects.append(obj("Sciana%d_%d" % (i + 1, k), [p[0], p[1] + hgt / 2 - 2, p[2]], [0, route.yaw(d) + rnd.uniform(-12, 12), 0],
                               comps=[mesh("box", [rnd.uniform(8, 12), hgt, rnd.uniform(14, 20)], texture="rock", color=cfg.get("wallTint", [0.85, 0.5, 0.35]))]))
            d += 14
            k += 1
    # A farm, a hut or a rest stop at a verge: gives the start a place.
    for i, (d, sidesign) in enumerate(cfg.get("houses", [])):
        p = along(route, d, side=sidesign * (W / 2 + 14))
        yaw = route.yaw(d)
        objects.append(obj("Dom%d" % (i + 1), p, [0, yaw, 0], children=[
            obj("Dom%dSciany" % (i + 1), [0, 2.0, 0], comps=[mesh("box", [7, 4, 6], texture="concrete", color=[0.95, 0.9, 0.8])]),
            obj("Dom%dDach" % (i + 1), [0, 5.2, 0], [0, 45, 0], comps=[mesh("cone", [7.2, 2.6, 7.2], color=[0.7, 0.25, 0.2], texture="white")])]))
    for i, (d0, d1, sidesign) in enumerate(cfg.get("fences", [])):
        d = d0
        k = 0
        while d < d1:
            p = along(route, d, side=sidesign * (W / 2 + 2.2))
            objects.append(prop("Plot%d_%d" % (i + 1, k), "fence", p, route.yaw(d), shadows=False))
            d += 4
            k += 1

    objects += dressing(cfg, route, samples, samples_full)

    return {"name": cfg["sceneName"], "comment": "Generated by tools/levels/make_levels.py; edit the script, not this file.",
            "objects": objects}, route


SHIRTS = [[0.9, 0.2, 0.2], [0.2, 0.45, 0.9], [0.95, 0.8, 0.2], [0.25, 0.7, 0.35], [0.95, 0.5, 0.15], [0.85, 0.85, 0.85], [0.6, 0.3, 0.75]]


def dressing(cfg, route, samples, samples_full):
    """Bushes on the verges, bend signs, and a crowd with flags at each checkpoint: drawn only,
    from their own random stream, so the course and what stands on it stay as they were."""
    rnd = random.Random(cfg["seed"] * 13 + 5)
    W = cfg["roadWidth"]
    L = route.length
    sc = cfg["scenery"]
    out = []
    for i in range(sc.get("bushes", 0)):
        for _ in range(30):
            d = rnd.uniform(0, L)
            sd = rnd.choice([-1, 1]) * rnd.uniform(W / 2 + 3.5, W / 2 + 3.5 + sc.get("bushBand", 14))
            p = along(route, d, side=sd)
            if not too_close(route, samples, p[0], p[2], W / 2 + 3):
                break
        y, _ = nearest_road_y(route, samples_full, p[0], p[2])
        s = rnd.uniform(0.7, 1.4)
        out.append(prop("Krzak%d" % (i + 1), "bush", [p[0], y - 0.15, p[2]], rnd.uniform(0, 360), [s, s * rnd.uniform(0.8, 1.1), s],
                        {1: rnd.choice(sc["tints"])}, shadows=False))
    # A chevron before each sharp bend, on its outside.
    d, k = 20.0, 0
    while d < L - 20:
        c = route.curvature(d + 25)
        if abs(c) > sc.get("signCurvature", 0.012):
            side = -1 if c > 0 else 1
            p = along(route, d + 25, side=side * (W / 2 + 2.5))
            out.append(prop("Znak%d" % (k + 1), "sign", p, route.yaw(d + 25) + 180, shadows=False))
            k += 1
            d += 90
        else:
            d += 10
    # The crowd at the checkpoints' arches: both verges, clear of the road.
    for n, w in enumerate(cfg["warunki"]):
        dc = w * 1000 - 30
        yaw = route.yaw(dc)
        for side in (-1, 1):
            for j in range(5):
                dd = dc + rnd.uniform(-12, 12)
                p = along(route, dd, side=side * (W / 2 + rnd.uniform(3.2, 6.5)))
                y, _ = nearest_road_y(route, samples_full, p[0], p[2])
                s = rnd.uniform(0.9, 1.08)
                out.append(prop("Kibic%d_%d" % (n + 1, len(out)), "spectator", [p[0], y - 0.05, p[2]], yaw + (90 if side < 0 else -90) + rnd.uniform(-30, 30),
                                [s, s, s], {3: rnd.choice(SHIRTS)}))
            for j, off in enumerate((-8, 8)):
                p = along(route, dc + off, side=side * (W / 2 + 2.6))
                y, _ = nearest_road_y(route, samples_full, p[0], p[2])
                out.append(prop("Flaga%d_%d" % (n + 1, len(out)), "flag", [p[0], y - 0.1, p[2]], yaw + rnd.uniform(-20, 20),
                                tints={3: SHIRTS[(n * 2 + j + (side > 0)) % len(SHIRTS)]}))
    return out


# ---------------------------------------------------------------- the four levels

DAY = {
    "gAmbient": [[0.0, 0.22, 0.25, 0.36], [0.22, 0.3, 0.3, 0.38], [0.3, 0.5, 0.48, 0.45], [0.5, 0.6, 0.62, 0.66],
                 [0.72, 0.55, 0.45, 0.4], [0.8, 0.3, 0.28, 0.38], [1.0, 0.22, 0.25, 0.36]],
    "gSun": [[0.0, 0.05, 0.06, 0.12], [0.23, 0.2, 0.15, 0.1], [0.28, 1.0, 0.7, 0.45], [0.5, 1.0, 0.97, 0.9],
             [0.72, 1.0, 0.65, 0.35], [0.78, 0.3, 0.18, 0.15], [1.0, 0.05, 0.06, 0.12]],
    "gFog": [[0.0, 0.12, 0.14, 0.24], [0.25, 0.75, 0.6, 0.5], [0.5, 0.72, 0.82, 0.92], [0.75, 0.85, 0.55, 0.4],
             [0.85, 0.2, 0.2, 0.3], [1.0, 0.12, 0.14, 0.24]],
}


def light(**kw):
    base = {"sun": 1.1, "sunColor": [1, 0.97, 0.9], "zenith": [0.3, 0.5, 0.85], "horizon": [0.75, 0.85, 0.95],
            "ground": [0.35, 0.4, 0.3], "ambient": [0.55, 0.58, 0.62], "fog": [0.72, 0.82, 0.92], "fogStart": 120, "fogEnd": 520}
    base.update(DAY)
    base.update(kw)
    return base


LEVELS = [
    {  # 1: meadow roads, gentle and short
        "file": "level1.json", "nextLevelCost": 20, "sceneName": "Kasmo rowerPoziom1", "title": "@level.intro n=1 name=@level.1.name", "seed": 11,
        "route": {"seed": 11, "points": 56, "length": 1200, "aspect": 1.5,
                  "wobble": [(2, 0.08, 0.4), (3, 0.1, 1.3), (5, 0.03, 0.2)], "heights": [(1, 1.2, 0.0), (3, 0.5, 1.0)]},
        "roadWidth": 10, "roadTexture": "road", "banking": 0, "margin": 120, "farClip": 900,
        "terrain": {"height": 5, "resolution": 160, "noise": 0.008, "blend": 22, "texture": "grass",
                    "grass": [0.36, 0.56, 0.25], "dirt": [0.58, 0.46, 0.33], "rock": [0.6, 0.58, 0.55], "rise": 30},
        "light": light(), "timeOfDay": 8.0,
        "warunki": [0.4, 0.8, 1.19],
        "clock": {"Minutes": 0, "Seconds": 40, "easyMinutes": 0, "easySeconds": 10, "normalMinutes": 0, "normalSeconds": 0,
                  "czasdodany": 1, "Wygrana": 50, "Nagrodacheck": 10},
        "cans": [(260, 1.0), (700, -1.0), (1000, 0.5)],
        "ramps": [620], "obstacles": [(150, 1), (340, -1), (520, 1), (900, -1)],
        "restart": [], "fires": [(1120, 1)],
        "scenery": {"count": 90, "trees": ["round", "round", "pine", "birch"], "tints": [[0.55, 0.85, 0.45], [0.45, 0.75, 0.35], [0.6, 0.9, 0.5]],
                    "clear": 9, "band": 60, "rocks": 8, "bushes": 70},
        "houses": [(80, 1), (560, -1)], "fences": [(20, 140, -1), (480, 600, 1)],
    },
    {  # 2: a forest trail
        "file": "level2.json", "nextLevelCost": 150, "sceneName": "Kasmo rowerPoziom2", "title": "@level.intro n=2 name=@level.2.name", "seed": 23,
        "route": {"seed": 23, "points": 80, "length": 1800, "aspect": 1.2,
                  "wobble": [(2, 0.1, 0.9), (3, 0.07, 0.1), (4, 0.06, 2.2), (6, 0.025, 0.7)], "heights": [(2, 2.0, 0.3), (5, 0.8, 1.7)]},
        "roadWidth": 9, "roadTexture": "dirt", "banking": 0, "kerbs": False, "margin": 120, "farClip": 700,
        "terrain": {"height": 9, "resolution": 200, "noise": 0.01, "blend": 18, "texture": "grass",
                    "grass": [0.3, 0.5, 0.23], "dirt": [0.45, 0.36, 0.26], "rock": [0.48, 0.48, 0.45], "rise": 45},
        "light": light(fog=[0.55, 0.65, 0.55], fogStart=70, fogEnd=380, ambient=[0.5, 0.55, 0.5], horizon=[0.7, 0.8, 0.75]),
        "timeOfDay": 10.0,
        "warunki": [0.6, 1.2, 1.79],
        "clock": {"Minutes": 1, "Seconds": 0, "easyMinutes": 0, "easySeconds": 10, "normalMinutes": 0, "normalSeconds": 0,
                  "czasdodany": 1, "Wygrana": 80, "Nagrodacheck": 12},
        "cans": [(300, 1.0), (820, -1.0), (1300, 0.0), (1600, 1.0)],
        "ramps": [1000], "obstacles": [(200, 1), (420, -1), (700, 1), (1150, -1), (1450, 1), (1700, -1)],
        "hurry": [1520],
        "restart": [(560, 1, 40)], "restartGap": 10, "fires": [(150, -1), (900, 1), (1400, -1)],
        "scenery": {"count": 650, "trees": ["pine", "pine", "pine", "round"], "tints": [[0.3, 0.55, 0.3], [0.25, 0.5, 0.28], [0.35, 0.6, 0.32]],
                    "clear": 4, "band": 28, "rocks": 14, "bushes": 90, "bushBand": 6},
        "houses": [(60, -1)],
    },
    {  # 3: hills with jumps
        "file": "level3.json", "nextLevelCost": 300, "sceneName": "Kasmo rowerPoziom3", "title": "@level.intro n=3 name=@level.3.name", "seed": 37,
        "route": {"seed": 37, "points": 100, "length": 2500, "aspect": 1.6,
                  "wobble": [(2, 0.09, 2.0), (3, 0.08, 0.5), (4, 0.05, 1.1), (7, 0.02, 0.3)],
                  "heights": [(2, 7.0, 0.2), (3, 3.0, 1.4), (5, 1.2, 0.5)],
                  "level": [(500, 35), (1150, 35), (1800, 35), (2250, 35)]},
        "roadWidth": 10, "roadTexture": "road", "banking": 0, "margin": 140, "farClip": 1000,
        "terrain": {"height": 22, "resolution": 240, "noise": 0.006, "blend": 30, "texture": "grass",
                    "grass": [0.36, 0.56, 0.25], "dirt": [0.56, 0.45, 0.32], "rock": [0.58, 0.56, 0.53], "rise": 70},
        "light": light(), "timeOfDay": 9.0,
        "warunki": [0.8, 1.6, 2.49],
        "clock": {"Minutes": 1, "Seconds": 15, "easyMinutes": 0, "easySeconds": 10, "normalMinutes": 0, "normalSeconds": 0,
                  "czasdodany": 1, "Wygrana": 110, "Nagrodacheck": 15},
        "cans": [(350, 0.0), (900, 1.0), (1400, -1.0), (2000, 0.5)],
        "ramps": [500, 1150, 1800, 2250], "obstacles": [(250, 1), (700, -1), (1000, 1), (1350, -1), (1600, 1), (2100, -1)],
        "restart": [(1300, -1, 50), (1950, 1, 50)], "restartGap": 12, "waterColor": [0.25, 0.45, 0.7], "fires": [(80, 1)],
        "scenery": {"count": 120, "trees": ["round", "pine", "birch"], "tints": [[0.5, 0.8, 0.4], [0.4, 0.7, 0.35]],
                    "clear": 9, "band": 70, "rocks": 30, "bushes": 80},
        "houses": [(120, -1)], "fences": [(1000, 1100, -1)],
    },
    {  # 4: a canyon at dusk, longest and hardest
        "file": "level4.json", "nextLevelCost": 450, "sceneName": "Kasmo rowerPoziom4", "title": "@level.intro n=4 name=@level.4.name", "seed": 53,
        "route": {"seed": 53, "points": 130, "length": 3200, "aspect": 1.4,
                  "wobble": [(2, 0.08, 0.3), (3, 0.1, 2.5), (5, 0.05, 0.9), (7, 0.022, 1.9)],
                  "heights": [(1, 5.0, 0.6), (3, 3.0, 2.0), (6, 0.8, 0.1)],
                  "level": [(900, 35), (2100, 35), (2800, 35)]},
        "roadWidth": 9, "roadTexture": "road", "banking": 0, "margin": 140, "farClip": 900,
        "terrain": {"height": 14, "resolution": 256, "noise": 0.009, "blend": 16, "texture": "sand",
                    "grass": [0.92, 0.8, 0.58], "dirt": [0.78, 0.58, 0.4], "rock": [0.8, 0.5, 0.36], "rise": 90},
        "light": light(sunColor=[1, 0.7, 0.45], zenith=[0.25, 0.3, 0.55], horizon=[0.95, 0.6, 0.4], ground=[0.45, 0.3, 0.22],
                       ambient=[0.5, 0.42, 0.4], fog=[0.75, 0.5, 0.4], fogStart=90, fogEnd=450,
                       gAmbient=[[0.0, 0.3, 0.3, 0.45], [0.25, 0.4, 0.36, 0.42], [0.5, 0.62, 0.58, 0.55], [0.7, 0.6, 0.45, 0.38],
                                 [0.8, 0.38, 0.33, 0.45], [1.0, 0.3, 0.3, 0.45]],
                       gFog=[[0.0, 0.16, 0.15, 0.26], [0.25, 0.7, 0.5, 0.42], [0.5, 0.8, 0.7, 0.6], [0.72, 0.85, 0.5, 0.35],
                             [0.82, 0.3, 0.22, 0.3], [1.0, 0.16, 0.15, 0.26]]),
        "timeOfDay": 17.5,
        "warunki": [1.0, 2.1, 3.19],
        "clock": {"Minutes": 1, "Seconds": 30, "easyMinutes": 0, "easySeconds": 10, "normalMinutes": 0, "normalSeconds": 0,
                  "czasdodany": 1, "Wygrana": 150, "Nagrodacheck": 20},
        "cans": [(400, 0.0), (1200, 1.0), (1700, -1.0), (2400, 0.0), (3000, 1.0)],
        "ramps": [900, 2100, 2800], "obstacles": [(250, 1), (600, -1), (1100, 1), (1400, -1), (1900, 1), (2300, -1), (2600, 1), (3050, -1)],
        "hurry": [1500, 2950],
        "restart": [(700, 1, 50), (1600, -1, 50), (2450, 1, 50)], "restartGap": 10, "waterColor": [0.15, 0.35, 0.5],
        "fires": [(120, 1), (1000, -1), (1800, 1), (2650, -1)],
        "scenery": {"count": 40, "trees": ["dead", "dead", "pine"], "tints": [[0.45, 0.5, 0.3]], "clear": 8, "band": 14,
                    "rocks": 60, "rockTint": [0.9, 0.55, 0.4], "bushes": 40, "bushBand": 8},
        "walls": [(60, 3150, -1), (60, 3150, 1)],
        "wallGap": 17, "wallTint": [0.85, 0.48, 0.32],
    },
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data", "scenes")
    for cfg in LEVELS:
        scene, route = level_scene(cfg)
        path = os.path.join(out, cfg["file"])
        with open(path, "w", encoding="utf-8") as f:
            json.dump(scene, f, ensure_ascii=False, indent=1)
            f.write("\n")
        print("%s: route %.0f m, %d objects" % (cfg["file"], route.length, len(scene["objects"])))


if __name__ == "__main__":
    main()
