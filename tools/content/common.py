"""Shared helpers of the content generator: the output folder and the JSON shapes of
objects, components and meshes."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")

# Every stage's ground is this wide; its border walls stand just inside the edges.
GROUND_WIDTH = 14.0
BORDER_X = 6.5
# The camera rides this far behind and above the crowd's path.
CAM_BACK = 15.0
CAM_UP = 11.0
CAM_PITCH = 36.0


def write(name, data):
    path = os.path.join(ROOT, name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def r(v):
    return [round(x, 3) for x in v]


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def obj(name, pos=None, rot=None, scale=None, components=None, children=None, **extra):
    o = {"name": name}
    o.update(extra)
    t = {}
    if pos is not None:
        t["position"] = r(pos)
    if rot is not None:
        t["rotation"] = r(rot)
    if scale is not None:
        t["scale"] = scale if isinstance(scale, (int, float)) else r(scale)
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(name, shape, pos, scale, material, rot=None, shadow=0.0):
    return obj(name, pos, rot, scale, [comp("MeshRenderer", m_mesh=shape, m_material=material, m_shadowRadius=shadow)])


def placed(prefab, name, pos, yaw, fields=None, type_=None):
    """An instance of `prefab` turned `yaw` degrees, with `fields` overriding its `type_` component."""
    o = {"prefab": prefab, "name": name, "transform": {"position": r(pos), "rotation": [0, round(yaw, 3), 0]}}
    if fields:
        o["overrides"] = {":" + type_: fields}
    return o
