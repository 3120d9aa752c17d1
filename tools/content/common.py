"""Shared helpers of the content generator: the output folder and the JSON shapes of
objects, components and meshes."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")

# A stage's road is this wide from wall to wall (the walls' middle lines); its ground reaches
# KERB past each wall. Narrow and wide stretches stay inside what the camera shows at the
# leader's distance on the tallest screens (46 degrees, 9 : 19.5): about 7 units at 18.
ROAD_NARROW = 4.4
ROAD_WIDTH = 5.2
ROAD_WIDE = 6.0
KERB = 0.5
# The camera rides this far behind (along the world's Z, its heading) and above the crowd's
# path: 18.5 from the leader, the middle of the 18 to 19 the level controller keeps, looking
# down at the leader so that it stands in the middle of the view and the sky shows at the top.
CAM_BACK = 16.8
CAM_UP = 7.8
CAM_PITCH = 25.0
# The vertical field of view on ordinary screens; taller ones get CameraScaler's 46 degrees,
# about the same width across.
CAM_FOV = 42.0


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
