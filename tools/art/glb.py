"""A small glTF 2.0 binary writer and the shapes the game's models are made of (stdlib only).

Shapes are authored in the game's axes (X right, Y up, Z forward, metres) and turned into glTF's
(-X right) when written: x is mirrored and every triangle's winding reversed, which the game's
loader undoes. Output is deterministic: the same script writes the same bytes on every machine
(floats are rounded to float32 through struct, the JSON is written with fixed separators).
"""
import json
import math
import struct


def v_add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def v_sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def v_mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def v_dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def v_cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def v_len(a):
    return math.sqrt(v_dot(a, a))


def v_norm(a):
    n = v_len(a)
    return (0.0, 1.0, 0.0) if n < 1e-12 else v_mul(a, 1.0 / n)


def basis_from_axis(axis):
    """Two unit vectors perpendicular to `axis` and to each other."""
    a = v_norm(axis)
    ref = (1.0, 0.0, 0.0) if abs(a[0]) < 0.9 else (0.0, 0.0, 1.0)
    u = v_norm(v_cross(ref, a))
    w = v_cross(a, u)
    return u, w


def rot_x(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)


def rot_y(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


def rot_z(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2])


class Mesh:
    """Triangles grouped by material index; each group becomes one glTF primitive."""

    def __init__(self):
        self.groups = {}

    def _group(self, mat):
        return self.groups.setdefault(mat, {"p": [], "n": [], "uv": [], "i": []})

    def vert(self, mat, p, n, uv):
        g = self._group(mat)
        g["p"].append(tuple(p))
        g["n"].append(v_norm(n))
        g["uv"].append(tuple(uv))
        return len(g["p"]) - 1

    def tri(self, mat, a, b, c, outward=None):
        """A triangle of vertices a, b, c, turned to face `outward` (else its vertex normals)."""
        g = self._group(mat)
        pa, pb, pc = g["p"][a], g["p"][b], g["p"][c]
        n = v_cross(v_sub(pb, pa), v_sub(pc, pa))
        if v_len(n) < 1e-14:
            return
        o = outward if outward is not None else v_add(v_add(g["n"][a], g["n"][b]), g["n"][c])
        if v_dot(n, o) < 0:
            b, c = c, b
        g["i"].extend((a, b, c))

    def grid(self, mat, rows, cols, point, normal, uv, wrap=False):
        """A surface from a (rows+1) x (cols+1) grid of point(r, c) / normal(r, c) / uv(r, c)."""
        idx = [[self.vert(mat, point(r, c), normal(r, c), uv(r, c)) for c in range(cols + 1)] for r in range(rows + 1)]
        for r in range(rows):
            for c in range(cols):
                a, b, d, e = idx[r][c], idx[r][c + 1], idx[r + 1][c], idx[r + 1][c + 1]
                self.tri(mat, a, b, e)
                self.tri(mat, a, e, d)

    def box(self, mat, centre, size, rot=(0, 0, 0), uv_scale=1.0):
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        faces = [((1, 0, 0), (0, 0, 1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
                 ((0, 1, 0), (1, 0, 0), (0, 0, 1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
                 ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (1, 0, 0), (0, 1, 0))]
        for n, u, w in faces:
            corners = []
            for su, sw in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = (n[0] * hx + su * u[0] * hx + sw * w[0] * hx,
                     n[1] * hy + su * u[1] * hy + sw * w[1] * hy,
                     n[2] * hz + su * u[2] * hz + sw * w[2] * hz)
                corners.append((p, ((su + 1) / 2 * uv_scale, (sw + 1) / 2 * uv_scale)))
            ids = [self.vert(mat, v_add(centre, self._rot(p, rot)), self._rot(n, rot), t) for p, t in corners]
            nn = self._rot(n, rot)
            self.tri(mat, ids[0], ids[1], ids[2], nn)
            self.tri(mat, ids[0], ids[2], ids[3], nn)

    @staticmethod
    def _rot(p, rot):
        # Roll about Z, then pitch about X, then yaw about Y, as the game's Euler angles.
        return rot_y(rot_x(rot_z(p, rot[2]), rot[0]), rot[1])

    def tube(self, mat, a, b, r, seg=8, caps=True, r_b=None, v0=0.0, v1=1.0, phase=0.0):
        """A round tube from point a to point b (radius r at a, r_b at b)."""
        r_b = r if r_b is None else r_b
        axis = v_sub(b, a)
        u, w = basis_from_axis(axis)
        ax = v_norm(axis)
        slope = (r - r_b) / max(v_len(axis), 1e-9)

        def ring_dir(c):
            t = 2 * math.pi * c / seg + phase
            return v_add(v_mul(u, math.cos(t)), v_mul(w, math.sin(t)))

        def point(row, c):
            base, rad = (a, r) if row == 0 else (b, r_b)
            return v_add(base, v_mul(ring_dir(c), rad))

        self.grid(mat, 1, seg, point, lambda row, c: v_add(ring_dir(c), v_mul(ax, slope)),
                  lambda row, c: (c / seg, v0 if row == 0 else v1))
        if caps:
            for centre, rad, n in ((a, r, v_mul(ax, -1)), (b, r_b, ax)):
                ci = self.vert(mat, centre, n, (0.5, 0.5))
                ring = [self.vert(mat, v_add(centre, v_mul(ring_dir(c), rad)), n, (0.5, 0.5)) for c in range(seg)]
                for c in range(seg):
                    self.tri(mat, ci, ring[c], ring[(c + 1) % seg], n)

    def ellipsoid(self, mat, centre, radii, seg=12, rings=8, rot=(0, 0, 0), v_range=(0.0, 1.0), lat_range=(0.0, 1.0)):
        """An ellipsoid; u runs around Y, v from the top (0) down. lat_range cuts a band of it."""
        def unit(r, c):
            lat = math.pi * (lat_range[0] + (lat_range[1] - lat_range[0]) * r / rings)
            lon = 2 * math.pi * c / seg
            return (math.sin(lat) * math.sin(lon), math.cos(lat), math.sin(lat) * math.cos(lon))

        def point(r, c):
            s = unit(r, c)
            return v_add(centre, self._rot((s[0] * radii[0], s[1] * radii[1], s[2] * radii[2]), rot))

        def normal(r, c):
            s = unit(r, c)
            return self._rot((s[0] / radii[0], s[1] / radii[1], s[2] / radii[2]), rot)

        self.grid(mat, rings, seg, point, normal,
                  lambda r, c: (c / seg, v_range[0] + (v_range[1] - v_range[0]) * r / rings))

    def capsule(self, mat, a, b, r, seg=8, rings=3, r_b=None, v0=0.0, v1=1.0):
        """A tube with round ends (hemispheres of the end radii)."""
        r_b = r if r_b is None else r_b
        self.tube(mat, a, b, r, seg, caps=False, r_b=r_b, v0=v0, v1=v1)
        ax = v_norm(v_sub(b, a))
        u, w = basis_from_axis(ax)
        for centre, rad, sign in ((a, r, -1), (b, r_b, 1)):
            def point(row, c, centre=centre, rad=rad, sign=sign):
                lat = (math.pi / 2) * row / rings
                t = 2 * math.pi * c / seg
                d = v_add(v_mul(v_add(v_mul(u, math.cos(t)), v_mul(w, math.sin(t))), math.cos(lat)), v_mul(ax, sign * math.sin(lat)))
                return v_add(centre, v_mul(d, rad))

            self.grid(mat, rings, seg, point, lambda row, c, point=point, centre=centre: v_sub(point(row, c), centre),
                      lambda row, c: (c / seg, v0 if sign < 0 else v1))

    def torus(self, mat, centre, axis, radius, thickness, seg=24, sides=8):
        """A ring about `axis` through `centre` (a tyre)."""
        u, w = basis_from_axis(axis)
        ax = v_norm(axis)

        def frame(c, s):
            t = 2 * math.pi * c / seg
            p = 2 * math.pi * s / sides
            out = v_add(v_mul(u, math.cos(t)), v_mul(w, math.sin(t)))
            n = v_add(v_mul(out, math.cos(p)), v_mul(ax, math.sin(p)))
            return v_add(centre, v_add(v_mul(out, radius), v_mul(n, thickness))), n

        self.grid(mat, seg, sides, lambda c, s: frame(c, s)[0], lambda c, s: frame(c, s)[1], lambda c, s: (c / seg, s / sides))

    def disc(self, mat, centre, axis, radius, seg=16, both=True):
        ax = v_norm(axis)
        u, w = basis_from_axis(ax)
        for n in ((ax, v_mul(ax, -1)) if both else (ax,)):
            ci = self.vert(mat, centre, n, (0.5, 0.5))
            ring = []
            for c in range(seg):
                t = 2 * math.pi * c / seg
                d = v_add(v_mul(u, math.cos(t)), v_mul(w, math.sin(t)))
                ring.append(self.vert(mat, v_add(centre, v_mul(d, radius)), n, (0.5 + 0.5 * math.cos(t), 0.5 + 0.5 * math.sin(t))))
            for c in range(seg):
                self.tri(mat, ci, ring[c], ring[(c + 1) % seg], n)

    def triangle_count(self):
        return sum(len(g["i"]) // 3 for g in self.groups.values())


class Node:
    def __init__(self, name, translation=(0, 0, 0), mesh=None, rotation=None):
        self.name = name
        self.translation = tuple(translation)
        self.rotation = rotation  # quaternion (x, y, z, w) in the game's axes, or None
        self.mesh = mesh
        self.children = []

    def add(self, child):
        self.children.append(child)
        return child


def quat_euler(pitch=0.0, yaw=0.0, roll=0.0):
    """The game's Euler order as a quaternion (x, y, z, w): roll about Z, then pitch, then yaw."""
    def q_axis(ax, deg):
        h = math.radians(deg) / 2
        s = math.sin(h)
        return (ax[0] * s, ax[1] * s, ax[2] * s, math.cos(h))

    def q_mul(a, b):
        ax, ay, az, aw = a
        bx, by, bz, bw = b
        return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
                aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)

    return q_mul(q_axis((0, 1, 0), yaw), q_mul(q_axis((1, 0, 0), pitch), q_axis((0, 0, 1), roll)))


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def write_glb(path, roots, materials, generator="rowerek tools/art"):
    """Writes the node trees `roots` with `materials` (dicts: name, color, texture) as a .glb.

    Each material's game texture name goes into its `extras` (the game paints its textures at
    start-up, so the file carries no images)."""
    buf = bytearray()
    accessors, views, meshes, nodes = [], [], [], []

    def add_view(data, target):
        while len(buf) % 4:
            buf.append(0)
        views.append({"buffer": 0, "byteOffset": len(buf), "byteLength": len(data), "target": target})
        buf.extend(data)
        return len(views) - 1

    def add_accessor(values, kind):
        if kind == "SCALAR":
            data = struct.pack("<%dI" % len(values), *values)
            view = add_view(data, 34963)
            accessors.append({"bufferView": view, "componentType": 5125, "count": len(values), "type": "SCALAR"})
        else:
            width = {"VEC2": 2, "VEC3": 3}[kind]
            flat = [f32(round(c, 5)) for v in values for c in v]
            data = struct.pack("<%df" % len(flat), *flat)
            view = add_view(data, 34962)
            acc = {"bufferView": view, "componentType": 5126, "count": len(values), "type": kind}
            if kind == "VEC3":
                acc["min"] = [min(v[i] for v in values) for i in range(width)]
                acc["max"] = [max(v[i] for v in values) for i in range(width)]
                acc["min"] = [f32(x) for x in acc["min"]]
                acc["max"] = [f32(x) for x in acc["max"]]
            accessors.append(acc)
        return len(accessors) - 1

    def add_mesh(name, mesh):
        prims = []
        for mat in sorted(mesh.groups):
            g = mesh.groups[mat]
            if not g["i"]:
                continue
            pos = [(-p[0], p[1], p[2]) for p in g["p"]]
            nor = [(-n[0], n[1], n[2]) for n in g["n"]]
            idx = []
            for k in range(0, len(g["i"]), 3):
                a, b, c = g["i"][k:k + 3]
                idx.extend((a, c, b))
            prims.append({"attributes": {"POSITION": add_accessor(pos, "VEC3"), "NORMAL": add_accessor(nor, "VEC3"),
                                         "TEXCOORD_0": add_accessor(g["uv"], "VEC2")},
                          "indices": add_accessor(idx, "SCALAR"), "material": mat})
        meshes.append({"name": name, "primitives": prims})
        return len(meshes) - 1

    def add_node(node):
        entry = {"name": node.name}
        nodes.append(entry)
        index = len(nodes) - 1
        if any(abs(c) > 0 for c in node.translation):
            entry["translation"] = [f32(-node.translation[0]), f32(node.translation[1]), f32(node.translation[2])]
        if node.rotation is not None:
            x, y, z, w = node.rotation
            entry["rotation"] = [f32(x), f32(-y), f32(-z), f32(w)]
        if node.mesh is not None and node.mesh.triangle_count() > 0:
            entry["mesh"] = add_mesh(node.name, node.mesh)
        if node.children:
            entry["children"] = [add_node(c) for c in node.children]
        return index

    scene_nodes = [add_node(r) for r in roots]
    mats = []
    for m in materials:
        entry = {"name": m["name"], "pbrMetallicRoughness": {
            "baseColorFactor": [f32(c) for c in (list(m["color"]) + [1.0])[:4]],
            "metallicFactor": f32(m.get("metallic", 0.0)), "roughnessFactor": f32(m.get("roughness", 0.8))}}
        if m.get("texture"):
            entry["extras"] = {"texture": m["texture"]}
        mats.append(entry)
    while len(buf) % 4:
        buf.append(0)
    doc = {"asset": {"version": "2.0", "generator": generator}, "scene": 0, "scenes": [{"nodes": scene_nodes}],
           "nodes": nodes, "meshes": meshes, "materials": mats, "accessors": accessors, "bufferViews": views,
           "buffers": [{"byteLength": len(buf)}]}
    text = json.dumps(doc, separators=(",", ":"), ensure_ascii=True).encode("ascii")
    while len(text) % 4:
        text += b" "
    out = bytearray()
    out += struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(buf))
    out += struct.pack("<II", len(text), 0x4E4F534A) + text
    out += struct.pack("<II", len(buf), 0x004E4942) + bytes(buf)
    with open(path, "wb") as f:
        f.write(out)
    return sum(m.triangle_count() for m in _meshes_of(roots))


def _meshes_of(roots):
    for r in roots:
        if r.mesh is not None:
            yield r.mesh
        yield from _meshes_of(r.children)
