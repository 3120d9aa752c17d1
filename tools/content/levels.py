"""The level templates: stages, grounds, walls, targets, the gang and the camera's rail."""
import math

from .common import CAM_BACK, CAM_PITCH, CAM_UP, GROUND_WIDTH, BORDER_X, comp, mesh, obj, r, write
from .objects import CROSSING_GAP, dress
from .vehicles import parked_car, police, police_trigger

# The finish target stands this high above the road: splat marks are laid half a unit below
# the current target, just on the road.
TARGET_LIFT = 0.52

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


def beside(s, frac, offset, up=0.0):
    """A point `frac` of the way along stage s, `offset` to the right of its middle line."""
    (dx, dz), length = s.dir()
    p = add(s.start, [dx, 0, dz], frac * length)
    return [p[0] + dz * offset, up, p[2] - dx * offset]


def street(k, s, yaw, local, police_side, parked):
    """The stage's vehicles: a police car that hops in from the far end on `police_side`
    (+1 right, -1 left, 0 none) when the crowd crosses the stage's first fifth, and parked cars
    at (fraction along, offset to the right)."""
    out = []
    prefix = "Stage %d/" % k
    if police_side:
        path = [beside(s, 0.95, 5.0 * police_side), beside(s, 0.68, 4.6 * police_side, up=3.0),
                beside(s, 0.40, 3.9 * police_side)]
        out.append(police(prefix + "Police", [local(p) for p in path], yaw + 180 + 20 * police_side))
        out.append(police_trigger("Police Start", local(beside(s, 0.2, 0.0)), yaw, GROUND_WIDTH - 2, [prefix + "Police"]))
    for i, (frac, offset) in enumerate(parked):
        out.append(parked_car(prefix + "Parked Car %d" % i, local(beside(s, frac, offset)), yaw + (180 if offset > 0 else 0)))
    return out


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


def wall_segments(length, gaps):
    """Stretches of a stage's wall, from 2 before its start to 2 past its end, open at the gaps."""
    cuts = sorted((g - CROSSING_GAP / 2, g + CROSSING_GAP / 2) for g in gaps)
    out, a = [], -2.0
    for lo, hi in cuts:
        if lo > a:
            out.append((a, lo))
        a = max(a, hi)
    if length + 2.0 > a:
        out.append((a, length + 2.0))
    return out


def level(name, stages, night=False, boss=False, gunmen=2, three_point_way=False, ramps=(), police_at=(), parked=()):
    """police_at: (stage, side) of each police car; parked: (stage, fraction along, offset) of each parked car."""
    dressing = dress(name, stages, night, ramps)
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
            for i, (a, b) in enumerate(wall_segments(length, dressing.crossings[k])):
                p = add(add(s.start, [dx, 0, dz], (a + b) / 2), [side[0], 0, side[1]], sign * BORDER_X)
                walls.append(obj("Wall " + w + ("" if i == 0 else " %d" % (i + 1)), local([p[0], 1.0, p[2]]), [0, yaw, 0],
                                 [0.3, 2.0, b - a], [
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
                           "transform": {"position": r([rel[0], -TARGET_LIFT, rel[2]]), "rotation": r([0, yaw + 180, 0])}})
        tpos = local(s.target)
        tpos[1] += TARGET_LIFT
        target = obj("Target", tpos, None, None, [
            comp("BoxCollider", m_isTrigger=True, m_size=[GROUND_WIDTH - 2, 4.0, 2.0], m_center=[0, 2.0 - TARGET_LIFT, 0]),
            comp("Target", m_sign1="Sign1", m_sign2="Sign2", m_sign1Mat="Sign1", m_sign2Mat="Sign2",
                 m_signRing="Ring", m_people="People", m_rotateSpeed=30.0),
        ], [
            mesh("Sign1", "cylinder", [-5.5, 2.5 - TARGET_LIFT, 0], [0.6, 0.05, 0.6], "@materials/sign", rot=[90, 0, 0]),
            mesh("Sign2", "cylinder", [5.5, 2.5 - TARGET_LIFT, 0], [0.6, 0.05, 0.6], "@materials/sign", rot=[90, 0, 0]),
            obj("Ring", [0, 0.05 - TARGET_LIFT, 0], None, [4.0, 0.02, 4.0],
                [comp("MeshRenderer", m_mesh="cylinder", m_material="@materials/ring")], active=False),
        ])
        people_group = obj("People", [0, 0, 0], None, None, [comp("Character")], people)
        target["children"].append(people_group)
        stage_children = [
            obj("Start", [0, 0, 0], [0, yaw, 0]),
            obj("Cam", local(cam), [CAM_PITCH, 0, 0], None, [comp("Camera", m_fieldOfView=60.0)]),
            obj("Border", components=[comp("DayNightMatSwitch", m_useDayNightShader=True)], children=walls),
            target,
        ]
        stage_fields = {
            "m_alliesAmount": s.allies,
            "m_target": "Target",
            "m_ballPoint": "Start",
            "m_camera": "Cam",
            "m_partBorder": "Border",
        }
        stage_children += dressing.per_stage[k]
        stage_children += street(k, s, yaw, local, dict(police_at).get(k, 0),
                                 [(f, o) for stage, f, o in parked if stage == k])
        stage_fields.update(dressing.stage_fields[k])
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
        group["components"][0].setdefault("fields", {})["m_objects"] = [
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
                   [comp("GangBase", m_Gunmans=["Gang/Gunman %d" % i for i in range(gunmen)]),
                    comp("DayNightMatSwitch", m_useDayNightShader=True)], gunmen_children)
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
    children.extend(dressing.root)
    level_fields.update(dressing.level_fields)

    write("prefabs/levels/" + name, obj(name, components=[comp("LevelController", **level_fields)], children=children))


def chain(points, allies):
    return [Stage(points[i], points[i + 1], allies[i]) for i in range(len(points) - 1)]


LEVELS = [
    # Level 1: three straight stages.
    ("level1", dict(stages=chain([[0, 0, 0], [0, 0, 30], [0, 0, 60], [0, 0, 90]], [3, 4, 0]),
                    ramps=[([-4.5, 0, 15], 0)], police_at=[(1, 1)],
                    parked=[(0, 0.7, 5.0), (1, 0.85, -5.0), (2, 0.3, 5.0)])),
    # Level 2: four stages with a bend to the right and back.
    ("level2", dict(stages=chain([[0, 0, 0], [0, 0, 30], [8, 0, 58], [8, 0, 88], [0, 0, 116]], [3, 4, 5, 0]),
                    ramps=[([4.5, 0, 15], 0)], police_at=[(2, -1)],
                    parked=[(0, 0.75, -5.0), (1, 0.5, 5.0), (3, 0.6, -5.0)])),
    # Level 3: the night level.
    ("level3", dict(stages=chain([[0, 0, 0], [0, 0, 32], [-6, 0, 62], [-6, 0, 94]], [4, 5, 0]), night=True,
                    parked=[(0, 0.6, 5.0), (1, 0.4, -5.0), (1, 0.8, 5.0)])),
    # Level 4: five stages.
    ("level4", dict(stages=chain([[0, 0, 0], [0, 0, 28], [0, 0, 56], [6, 0, 84], [6, 0, 112], [6, 0, 140]],
                                 [3, 3, 4, 4, 0]), gunmen=3, ramps=[([-4.5, 0, 42], 0), ([10.5, 0, 126], 0)],
                    police_at=[(3, 1)], parked=[(1, 0.3, 5.0), (2, 0.7, -5.0), (4, 0.5, 5.0)])),
    # Level 5: the boss level; its way is laid automatically from the first stage.
    ("level5", dict(stages=chain([[0, 0, 0], [0, 0, 45], [0, 0, 62], [0, 0, 80]], [4, 4, 0]), boss=True,
                    three_point_way=True, parked=[(0, 0.5, -5.0), (0, 0.8, 5.0)])),
]
