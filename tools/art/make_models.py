#!/usr/bin/env python3
"""Writes the game's models to data/models/ (or the folder given as the first argument).

    python3 tools/art/make_models.py [OUT_DIR]

Every model is built here from shapes (tools/art/glb.py) in the game's axes: X right, Y up,
Z forward, metres. The top nodes are the parts the game moves (wheels, cranks, the handlebar,
the rider's limbs, the goat's legs); their translations are where the prefabs place the objects
that draw them, and each part's mesh is in its own frame. The committed .glb files must be what
this script writes: a test compares them.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from glb import Mesh, Node, quat_euler, v_add, v_dot, v_mul, v_norm, write_glb  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "models")


def mat(name, color, texture=None, roughness=0.8, metallic=0.0):
    return {"name": name, "color": color, "texture": texture, "roughness": roughness, "metallic": metallic}


# ---------------------------------------------------------------------------------------------
# Bicycle: axles 0.34 m up at z 0.56 and -0.52, bottom bracket at (0, 0.3, 0).
# ---------------------------------------------------------------------------------------------
def wheel_mesh(radius, spokes=16):
    PAINT, CHROME, RUBBER, DARK = 0, 1, 2, 3
    m = Mesh()
    m.torus(RUBBER, (0, 0, 0), (1, 0, 0), radius - 0.028, 0.028, seg=28, sides=6)
    m.torus(CHROME, (0, 0, 0), (1, 0, 0), radius - 0.058, 0.012, seg=28, sides=4)
    m.tube(CHROME, (-0.045, 0, 0), (0.045, 0, 0), 0.022, seg=8)
    rim = radius - 0.06
    for k in range(spokes):
        a = 2 * math.pi * k / spokes
        side = 0.035 if k % 2 == 0 else -0.035
        # Tangent lacing: each spoke leaves the hub flange ahead of its rim hole.
        b = a + (0.35 if k % 4 < 2 else -0.35)
        hub = (side, 0.02 * math.cos(b), 0.02 * math.sin(b))
        end = (0.0, rim * math.cos(a), rim * math.sin(a))
        m.tube(CHROME, hub, end, 0.0028, seg=3, caps=False)
    return m


def bicycle():
    PAINT, CHROME, RUBBER, DARK = 0, 1, 2, 3
    bb = (0, 0.30, 0)
    rear = (0, 0.34, -0.52)
    seat_top = (0, 0.84, -0.15)
    head_top = (0, 0.86, 0.43)
    head_bot = (0, 0.72, 0.465)
    frame = Mesh()
    frame.tube(PAINT, bb, seat_top, 0.019, seg=10)                                   # seat tube
    frame.tube(PAINT, (0, 0.80, -0.14), (0, 0.835, 0.425), 0.017, seg=10)            # top tube
    frame.tube(PAINT, (0, 0.31, 0.01), (0, 0.735, 0.455), 0.022, seg=10)             # down tube
    frame.tube(PAINT, head_bot, (0, 0.89, 0.425), 0.024, seg=10)                     # head tube
    for x in (0.045, -0.045):
        frame.tube(PAINT, (x * 0.6, 0.30, -0.02), (x, 0.34, -0.52), 0.011, seg=6)    # chain stays
        frame.tube(PAINT, (x * 0.5, 0.80, -0.145), (x, 0.345, -0.515), 0.010, seg=6)  # seat stays
        frame.tube(CHROME, (x, 0.34, -0.52), (x * 1.3, 0.34, -0.52), 0.012, seg=6)   # dropouts
    frame.tube(CHROME, (0.06, 0.30, 0), (-0.06, 0.30, 0), 0.026, seg=10)             # bottom bracket shell
    frame.tube(CHROME, seat_top, (0, 0.915, -0.175), 0.013, seg=8)                   # seat post
    frame.ellipsoid(DARK, (0, 0.935, -0.2), (0.085, 0.032, 0.12), seg=10, rings=5)    # saddle
    frame.ellipsoid(DARK, (0, 0.937, -0.09), (0.035, 0.026, 0.08), seg=8, rings=4)    # saddle nose
    # Mudguard over the rear wheel and a chain line.
    for k in range(8):
        a0, a1 = math.radians(40 + k * 14), math.radians(54 + k * 14)
        p0 = (0, 0.34 + 0.375 * math.sin(a0), -0.52 - 0.375 * math.cos(a0) * -1)
        p1 = (0, 0.34 + 0.375 * math.sin(a1), -0.52 - 0.375 * math.cos(a1) * -1)
        frame.box(CHROME, v_mul(v_add(p0, p1), 0.5), (0.05, 0.006, 0.056), rot=(-(40 + k * 14 + 7) + 90, 0, 0))
    frame.tube(DARK, (0.062, 0.40, 0.0), (0.062, 0.37, -0.52), 0.005, seg=4, caps=False)
    frame.tube(DARK, (0.062, 0.20, 0.0), (0.062, 0.31, -0.52), 0.005, seg=4, caps=False)

    # Handlebar, fork and stem turn together about the handlebar's pivot (0, 0.98, 0.45).
    bar = Mesh()
    for x in (0.04, -0.04):
        bar.tube(PAINT, (x * 0.9, -0.26, 0.015), (x, -0.64, 0.11), 0.012, seg=6)      # fork legs
    bar.box(PAINT, (0, -0.25, 0.015), (0.1, 0.035, 0.05))                            # fork crown
    bar.tube(CHROME, (0, -0.09, -0.02), (0, -0.01, 0.02), 0.014, seg=8)              # stem
    bar.tube(CHROME, (0, 0.0, 0.02), (0, 0.0, 0.06), 0.016, seg=8)
    bar.tube(CHROME, (-0.19, 0.02, 0.03), (0.19, 0.02, 0.03), 0.011, seg=8)          # bar
    for s in (1, -1):
        bar.tube(CHROME, (s * 0.19, 0.02, 0.03), (s * 0.25, 0.035, 0.0), 0.011, seg=8)
        bar.tube(DARK, (s * 0.25, 0.035, 0.0), (s * 0.33, 0.045, -0.04), 0.016, seg=8)  # grips
    bar.box(DARK, (0, 0.0, 0.1), (0.06, 0.05, 0.04))                                # lamp
    bar.disc(CHROME, (0, 0.0, 0.121), (0, 0, 1), 0.018, seg=8, both=False)

    # Cranks and chainring turn about the bottom bracket; pedals at 0.17 m, right arm down.
    crank = Mesh()
    crank.tube(CHROME, (0.09, 0, 0), (-0.09, 0, 0), 0.012, seg=6)
    crank.torus(CHROME, (0.06, 0, 0), (1, 0, 0), 0.095, 0.008, seg=20, sides=4)
    for k in range(5):
        a = 2 * math.pi * k / 5
        crank.box(CHROME, (0.06, 0.05 * math.cos(a), 0.05 * math.sin(a)), (0.006, 0.1, 0.018), rot=(math.degrees(-a), 0, 0))
    crank.box(CHROME, (0.088, -0.085, 0), (0.014, 0.19, 0.028))
    crank.box(CHROME, (-0.088, 0.085, 0), (0.014, 0.19, 0.028))
    crank.box(DARK, (0.13, -0.17, 0), (0.08, 0.022, 0.09))
    crank.box(DARK, (-0.13, 0.17, 0), (0.08, 0.022, 0.09))

    roots = [Node("frame", (0, 0, 0), frame),
             Node("handlebar", (0, 0.98, 0.45), bar),
             Node("crank", bb, crank),
             Node("wheel_front", (0, 0.34, 0.56), wheel_mesh(0.34)),
             Node("wheel_rear", rear, wheel_mesh(0.34))]
    mats = [mat("paint", (0.86, 0.22, 0.16), roughness=0.4), mat("chrome", (0.78, 0.79, 0.82), roughness=0.2, metallic=1),
            mat("rubber", (0.07, 0.07, 0.075)), mat("dark", (0.14, 0.14, 0.15))]
    return roots, mats


# ---------------------------------------------------------------------------------------------
# Go-kart: front wheels (r 0.16) at (+-0.5, 0.16, 0.55), rear (r 0.18) at (+-0.5, 0.18, -0.5).
# ---------------------------------------------------------------------------------------------
def kart_wheel(radius, width, side):
    BODY, TRIM, TUBE, RUBBER, DARK = 0, 1, 2, 3, 4
    m = Mesh()
    hw = width / 2
    # Tyre: a rounded drum; the rim shows on the outside, the hub on the axle side.
    m.tube(RUBBER, (-hw + 0.02, 0, 0), (hw - 0.02, 0, 0), radius, seg=18, caps=False)
    m.torus(RUBBER, (hw - 0.02, 0, 0), (1, 0, 0), radius - 0.02, 0.02, seg=18, sides=4)
    m.torus(RUBBER, (-hw + 0.02, 0, 0), (1, 0, 0), radius - 0.02, 0.02, seg=18, sides=4)
    out = side * (hw - 0.005)
    m.disc(TRIM, (out, 0, 0), (side, 0, 0), radius * 0.62, seg=14, both=False)
    m.disc(DARK, (-out, 0, 0), (-side, 0, 0), radius * 0.62, seg=10, both=False)
    m.tube(TUBE, (out, 0, 0), (out + side * 0.02, 0, 0), radius * 0.2, seg=8)
    for k in range(5):
        a = 2 * math.pi * k / 5
        m.box(DARK, (out + side * 0.004, radius * 0.4 * math.cos(a), radius * 0.4 * math.sin(a)), (0.006, 0.03, 0.03))
    return m


def gokart():
    BODY, TRIM, TUBE, RUBBER, DARK = 0, 1, 2, 3, 4
    ch = Mesh()
    # Tube frame: two side rails, cross members, the front axle beam.
    for x in (0.28, -0.28):
        ch.tube(TUBE, (x, 0.12, -0.7), (x, 0.12, 0.45), 0.018, seg=6)
        ch.tube(TUBE, (x, 0.12, 0.45), (x * 0.6, 0.13, 0.82), 0.018, seg=6)
        ch.tube(TUBE, (x * 1.6, 0.16, 0.55), (x, 0.13, 0.55), 0.016, seg=6)       # stub axles
        ch.tube(TUBE, (x * 1.55, 0.15, 0.2), (x * 1.55, 0.15, -0.28), 0.014, seg=6)  # nerf bars
        ch.tube(TUBE, (x * 1.55, 0.15, 0.2), (x, 0.12, 0.3), 0.014, seg=6)
        ch.tube(TUBE, (x * 1.55, 0.15, -0.28), (x, 0.12, -0.35), 0.014, seg=6)
    for z in (-0.7, -0.35, 0.1, 0.45):
        ch.tube(TUBE, (0.28, 0.12, z), (-0.28, 0.12, z), 0.016, seg=6)
    ch.tube(TUBE, (0.17, 0.13, 0.82), (-0.17, 0.13, 0.82), 0.016, seg=6)
    ch.tube(TUBE, (0.55, 0.18, -0.5), (-0.55, 0.18, -0.5), 0.02, seg=8)             # rear axle
    ch.box(DARK, (0, 0.105, -0.05), (0.52, 0.012, 1.1))                              # floor pan
    # Bodywork: the nose fairing, side pods, a rear bumper and the number board.
    ch.ellipsoid(BODY, (0, 0.22, 0.84), (0.34, 0.1, 0.2), seg=14, rings=6, lat_range=(0.0, 0.6))
    ch.box(BODY, (0, 0.19, 0.93), (0.7, 0.08, 0.1))
    ch.box(BODY, (0, 0.22, 0.6), (0.3, 0.12, 0.3), rot=(-12, 0, 0))                 # front panel
    ch.box(TRIM, (0, 0.3, 0.56), (0.24, 0.13, 0.02), rot=(-55, 0, 0))               # number board
    for s in (1, -1):
        ch.box(BODY, (s * 0.44, 0.19, -0.05), (0.16, 0.1, 0.62))                     # side pods
        ch.box(TRIM, (s * 0.52, 0.19, -0.05), (0.005, 0.05, 0.5))
        ch.ellipsoid(BODY, (s * 0.44, 0.19, 0.26), (0.08, 0.05, 0.08), seg=8, rings=4)
    ch.tube(TUBE, (0.6, 0.22, -0.9), (-0.6, 0.22, -0.9), 0.025, seg=8)               # rear bumper
    for s in (1, -1):
        ch.tube(TUBE, (s * 0.6, 0.22, -0.9), (s * 0.3, 0.14, -0.7), 0.02, seg=6)
    ch.box(BODY, (0, 0.22, -0.94), (0.9, 0.09, 0.05))
    # Bucket seat: a rounded base, back and sides.
    ch.box(DARK, (0, 0.18, -0.2), (0.36, 0.06, 0.36))
    ch.box(DARK, (0, 0.38, -0.4), (0.38, 0.4, 0.05), rot=(-15, 0, 0))
    for s in (1, -1):
        ch.box(DARK, (s * 0.19, 0.27, -0.27), (0.04, 0.2, 0.36), rot=(-8, 0, 0))
    # Engine behind the seat on the right, with its exhaust and the chain guard.
    ch.box(TRIM, (0.3, 0.28, -0.6), (0.2, 0.2, 0.22))
    for k in range(4):
        ch.box(TUBE, (0.3, 0.40 + k * 0.025, -0.6), (0.22, 0.012, 0.24))
    ch.tube(TUBE, (0.4, 0.3, -0.55), (0.48, 0.34, -0.8), 0.022, seg=8)
    ch.tube(DARK, (0.48, 0.34, -0.8), (0.5, 0.36, -0.92), 0.032, seg=8)
    ch.tube(DARK, (0.3, 0.18, -0.5), (0.3 + 0.03, 0.18, -0.5), 0.07, seg=14)         # sprocket
    ch.box(DARK, (0.36, 0.22, -0.55), (0.02, 0.16, 0.22))
    # Pedals and the steering column (to the wheel's hub at (0, 0.5, 0.25)).
    for s in (0.09, -0.09):
        ch.box(TUBE, (s, 0.17, 0.68), (0.07, 0.1, 0.02), rot=(-30, 0, 0))
    ch.tube(TUBE, (0, 0.2, 0.62), (0, 0.5, 0.25), 0.014, seg=6)

    # The steering wheel in its own frame: its axis is Y (the prefab tilts it back to the driver).
    sw = Mesh()
    sw.torus(DARK, (0, 0, 0), (0, 1, 0), 0.15, 0.017, seg=20, sides=6)
    sw.tube(TUBE, (0, -0.01, 0), (0, 0.03, 0), 0.03, seg=10)
    for a in (90, 210, 330):
        r = math.radians(a)
        sw.box(TUBE, (0.075 * math.cos(r), 0.01, 0.075 * math.sin(r)), (0.15, 0.012, 0.025), rot=(0, -a, 0))
    sw.disc(TRIM, (0, 0.032, 0), (0, 1, 0), 0.025, seg=10, both=False)

    roots = [Node("chassis", (0, 0, 0), ch), Node("steering_wheel", (0, 0.5, 0.25), sw)]
    for name, pos, r, w, side in (("wheel_fl", (-0.5, 0.16, 0.55), 0.16, 0.14, -1), ("wheel_fr", (0.5, 0.16, 0.55), 0.16, 0.14, 1),
                                  ("wheel_rl", (-0.5, 0.18, -0.5), 0.18, 0.2, -1), ("wheel_rr", (0.5, 0.18, -0.5), 0.18, 0.2, 1)):
        roots.append(Node(name, pos, kart_wheel(r, w, side)))
    mats = [mat("body", (0.13, 0.45, 0.9), roughness=0.35), mat("trim", (0.98, 0.78, 0.12), roughness=0.4),
            mat("tube", (0.72, 0.73, 0.76), roughness=0.3, metallic=1), mat("rubber", (0.07, 0.07, 0.075)),
            mat("dark", (0.13, 0.13, 0.14))]
    return roots, mats


# ---------------------------------------------------------------------------------------------
# Goat: body along Z at 0.8 m, legs hung from (+-0.16, 0.62, +-0.42), head pivot (0, 1.08, 0.6).
# ---------------------------------------------------------------------------------------------
def goat():
    FUR, HORN, DARK, PINK = 0, 1, 2, 3
    body = Mesh()
    body.ellipsoid(FUR, (0, 0.82, -0.02), (0.22, 0.24, 0.52), seg=16, rings=10, rot=(0, 0, 0))
    body.ellipsoid(FUR, (0, 0.86, 0.36), (0.2, 0.22, 0.22), seg=12, rings=7)            # chest
    body.ellipsoid(FUR, (0, 0.84, -0.4), (0.2, 0.2, 0.2), seg=12, rings=7)             # rump
    body.capsule(FUR, (0, 0.92, 0.42), (0, 1.06, 0.58), 0.1, seg=10, rings=2)           # neck
    body.capsule(FUR, (0, 0.95, -0.55), (0, 1.07, -0.62), 0.035, seg=6, rings=2)        # tail
    body.ellipsoid(PINK, (0, 0.6, -0.22), (0.05, 0.04, 0.06), seg=8, rings=4)           # udder
    body.tube(DARK, (0, 0.95, 0.5), (0, 0.88, 0.55), 0.11, seg=12, caps=False)          # collar
    body.ellipsoid(HORN, (0, 0.8, 0.62), (0.045, 0.06, 0.045), seg=8, rings=5)          # bell

    head = Mesh()
    head.ellipsoid(FUR, (0, 0.0, 0.06), (0.11, 0.11, 0.15), seg=12, rings=7)
    head.ellipsoid(FUR, (0, -0.06, 0.22), (0.075, 0.075, 0.1), seg=10, rings=6, rot=(25, 0, 0))
    head.ellipsoid(DARK, (0, -0.07, 0.31), (0.04, 0.03, 0.02), seg=8, rings=4)          # nose
    for s in (1, -1):
        # Horns curve back in three pieces; the ears stick out sideways and droop.
        p0, p1, p2, p3 = (s * 0.05, 0.08, 0.08), (s * 0.07, 0.19, 0.02), (s * 0.09, 0.24, -0.07), (s * 0.11, 0.22, -0.15)
        head.tube(HORN, p0, p1, 0.028, seg=6, r_b=0.021)
        head.tube(HORN, p1, p2, 0.021, seg=6, r_b=0.014)
        head.tube(HORN, p2, p3, 0.014, seg=6, r_b=0.005)
        head.ellipsoid(FUR, (s * 0.14, 0.02, 0.02), (0.07, 0.018, 0.035), seg=8, rings=4, rot=(0, 0, s * -25))
        head.ellipsoid(DARK, (s * 0.07, 0.03, 0.14), (0.018, 0.022, 0.018), seg=6, rings=4)  # eyes
    head.tube(FUR, (0, -0.12, 0.2), (0, -0.22, 0.18), 0.025, seg=6, r_b=0.004)              # beard

    roots = [Node("body", (0, 0, 0), body), Node("head", (0, 1.08, 0.6), head)]
    for name, pos, front in (("leg_fl", (-0.16, 0.62, 0.42), True), ("leg_fr", (0.16, 0.62, 0.42), True),
                             ("leg_rl", (-0.16, 0.62, -0.42), False), ("leg_rr", (0.16, 0.62, -0.42), False)):
        leg = Mesh()
        knee = (0, -0.26, 0.03 if front else -0.05)
        leg.capsule(FUR, (0, 0.05, 0), knee, 0.06 if front else 0.075, seg=8, rings=2, r_b=0.04)
        leg.tube(FUR, knee, (0, -0.46, 0.0), 0.032, seg=8, r_b=0.028)
        leg.tube(HORN, (0, -0.46, 0.01), (0, -0.52, 0.02), 0.034, seg=8, r_b=0.038)        # hoof
        roots.append(Node(name, pos, leg))
    mats = [mat("fur", (1, 1, 1), texture="goat"), mat("horn", (0.42, 0.36, 0.3), roughness=0.5),
            mat("dark", (0.12, 0.1, 0.09)), mat("pink", (0.92, 0.66, 0.66))]
    return roots, mats


# ---------------------------------------------------------------------------------------------
# Rider: origin between the hip joints. Material 0 the outfit, 1 the helmet (the garage's
# choices), 2 skin, 3 shoes and gloves. The torso and head hang from the hips upright; the
# game bends the spine, turns the head and reaches the arms and legs to the bars and pedals.
# ---------------------------------------------------------------------------------------------
UPPER_ARM, FOREARM, THIGH, SHIN = 0.28, 0.27, 0.44, 0.43


def rider():
    OUTFIT, HELMET, SKIN, DARK = 0, 1, 2, 3
    torso = Mesh()
    torso.ellipsoid(OUTFIT, (0, 0.02, -0.01), (0.16, 0.1, 0.12), seg=12, rings=6, v_range=(0.55, 0.75))  # hips
    torso.capsule(OUTFIT, (0, 0.08, 0), (0, 0.44, 0.0), 0.13, seg=12, rings=3, r_b=0.15, v0=0.6, v1=0.05)  # trunk
    torso.ellipsoid(OUTFIT, (0, 0.45, 0), (0.2, 0.07, 0.1), seg=12, rings=5, v_range=(0.0, 0.1))          # shoulders
    torso.tube(SKIN, (0, 0.5, 0.0), (0, 0.58, 0.01), 0.045, seg=8, caps=False)                          # neck

    head = Mesh()
    head.ellipsoid(SKIN, (0, 0.09, 0.01), (0.085, 0.105, 0.095), seg=12, rings=7)
    head.ellipsoid(SKIN, (0, 0.08, 0.095), (0.016, 0.022, 0.02), seg=6, rings=3)                        # nose
    head.ellipsoid(HELMET, (0, 0.125, -0.005), (0.115, 0.105, 0.145), seg=14, rings=6, lat_range=(0.0, 0.52))
    head.box(HELMET, (0, 0.16, -0.14), (0.05, 0.02, 0.04), rot=(20, 0, 0))                               # tail of the shell
    head.box(DARK, (0, 0.125, 0.12), (0.13, 0.018, 0.05), rot=(-15, 0, 0))                               # peak
    head.box(DARK, (0, 0.075, 0.085), (0.15, 0.035, 0.02))                                               # glasses
    for s in (1, -1):
        head.tube(DARK, (s * 0.085, 0.11, 0.0), (s * 0.07, 0.0, 0.03), 0.006, seg=4, caps=False)         # strap

    roots = [Node("torso", (0, 0, 0), torso)]
    roots[0].add(Node("head", (0, 0.58, 0.01), head))
    for side, x in (("l", -1), ("r", 1)):
        upper = Mesh()
        upper.capsule(OUTFIT, (0, 0.0, 0), (0, -UPPER_ARM, 0), 0.05, seg=8, rings=2, r_b=0.042, v0=0.1, v1=0.35)
        fore = Mesh()
        fore.tube(SKIN, (0, 0.0, 0), (0, -FOREARM + 0.03, 0), 0.038, seg=8, r_b=0.032)
        fore.ellipsoid(DARK, (0, -FOREARM - 0.01, 0.005), (0.035, 0.05, 0.045), seg=8, rings=5)          # glove
        shoulder = torso_node = roots[0]
        ua = torso_node.add(Node("upper_arm_" + side, (x * 0.19, 0.45, 0.0), upper))
        ua.add(Node("forearm_" + side, (0, -UPPER_ARM, 0), fore))
        thigh = Mesh()
        thigh.capsule(OUTFIT, (0, 0.0, 0), (0, -THIGH, 0), 0.075, seg=10, rings=2, r_b=0.055, v0=0.6, v1=0.85)
        shin = Mesh()
        shin.capsule(OUTFIT, (0, 0.0, 0), (0, -SHIN + 0.06, 0), 0.052, seg=8, rings=2, r_b=0.04, v0=0.85, v1=1.0)
        shin.tube(SKIN, (0, -SHIN + 0.1, 0), (0, -SHIN + 0.02, 0), 0.038, seg=8, caps=False)             # sock
        shin.box(DARK, (0, -SHIN - 0.01, 0.05), (0.085, 0.06, 0.22))                                     # shoe
        th = Node("thigh_" + side, (x * 0.095, 0, 0), thigh)
        th.add(Node("shin_" + side, (0, -THIGH, 0), shin))
        roots.append(th)
        del shoulder
    mats = [mat("outfit", (1, 1, 1), texture="body0"), mat("helmet", (1, 1, 1), texture="helmet0", roughness=0.3),
            mat("skin", (0.93, 0.74, 0.6)), mat("dark", (0.12, 0.12, 0.13))]
    return roots, mats

# ---------------------------------------------------------------------------------------------
# Scenery props, one file: each top node stands on the ground at its origin, metres as placed
# at scale 1. Few facets each (a level stands hundreds of them, drawn instanced), few shared
# materials, colours from the painted textures; the generators vary size, yaw and tint per copy.
# ---------------------------------------------------------------------------------------------
BARK, LEAVES, STONE, CLOTH, SKIN, DARK_P, STRIPES, PAINT_P = range(8)


def cone(m, mat, base, apex, r, seg):
    m.tube(mat, base, apex, r, seg=seg, caps=False, r_b=0.0)
    m.disc(mat, base, (0, -1, 0), r, seg=seg, both=False)


def lumpy(m, mat, centre, radii, seg, rings, seed, amount):
    """An ellipsoid pushed in and out a little at every vertex (rocks, crowns), the same each run."""
    def jitter(r, c):
        if r == 0 or r == rings:
            return 1.0
        h = ((c % seg) * 7919 + r * 104729 + seed * 1299709) % 1000 / 1000.0
        return 1.0 + amount * (h - 0.5) * 2

    def unit(r, c):
        lat = math.pi * r / rings
        lon = 2 * math.pi * c / seg
        return (math.sin(lat) * math.sin(lon), math.cos(lat), math.sin(lat) * math.cos(lon))

    def point(r, c):
        s, k = unit(r, c), jitter(r, c)
        return (centre[0] + s[0] * radii[0] * k, centre[1] + s[1] * radii[1] * k, centre[2] + s[2] * radii[2] * k)

    m.grid(mat, rings, seg, point, lambda r, c: (unit(r, c)[0] / radii[0], unit(r, c)[1] / radii[1], unit(r, c)[2] / radii[2]),
           lambda r, c: (c / seg * 2, r / rings * 2))


def props():
    nodes = []
    # Broadleaf: a short trunk and a crown of three lumps.
    t = Mesh()
    t.tube(BARK, (0, -0.2, 0), (0, 2.8, 0), 0.24, seg=6, caps=False, r_b=0.17)
    lumpy(t, LEAVES, (0, 3.9, 0), (1.9, 1.6, 1.9), 7, 4, 1, 0.12)
    lumpy(t, LEAVES, (0.7, 3.2, 0.5), (1.2, 1.0, 1.2), 6, 3, 2, 0.1)
    nodes.append(Node("tree_round", (0, 0, 0), t))
    # Pine: three stacked cones.
    t = Mesh()
    t.tube(BARK, (0, -0.2, 0), (0, 1.6, 0), 0.22, seg=5, caps=False, r_b=0.18)
    for y, r, h in ((1.3, 1.8, 3.2), (3.0, 1.4, 2.8), (4.6, 0.95, 2.6)):
        cone(t, LEAVES, (0, y, 0), (0, y + h, 0), r, 8)
    nodes.append(Node("tree_pine", (0, 0, 0), t))
    # Birch: a tall pale trunk and a narrow crown.
    t = Mesh()
    t.tube(PAINT_P, (0, -0.2, 0), (0, 4.2, 0), 0.15, seg=5, caps=False, r_b=0.1)
    lumpy(t, LEAVES, (0, 4.6, 0), (1.2, 2.2, 1.2), 6, 4, 3, 0.15)
    nodes.append(Node("tree_birch", (0, 0, 0), t))
    # Dead tree: a bare trunk and three branches.
    t = Mesh()
    t.tube(BARK, (0, -0.2, 0), (0, 3.8, 0), 0.22, seg=5, caps=False, r_b=0.09)
    for a, b in (((0, 2.0, 0), (1.2, 3.2, 0.3)), ((0, 2.6, 0), (-1.0, 3.6, -0.4)), ((0, 3.1, 0), (0.3, 4.2, -0.9))):
        t.tube(BARK, a, b, 0.09, seg=4, caps=False, r_b=0.03)
    nodes.append(Node("tree_dead", (0, 0, 0), t))
    # Bush: two low lumps.
    t = Mesh()
    lumpy(t, LEAVES, (0, 0.45, 0), (0.9, 0.65, 0.8), 6, 3, 4, 0.15)
    lumpy(t, LEAVES, (0.6, 0.35, 0.3), (0.6, 0.45, 0.55), 5, 3, 5, 0.15)
    nodes.append(Node("bush", (0, 0, 0), t))
    # Rocks: a boulder and a flat slab, half sunk.
    t = Mesh()
    lumpy(t, STONE, (0, 0.25, 0), (0.8, 0.6, 0.7), 7, 4, 6, 0.22)
    nodes.append(Node("rock", (0, 0, 0), t))
    t = Mesh()
    lumpy(t, STONE, (0, 0.1, 0), (1.2, 0.4, 0.9), 6, 3, 7, 0.25)
    nodes.append(Node("rock_flat", (0, 0, 0), t))
    # Fence: a 4 m span along Z centred on the origin, two posts and two rails.
    t = Mesh()
    for z in (-2.0, 2.0):
        t.box(BARK, (0, 0.55, z), (0.12, 1.1, 0.12))
    for y in (0.4, 0.85):
        t.box(BARK, (0, y, 0.0), (0.05, 0.12, 4.0), uv_scale=0.5)
    nodes.append(Node("fence", (0, 0, 0), t))
    # Bend sign: a post and a red and white board facing -Z (toward the rider coming along +Z).
    t = Mesh()
    t.tube(PAINT_P, (0, 0, 0), (0, 1.3, 0), 0.05, seg=4, caps=False)
    t.box(STRIPES, (0, 1.45, 0), (1.3, 0.5, 0.06))
    nodes.append(Node("sign", (0, 0, 0), t))
    # Flag on a pole; the cloth takes the copy's colour.
    t = Mesh()
    t.tube(PAINT_P, (0, 0, 0), (0, 4.0, 0), 0.05, seg=4, caps=False)
    t.box(CLOTH, (0.55, 3.5, 0), (1.0, 0.9, 0.03))
    nodes.append(Node("flag", (0, 0, 0), t))
    # Spectator with both arms up; shirt in the copy's colour.
    t = Mesh()
    for x in (0.1, -0.1):
        t.tube(DARK_P, (x, 0, 0), (x, 0.85, 0), 0.075, seg=4, caps=False)
    t.capsule(CLOTH, (0, 0.95, 0), (0, 1.35, 0), 0.19, seg=6, rings=1)
    t.ellipsoid(SKIN, (0, 1.68, 0), (0.12, 0.14, 0.12), seg=6, rings=4)
    for x in (1, -1):
        t.tube(CLOTH, (x * 0.18, 1.4, 0), (x * 0.38, 1.95, 0.05), 0.05, seg=4, caps=False)
    nodes.append(Node("spectator", (0, 0, 0), t))
    mats = [mat("bark", (1, 1, 1), texture="wood"), mat("leaves", (1, 1, 1), texture="leaves"),
            mat("stone", (1, 1, 1), texture="rock"), mat("cloth", (1, 1, 1), texture="white"),
            mat("skin", (0.9, 0.72, 0.58)), mat("dark", (0.2, 0.2, 0.25)),
            mat("stripes", (1, 1, 1), texture="kerb"), mat("paint", (0.92, 0.92, 0.88), texture="white")]
    return nodes, mats


# ---------------------------------------------------------------------------------------------
# City street props, one file: each top node stands on the ground at its origin facing +Z.
# Six shared materials; the city generator tints the paint per copy (car bodies, bins, signs),
# so every copy of a kind is one instanced draw per material.
# ---------------------------------------------------------------------------------------------
C_PAINT, C_GLASS, C_DARK, C_METAL, C_WOOD, C_STRIPES = range(6)


def extrude(m, mat, profile, half, uv_scale=0.5):
    """A convex side profile [(z, y), ...] (counter-clockwise seen from +X) made solid from
    x = -half to +half: two flat sides and a band of faces round the outline."""
    n = len(profile)
    cz = sum(p[0] for p in profile) / n
    cy = sum(p[1] for p in profile) / n
    for sx in (1, -1):
        ids = [m.vert(mat, (sx * half, y, z), (sx, 0, 0), (z * uv_scale, y * uv_scale)) for z, y in profile]
        for k in range(1, n - 1):
            m.tri(mat, ids[0], ids[k], ids[k + 1], (sx, 0, 0))
    for k in range(n):
        (z0, y0), (z1, y1) = profile[k], profile[(k + 1) % n]
        # Outward: away from the profile's middle.
        out = (0, (y0 + y1) / 2 - cy, (z0 + z1) / 2 - cz)
        d = (0, y1 - y0, z1 - z0)
        nrm = v_norm((0, -d[2], d[1]))
        if v_dot(nrm, out) < 0:
            nrm = v_mul(nrm, -1)
        a = m.vert(mat, (half, y0, z0), nrm, (0, 0))
        b = m.vert(mat, (-half, y0, z0), nrm, (1, 0))
        c = m.vert(mat, (-half, y1, z1), nrm, (1, 1))
        e = m.vert(mat, (half, y1, z1), nrm, (0, 1))
        m.tri(mat, a, b, c, nrm)
        m.tri(mat, a, c, e, nrm)


def city_props():
    nodes = []
    # Small hatchback, 4.1 m long and 1.76 m wide: a painted body, a glass house with a painted
    # roof, dark bumpers and four wheels, pale lamps: four materials.
    t = Mesh()
    extrude(t, C_PAINT, [(-2.05, 0.3), (2.05, 0.3), (2.05, 0.62), (1.95, 0.8), (1.05, 0.93), (-1.85, 0.98), (-2.05, 0.86)], 0.88)
    extrude(t, C_GLASS, [(-1.8, 0.96), (1.0, 0.92), (0.3, 1.38), (-1.55, 1.42)], 0.8)
    t.box(C_PAINT, (0, 1.445, -0.62), (1.5, 0.06, 1.78))                                   # roof
    for z in (2.07, -2.07):
        t.box(C_DARK, (0, 0.38, z), (1.78, 0.16, 0.08))                                      # bumpers
    for s in (1, -1):
        t.box(C_METAL, (s * 0.62, 0.7, 2.03), (0.32, 0.12, 0.05))                            # head lamps
        t.box(C_METAL, (s * 0.68, 0.78, -2.03), (0.24, 0.14, 0.05))                           # tail lamps
        for z in (1.3, -1.3):
            t.tube(C_DARK, (s * 0.74, 0.31, z), (s * 0.92, 0.31, z), 0.31, seg=10)          # wheels
    nodes.append(Node("car", (0, 0, 0), t))
    # Park bench, 1.8 m along X: wooden seat and back slats on two dark iron frames.
    t = Mesh()
    for k in range(3):
        t.box(C_WOOD, (0, 0.45, -0.18 + k * 0.14), (1.8, 0.04, 0.11))
    for k in range(2):
        t.box(C_WOOD, (0, 0.62 + k * 0.16, -0.3), (1.8, 0.1, 0.035), rot=(-12, 0, 0))
    for x in (0.75, -0.75):
        t.box(C_DARK, (x, 0.22, 0.12), (0.06, 0.44, 0.06))
        t.box(C_DARK, (x, 0.42, -0.3), (0.06, 0.84, 0.06), rot=(-10, 0, 0))
        t.box(C_DARK, (x, 0.42, -0.06), (0.06, 0.05, 0.48))
    nodes.append(Node("bench", (0, 0, 0), t))
    # Litter bin on a post: a painted drum with a dark rim.
    t = Mesh()
    t.tube(C_DARK, (0, 0, 0), (0, 0.55, 0), 0.04, seg=5, caps=False)
    t.tube(C_PAINT, (0, 0.4, 0), (0, 0.95, 0), 0.24, seg=8)
    t.tube(C_DARK, (0, 0.93, 0), (0, 0.98, 0), 0.25, seg=8)
    nodes.append(Node("bin", (0, 0, 0), t))
    # Bollard: a dark post with a pale band.
    t = Mesh()
    t.tube(C_DARK, (0, 0, 0), (0, 0.9, 0), 0.1, seg=6)
    t.tube(C_METAL, (0, 0.68, 0), (0, 0.78, 0), 0.105, seg=6, caps=False)
    nodes.append(Node("bollard", (0, 0, 0), t))
    # Street sign: a pole and a painted board facing +Z (the board takes the copy's colour).
    t = Mesh()
    t.tube(C_METAL, (0, 0, 0), (0, 2.6, 0), 0.045, seg=5, caps=False)
    t.box(C_PAINT, (0, 2.35, 0.06), (0.62, 0.62, 0.04))
    t.box(C_METAL, (0, 2.35, 0.035), (0.68, 0.68, 0.02))
    nodes.append(Node("street_sign", (0, 0, 0), t))
    # Bus shelter, 3.6 m along X and 1.5 m deep, open to +Z: a painted roof on four posts, a
    # glass back and a bench inside.
    t = Mesh()
    for x in (1.75, -1.75):
        for z in (0.65, -0.65):
            t.box(C_METAL, (x, 1.2, z), (0.08, 2.4, 0.08))
    t.box(C_PAINT, (0, 2.45, 0), (3.8, 0.12, 1.6))
    t.box(C_GLASS, (0, 1.3, -0.68), (3.5, 2.0, 0.04))
    for x in (1.75, -1.75):
        t.box(C_GLASS, (x, 1.3, 0.0), (0.04, 2.0, 1.2))
    t.box(C_WOOD, (0, 0.46, -0.45), (2.8, 0.06, 0.36))
    t.box(C_METAL, (0, 0.22, -0.45), (2.6, 0.44, 0.06))
    nodes.append(Node("bus_shelter", (0, 0, 0), t))
    # Kiosk, 2.4 m square: a painted booth, a glass counter front (+Z), a striped awning.
    t = Mesh()
    t.box(C_PAINT, (0, 1.3, 0), (2.4, 2.6, 2.4))
    t.box(C_GLASS, (0, 1.45, 1.21), (1.9, 0.9, 0.04))
    t.box(C_DARK, (0, 0.95, 1.35), (2.0, 0.06, 0.3))
    t.box(C_STRIPES, (0, 2.3, 1.55), (2.5, 0.06, 0.8), rot=(-14, 0, 0))
    t.box(C_DARK, (0, 2.68, 0), (2.55, 0.16, 2.55))
    nodes.append(Node("kiosk", (0, 0, 0), t))
    mats = [mat("paint", (1, 1, 1), texture="white", roughness=0.35), mat("glass", (0.18, 0.24, 0.3), roughness=0.1),
            mat("dark", (0.13, 0.13, 0.14)), mat("metal", (0.8, 0.8, 0.78), roughness=0.3, metallic=1),
            mat("wood", (1, 1, 1), texture="wood"), mat("stripes", (1, 1, 1), texture="kerb")]
    return nodes, mats


MODELS = {"bicycle": bicycle, "gokart": gokart, "goat": goat, "rider": rider, "props": props, "city": city_props}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in MODELS.items():
        roots, mats = make()
        tris = write_glb(os.path.join(OUT, name + ".glb"), roots, mats)
        print("%s.glb: %d triangles" % (name, tris))


if __name__ == "__main__":
    main()
