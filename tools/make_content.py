#!/usr/bin/env python3
"""Writes the game's generated content: the persistent scene, the crowd-member and
health-bar templates, the skin and effect templates, and the level templates.

Run from anywhere: python3 tools/make_content.py. The game never runs this script; the
JSON it writes is committed beside it so that the levels stay consistent with each other.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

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


# ---- materials, skins, effects, member and health-bar templates ----

def materials():
    mats = {
        "person_day": ("@shaders/day", "#9AA3AD"),
        "person_night": ("@shaders/night", "#6F7884"),
        "person_joined": ("@shaders/day", "#2F7BFF"),
        "ground": ("@shaders/day", "#8C949E"),
        "ground_night": ("@shaders/night", "#3A4250"),
        "ramp": ("@shaders/day", "#B8A27A"),
        "border": ("@shaders/day", "#D0D4DA"),
        "sign": ("@shaders/unlit", "#FFD33D"),
        "ring": ("@shaders/unlit", "#FFFFFF"),
        "gang": ("@shaders/day", "#C0392B"),
        "fx_red": ("@shaders/unlit", "#E53935"),
        "fx_yellow": ("@shaders/unlit", "#FDD835"),
        "fx_gray": ("@shaders/unlit", "#9E9E9E"),
        "weapon": ("@shaders/day", "#5D4037"),
        "gun": ("@shaders/day", "#263238"),
        "health_fill": ("@shaders/unlit", "#43A047"),
        "health_back": ("@shaders/unlit", "#212121"),
        "coin": ("@shaders/day", "#FFC107"),
        "car_day": ("@shaders/day", "#E0E0E0"),
        "car_night": ("@shaders/night", "#E0E0E0"),
    }
    for name, (shader, color) in mats.items():
        write("materials/" + name, {"shader": shader, "colors": {"_Color": color}})


SKINS = [
    # name, weapon type, held model (shape, scale) or None for bare hands
    ("fists", "hand", None),
    ("boxer", "hand", None),
    ("brawler", "hand", None),
    ("wrestler", "hand", None),
    ("bat", "melle", ("cylinder", [0.08, 0.45, 0.08])),
    ("pipe", "melle", ("cylinder", [0.06, 0.5, 0.06])),
    ("axe", "melle", ("box", [0.3, 0.25, 0.05])),
    ("hammer", "melle", ("box", [0.25, 0.15, 0.15])),
    ("crowbar", "melle", ("cylinder", [0.05, 0.55, 0.05])),
    ("shovel", "melle", ("box", [0.25, 0.3, 0.04])),
    ("sword", "melle", ("box", [0.06, 0.7, 0.02])),
    ("club", "melle", ("capsule", [0.12, 0.4, 0.12])),
]
GUNS = [("pistol", "pistol", ("box", [0.06, 0.15, 0.25])), ("rifle", "rifle", ("box", [0.06, 0.12, 0.7]))]


def skins():
    entries = {}
    for name, weapon, model in SKINS + GUNS:
        shop = obj("Shop " + name, components=[comp("SkinnedMeshRenderer", m_mesh="person", m_material="@materials/person_joined")])
        if model:
            shape, scale = model
            mat = "@materials/gun" if weapon in ("pistol", "rifle") else "@materials/weapon"
            write("prefabs/skins/" + name, mesh(name, shape, [0, 0, 0], scale, mat))
            shop["children"] = [mesh("Held", shape, [0.35, 1.0, 0.2], scale, mat)]
        write("prefabs/skins/" + name + "_shop", shop)
        entries[name] = {
            "skinPrefab": ("@prefabs/skins/" + name) if model else None,
            "skinPrefab2": None,
            "skinForStore": "@prefabs/skins/" + name + "_shop",
            "weaponType": weapon,
        }
    return [entries[s[0]] for s in SKINS], [entries[g[0]] for g in GUNS]


def effects():
    for colour in ("red", "yellow", "gray"):
        for time in ("day", "night"):
            write("prefabs/fx/kill_%s_%s" % (colour, time),
                  mesh("Kill Fx", "sphere", [0, 0.5, 0], 0.4, "@materials/fx_" + colour))
    write("prefabs/fx/confetti", mesh("Confetti", "cube", [0, 1, 0], 0.2, "@materials/fx_yellow"))
    write("prefabs/fx/confetti_long", mesh("Confetti Long", "cube", [0, 2, 0], 0.3, "@materials/fx_yellow"))
    write("prefabs/fx/cube", mesh("Cube Fx", "cube", [0, 0, 0], 0.15, "@materials/fx_gray"))
    write("prefabs/coin", mesh("Coin", "cylinder", [0, 0.5, 0], [0.4, 0.05, 0.4], "@materials/coin", rot=[90, 0, 0]))
    write("prefabs/bullet", obj("Bullet", tag="Bullet", components=[
        comp("SphereCollider", m_isTrigger=True, m_radius=0.1),
        comp("MeshRenderer", m_mesh="sphere", m_material="@materials/fx_yellow")], scale=0.1))


def follower():
    write("prefabs/follower", obj(
        "Follower", tag="Follower", layer="Follower",
        components=[
            comp("CapsuleCollider", m_radius=0.3, m_height=1.8, m_center=[0, 0.9, 0]),
            comp("Rigidbody", m_mass=40.0, m_drag=10.0, m_useGravity=True, m_isKinematic=False,
                 m_constraints=80),
            comp("SkinChange", m_root="Model/Hand R", m_root2="Model/Hand L"),
            comp("Follower", m_skinnedMeshRenderer="Model:SkinnedMeshRenderer",
                 m_StartMateril="@materials/person_day", m_JoinedMaterial="@materials/person_joined",
                 m_healthBarYOffset=2.5),
        ],
        children=[obj("Model", components=[
            comp("Animator", m_controller="@animators/person"),
            comp("SkinnedMeshRenderer", m_mesh="person", m_material="@materials/person_day",
                 m_rightHand="Model/Hand R", m_leftHand="Model/Hand L", m_shadowRadius=0.45),
            comp("DayNightMatSwitch"),
        ], children=[obj("Hand R", [0.3, 1.0, 0.1]), obj("Hand L", [-0.3, 1.0, 0.1])])]))


def health_bar():
    write("prefabs/health_bar", obj(
        "Health Bar", components=[comp("HealthBarImg", m_slider="Fill")],
        children=[mesh("Back", "quad", [0, 0, 0.01], [1.0, 0.14, 1], "@materials/health_back"),
                  mesh("Fill", "quad", [0, 0, 0], [1.0, 0.12, 1], "@materials/health_fill")]))


# ---- levels ----

class Stage:
    def __init__(self, start, target, allies):
        self.start = start
        self.target = target
        self.allies = allies

    def dir(self):
        dx, dz = self.target[0] - self.start[0], self.target[2] - self.start[2]
        n = math.hypot(dx, dz)
        return (dx / n, dz / n), n


def add(a, b, k=1.0):
    return [a[0] + k * b[0], a[1] + k * b[1], a[2] + k * b[2]]


def slab(name, a, b, material, extend=6.0, width=GROUND_WIDTH):
    """A walkable slab whose top is at y = 0 from a to b, extended past both ends."""
    dx, dz = b[0] - a[0], b[2] - a[2]
    length = math.hypot(dx, dz) + 2 * extend
    yaw = math.degrees(math.atan2(dx, dz))
    centre = [(a[0] + b[0]) / 2, -0.5, (a[2] + b[2]) / 2]
    # The scale draws the cube; the collider's size is in the scaled object's units.
    return obj(name, centre, [0, yaw, 0], [width, 1.0, length], [
        comp("BoxCollider", m_size=[1.0, 1.0, 1.0]),
        comp("MeshRenderer", m_mesh="cube", m_material=material)], layer="Raycast")


def level(name, stages, night=False, boss=False, gunmen=2, three_point_way=False, ramps=()):
    ground_mat = "@materials/ground_night" if night else "@materials/ground"
    children = []
    ground = []
    for k, s in enumerate(stages):
        ground.append(slab("Ground %d" % k, s.start, s.target, ground_mat, extend=8.0 if k in (0, len(stages) - 1) else 4.0))
    for i, (pos, yaw) in enumerate(ramps):
        # A gentle ramp beside the path: walkable, and off the bot's straight line.
        ramp = obj("Ramp %d" % i, [pos[0], -0.2, pos[2]], [-8, yaw, 0], [3.0, 0.4, 5.0], [
            comp("BoxCollider", m_size=[1.0, 1.0, 1.0]),
            comp("MeshRenderer", m_mesh="cube", m_material="@materials/ramp")], layer="Raycast")
        ground.append(ramp)
    children.append(obj("Ground", children=ground))
    children.append(obj("Crowd"))

    parts = []
    for k, s in enumerate(stages):
        (dx, dz), length = s.dir()
        yaw = math.degrees(math.atan2(dx, dz))
        side = (dz, -dx)  # to the right of the walking direction
        local = lambda p: [p[0] - s.start[0], p[1] - s.start[1], p[2] - s.start[2]]
        mid = [(s.start[0] + s.target[0]) / 2, 0, (s.start[2] + s.target[2]) / 2]
        walls = []
        for w, sign in (("Left", -1), ("Right", 1)):
            p = add(mid, [side[0], 0, side[1]], sign * BORDER_X)
            walls.append(obj("Wall " + w, local([p[0], 1.0, p[2]]), [0, yaw, 0], [0.3, 2.0, length + 4], [
                comp("BoxCollider", m_size=[1.0, 1.0, 1.0]),
                comp("MeshRenderer", m_mesh="cube", m_material="@materials/border")]))
        if k == 0:
            p = add(s.start, [dx, 0, dz], -6.0)
            walls.append(obj("Wall Back", local([p[0], 1.0, p[2]]), [0, yaw, 0], [GROUND_WIDTH, 2.0, 0.3], [
                comp("BoxCollider", m_size=[1.0, 1.0, 1.0]),
                comp("MeshRenderer", m_mesh="cube", m_material="@materials/border")]))
        cam = add(add(s.start, [dx, 0, dz], -CAM_BACK), [0, CAM_UP + 0.5 * k, 0])
        people = []
        for i in range(s.allies):
            row, col = divmod(i, 4)
            off = add([side[0], 0, side[1]], [0, 0, 0], (col - 1.5) * 1.1)
            p = add(add(s.target, off), [dx, 0, dz], 1.5 + row * 1.1)
            rel = [p[0] - s.target[0], 0, p[2] - s.target[2]]
            people.append({"prefab": "prefabs/follower", "name": "Person %d" % i,
                           "transform": {"position": r(rel), "rotation": r([0, yaw + 180, 0])}})
        tpos = local(s.target)
        target = obj("Target", tpos, None, None, [
            comp("BoxCollider", m_isTrigger=True, m_size=[GROUND_WIDTH - 2, 4.0, 2.0], m_center=[0, 2.0, 0]),
            comp("Target", m_sign1="Sign1", m_sign2="Sign2", m_sign1Mat="Sign1", m_sign2Mat="Sign2",
                 m_signRing="Ring", m_people="People", m_rotateSpeed=30.0),
        ], [
            mesh("Sign1", "cylinder", [-5.5, 2.5, 0], [0.6, 0.05, 0.6], "@materials/sign", rot=[90, 0, 0]),
            mesh("Sign2", "cylinder", [5.5, 2.5, 0], [0.6, 0.05, 0.6], "@materials/sign", rot=[90, 0, 0]),
            obj("Ring", [0, 0.05, 0], None, [4.0, 0.02, 4.0],
                [comp("MeshRenderer", m_mesh="cylinder", m_material="@materials/ring")], active=False),
        ])
        people_group = obj("People", [0, 0, 0], None, None, [comp("Character")], people)
        target["children"].append(people_group)
        stage_children = [
            obj("Start", [0, 0, 0], [0, yaw, 0]),
            obj("Cam", local(cam), [CAM_PITCH, 0, 0], None, [comp("Camera", m_fieldOfView=60.0)]),
            obj("Border", children=walls),
            target,
        ]
        stage_fields = {
            "m_alliesAmount": s.allies,
            "m_target": "Target",
            "m_ballPoint": "Start",
            "m_camera": "Cam",
            "m_partBorder": "Border",
        }
        if three_point_way and k == 0:
            # The way's three points are laid from this stage's start and target when the level starts.
            stage_children.append(obj("Way", children=[obj("P0"), obj("P1"), obj("P2")],
                                      components=[comp("CatmullRomGenPoints")]))
        parts.append((k, s, stage_fields, stage_children))

    for k, s, fields, stage_children in parts:
        prefix = "Stage %d/" % k
        f = {key: (prefix + v if isinstance(v, str) else v) for key, v in fields.items()}
        stage_obj = obj("Stage %d" % k, s.start, None, None, [comp("LevelPart", **f)], stage_children)
        # Reference paths in a prefab run from the level's root.
        tgt = stage_children[3]
        tf = tgt["components"][1]["fields"]
        for key, v in list(tf.items()):
            if isinstance(v, str):
                tf[key] = prefix + "Target/" + v
        group = tgt["children"][-1]
        group["components"][0].setdefault("fields", {})["m_EnabledObjects"] = [
            prefix + "Target/People/Person %d" % i for i in range(s.allies)]
        children.append(stage_obj)

    last = stages[-1]
    (dx, dz), _ = last.dir()
    gang_pos = add(last.target, [dx, 0, dz], 10.0)
    gunmen_children = [obj("Gunman %d" % i, [(i - (gunmen - 1) / 2) * 1.5, 0, 0], [0, 180, 0], None,
                           [comp("Gunman"), comp("SkinnedMeshRenderer", m_mesh="person", m_material="@materials/gang")])
                       for i in range(gunmen)]
    if boss:
        # The boss itself comes later: the stand-in base asks for a crowd of this size.
        gang = obj("Boss Base", gang_pos, None, None, [comp("BossBase", m_needFollowersForWin=gunmen + 3)],
                   [mesh("Boss", "capsule", [0, 1.5, 0], [1.6, 1.6, 1.6], "@materials/gang")])
        gang_ref = "Boss Base"
    else:
        gang = obj("Gang", gang_pos, None, None,
                   [comp("GangBase", m_Gunmans=["Gang/Gunman %d" % i for i in range(gunmen)])], gunmen_children)
        gang_ref = "Gang"
    children.append(slab("Gang Ground", last.target, gang_pos, ground_mat, extend=6.0))
    children[0]["children"].append(children.pop())
    children.append(gang)

    level_fields = {
        "m_AmountFollowers": 1,
        "m_isNight": night,
        "m_isBossLevel": boss,
        "m_levelParts": ["Stage %d" % k for k in range(len(stages))],
        "m_GangBase": gang_ref,
        "m_FollowerBase": "Crowd",
    }
    if not three_point_way:
        # The camera's rail runs behind the crowd's path, from before the start to past the end.
        first, lastd = stages[0].dir()[0], stages[-1].dir()[0]
        pts = [add(stages[0].start, [first[0], 0, first[1]], -CAM_BACK - 10.0)]
        for s in stages:
            d = s.dir()[0]
            pts.append(add(s.start, [d[0], 0, d[1]], -CAM_BACK))
        pts.append(add(last.target, [lastd[0], 0, lastd[1]], -CAM_BACK))
        pts.append(add(last.target, [lastd[0], 0, lastd[1]], 0.0))
        children.append(obj("Way", components=[comp("CatmullRomGenPoints")],
                            children=[obj("Point %d" % i, p) for i, p in enumerate(pts)]))
        level_fields["m_way"] = "Way"
    else:
        level_fields["m_way"] = "Stage 0/Way"
    if night:
        children.append(obj("Night Light", components=[comp("Light", m_type="Directional", m_color="#8090C0",
                                                            m_intensity=0.4)]))
        level_fields["m_levelLight"] = "Night Light"

    write("prefabs/levels/" + name, obj(name, components=[comp("LevelController", **level_fields)], children=children))


def chain(points, allies):
    return [Stage(points[i], points[i + 1], allies[i]) for i in range(len(points) - 1)]


LEVELS = [
    # Level 1: three straight stages.
    ("level1", dict(stages=chain([[0, 0, 0], [0, 0, 30], [0, 0, 60], [0, 0, 90]], [3, 4, 0]),
                    ramps=[([-4.5, 0, 15], 0)])),
    # Level 2: four stages with a bend to the right and back.
    ("level2", dict(stages=chain([[0, 0, 0], [0, 0, 30], [8, 0, 58], [8, 0, 88], [0, 0, 116]], [3, 4, 5, 0]),
                    ramps=[([4.5, 0, 15], 0)])),
    # Level 3: the night level.
    ("level3", dict(stages=chain([[0, 0, 0], [0, 0, 32], [-6, 0, 62], [-6, 0, 94]], [4, 5, 0]), night=True)),
    # Level 4: five stages.
    ("level4", dict(stages=chain([[0, 0, 0], [0, 0, 28], [0, 0, 56], [6, 0, 84], [6, 0, 112], [6, 0, 140]],
                                 [3, 3, 4, 4, 0]), gunmen=3, ramps=[([-4.5, 0, 42], 0), ([10.5, 0, 126], 0)])),
    # Level 5: the boss level; its way is laid automatically from the first stage.
    ("level5", dict(stages=chain([[0, 0, 0], [0, 0, 45], [0, 0, 62], [0, 0, 80]], [4, 4, 0]), boss=True,
                    three_point_way=True)),
]


def main_scene(skin_list, gun_list):
    with open(os.path.join(ROOT, "scenes", "main.json")) as f:
        old = json.load(f)
    services = [o for o in old["objects"] if o["name"] == "Services"]
    formation = [obj("Member %d" % i, [(i % 8 - 3.5) * 0.8, 0, -(i // 8) * 0.8], None, None, [], [], active=False)
                 | {"prefab": "prefabs/follower"} for i in range(48)]
    for m in formation:
        m.pop("components", None)
        m.pop("children", None)
    colors = [
        {"buildingColor": "#D9CBB0", "buildingColor2": "#A7B8C9", "carsColor": "#E74C3C", "fogColor": "#CFE3F2",
         "ambientColor": "#8A96A8", "backgroundColor": "#9CC9EE"},
        {"buildingColor": "#E8B98A", "buildingColor2": "#C77D5A", "carsColor": "#3498DB", "fogColor": "#F3D9B8",
         "ambientColor": "#9A8A7A", "backgroundColor": "#F2C291"},
        {"buildingColor": "#B0C4B1", "buildingColor2": "#6F8F7A", "carsColor": "#F1C40F", "fogColor": "#D5E8D4",
         "ambientColor": "#7E9283", "backgroundColor": "#A8D5BA"},
    ]
    objects = [
        obj("Game", components=[comp("Game", m_ui="UI:UIProc", m_TrajectoryOnStarted=True)]),
        obj("Main Camera", [0, CAM_UP, -CAM_BACK], [CAM_PITCH, 0, 0], None, [
            comp("Camera", m_fieldOfView=60.0, m_farClipPlane=300.0),
            comp("CameraController"), comp("CameraScaler")], tag="MainCamera"),
        obj("Sun", None, [50, -30, 0], None, [comp("Light", m_type="Directional", m_intensity=1.0)]),
        obj("Render Settings", components=[comp("RenderSettings", m_ambientLight="#8A96A8", m_fog=True,
                                                m_fogColor="#CFE3F2")]),
        obj("Follower Saver", components=[comp("FollowerSaver", m_followerBaseForWin="Crowd Formation")]),
        obj("Crowd Formation", children=formation),
        obj("Assets", components=[comp(
            "AssetCointainer",
            m_levels=["@prefabs/levels/" + n for n, _ in LEVELS],
            m_levelColors=colors,
            m_skins=skin_list,
            m_gunSkins=gun_list,
            m_follower="@prefabs/follower:Follower",
            m_confetti="@prefabs/fx/confetti",
            m_confettiLong="@prefabs/fx/confetti_long",
            m_bullet="@prefabs/bullet",
            m_FxRedDay="@prefabs/fx/kill_red_day", m_FxRedNight="@prefabs/fx/kill_red_night",
            m_FxYellowDay="@prefabs/fx/kill_yellow_day", m_FxYellowNight="@prefabs/fx/kill_yellow_night",
            m_FxGrayDay="@prefabs/fx/kill_gray_day", m_FxGrayNight="@prefabs/fx/kill_gray_night",
            m_dayCarMat="@materials/car_day", m_nigthCarMat="@materials/car_night",
            m_filledShader="@shaders/fill", m_dayShader="@shaders/day", m_nightShader="@shaders/night",
            m_ovverideACPunch=["@animators/person_punch"],
            m_ovverideACAxe=["@animators/person_axe"],
            m_overideACPistol="@animators/person_pistol",
            m_overideACRifle="@animators/person_rifle",
            m_cubeFx="@prefabs/fx/cube",
            m_coin="@prefabs/coin",
            m_healthBar="@prefabs/health_bar:HealthBarImg")]),
        obj("UI", components=[comp("RectTransform"), comp("Canvas", m_renderMode="ScreenSpaceOverlay"),
                              comp("CanvasScaler"), comp("UIProc", m_gameUI="UI/HUD:GameUI")],
            children=[obj("HUD", components=[comp("RectTransform"), comp("GameUI")])]),
        # The whole screen is the touch stick; transparent but hit by the pointer.
        obj("Touch", components=[comp("RectTransform"), comp("Canvas", m_renderMode="ScreenSpaceOverlay",
                                                              m_sortingOrder=0), comp("CanvasScaler")],
            children=[obj("Stick Area", components=[
                comp("RectTransform", m_anchorMin=[0, 0], m_anchorMax=[1, 1], m_sizeDelta=[0, 0]),
                comp("Image", m_color=[1, 1, 1, 0], m_raycastTarget=True),
                comp("JoysctikHandler"),
                comp("StickClick")])]),
    ]
    write("scenes/main", {"objects": objects + services})


def main():
    materials()
    skin_list, gun_list = skins()
    effects()
    follower()
    health_bar()
    for name, kw in LEVELS:
        level(name, **kw)
    main_scene(skin_list, gun_list)


if __name__ == "__main__":
    main()
