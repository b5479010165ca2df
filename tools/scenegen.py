"""Pieces of scene files shared by the level generators (tools/levels, tools/city): objects,
primitive meshes and box colliders, numbers rounded to `nd` decimals."""


def rounded(v, nd=2):
    return [round(x, nd) for x in v]


def obj(name, pos=None, rot=None, comps=None, children=None, tag=None, active=None, parent=None, scale=None, nd=2):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if parent:
        o["parent"] = parent
    if pos is not None:
        o["position"] = rounded(pos, nd)
    if rot is not None:
        o["rotation"] = rounded(rot, nd)
    if scale is not None:
        o["scale"] = scale
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def mesh(prim, size, color=None, texture=None, shadows=True, segments=None, nd=2):
    m = {"type": "MeshRenderer", "primitive": prim, "size": rounded(size, nd)}
    if segments:
        m["segments"] = segments
    if color:
        m["color"] = color
    if texture:
        m["texture"] = texture
    if not shadows:
        m["castShadows"] = False
    return m


def box_collider(size, trigger=False, center=None, nd=2):
    c = {"type": "BoxCollider", "size": rounded(size, nd)}
    if trigger:
        c["isTrigger"] = True
    if center:
        c["center"] = rounded(center, nd)
    return c
