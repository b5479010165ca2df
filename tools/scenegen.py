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


# How far an obstacle's knock trigger reaches past its solid box on every side.
OBSTACLE_REACH = 0.2


def obstacle_colliders(size, nd=2):
    """An obstacle's solid box and a trigger box a little larger round it. The rider's body is a
    solid too, and solids only push each other apart: the knock on the body (`Uderzenie`) hears
    of the touch through the trigger, which the body is inside of once it meets the solid."""
    return [box_collider(size, nd=nd), box_collider([s + 2 * OBSTACLE_REACH for s in size], trigger=True, nd=nd)]
