"""The level templates: stages, grounds, walls, targets, what stands on the way, the final
fight and the camera's rail."""
import math

from . import combat
from .common import CAM_BACK, CAM_PITCH, CAM_UP, GROUND_WIDTH, BORDER_X, comp, mesh, obj, r, write
from .objects import CROSSING_GAP, dress
from .vehicles import parked_car, police, police_trigger

# A car at least this far to the side of a stage's line stands at the kerb.
KERB_SIDE = 4.0

# The finish target stands this high above the road: splat marks are laid half a unit below
# the current target, just on the road.
TARGET_LIFT = 0.52


class Stage:
    """One stage from start to target; `things` stand on its way, each placed `along` the
    stage from its start and `side` units to the right of its line:
    ("squad", along, side, weapon, count), ("prop", along, side, kind[, releases, amount]),
    ("car", along, side[, releases, amount]), ("pickup", along, side, weapon)."""

    def __init__(self, start, target, allies, things=()):
        self.start = start
        self.target = target
        self.allies = allies
        self.things = things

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


def street(k, s, yaw, local, police_side):
    """The stage's police car, which hops in from the far end on `police_side` (+1 right,
    -1 left, 0 none) when the crowd crosses the stage's first fifth."""
    if not police_side:
        return []
    prefix = "Stage %d/" % k
    path = [beside(s, 0.95, 5.0 * police_side), beside(s, 0.68, 4.6 * police_side, up=3.0),
            beside(s, 0.40, 3.9 * police_side)]
    return [police(prefix + "Police", [local(p) for p in path], yaw + 180 + 20 * police_side),
            police_trigger("Police Start", local(beside(s, 0.2, 0.0)), yaw, GROUND_WIDTH - 2, [prefix + "Police"])]


def slab(name, a, b, material, extend=6.0, width=GROUND_WIDTH):
    """A walkable slab whose top is at y = 0 from a to b, extended past both ends."""
    dx, dz = b[0] - a[0], b[2] - a[2]
    length = math.hypot(dx, dz) + 2 * extend
    yaw = math.degrees(math.atan2(dx, dz))
    centre = [(a[0] + b[0]) / 2, -0.5, (a[2] + b[2]) / 2]
    # The scale draws the cube; the collider's size is in the scaled object's units.
    # "NoCollide": released people have landed once they stand on it.
    return obj(name, centre, [0, yaw, 0], [width, 1.0, length], [
        comp("BoxCollider", m_size=[1.0, 1.0, 1.0]),
        comp("MeshRenderer", m_mesh="cube", m_material=material)], layer="Raycast", tag="NoCollide")


def things_of(stage):
    """The squads, props, parked cars and pickups of a stage, in the stage's own frame."""
    (dx, dz), _ = stage.dir()
    yaw = math.degrees(math.atan2(dx, dz))
    out = []
    for i, (kind, along, side, *rest) in enumerate(stage.things):
        pos = [dx * along + dz * side, 0, dz * along - dx * side]
        name = "%s %d" % (kind.title(), i)
        if kind == "squad":
            out.append(combat.squad(name, pos, yaw + 180, *rest))
        elif kind == "prop":
            out.append(combat.prop(name, pos, yaw + 20 * i, *rest))
        elif kind == "car":
            # At the kerb a car is parked along it, facing the traffic on its side; nearer
            # the line it was left standing across the road.
            heading = yaw + (180 if side > 0 else 0) if abs(side) >= KERB_SIDE else yaw + 90 + 15 * i
            out.append(parked_car(name, pos, heading, *rest))
        elif kind == "pickup":
            out.append(combat.pickup(name, pos, *rest))
        else:
            raise ValueError("unknown thing on the way: %r" % kind)
    return out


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


def level(name, stages, gang, night=False, boss=None, three_point_way=False, ramps=(), police_at=()):
    """`gang`: the weapons of the final gang's gunmen ("hand", "pistol", "rifle"); with
    `boss`, the crowd the boss fight plans for instead. `police_at`: (stage, side) of each
    police car."""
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
        ] + things_of(s)
        stage_fields = {
            "m_alliesAmount": s.allies,
            "m_target": "Target",
            "m_ballPoint": "Start",
            "m_camera": "Cam",
            "m_partBorder": "Border",
        }
        stage_children += dressing.per_stage[k]
        stage_children += street(k, s, yaw, local, dict(police_at).get(k, 0))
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
    gang_yaw = math.degrees(math.atan2(dx, dz))
    if boss:
        arena = combat.boss_base("Boss Base", boss)
    else:
        arena = combat.gang("Gang", gang)
    arena["transform"] = {"position": r(gang_pos), "rotation": r([0, gang_yaw, 0])}
    children.append(slab("Gang Ground", last.target, gang_pos, ground_mat, extend=8.0))
    children[0]["children"].append(children.pop())
    children.append(arena)
    # Where the final fight is seen from; its rotation also aims the win confetti.
    children.append(combat.gang_camera(add(add(last.target, [dx, 0, dz], -CAM_BACK + 5.0), [0, CAM_UP, 0]), gang_yaw))

    level_fields = {
        "m_AmountFollowers": 1,
        "m_isNight": night,
        "m_isBossLevel": bool(boss),
        "m_levelParts": ["Stage %d" % k for k in range(len(stages))],
        "m_GangBase": arena["name"],
        "m_FollowerBase": "Crowd",
        "m_gangCamera": "Gang Camera:Camera",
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


def chain(points, allies, things=None):
    things = things or [()] * len(allies)
    return [Stage(points[i], points[i + 1], allies[i], things[i]) for i in range(len(points) - 1)]


LEVELS = [
    # Level 1: three straight stages; a crate and barrels, a car across the road and a small
    # squad past the crossing street, cars parked at the kerb, a kiosk; a police car on the
    # second stage.
    ("level1", dict(stages=chain([[0, 0, 0], [0, 0, 30], [0, 0, 60], [0, 0, 90]], [3, 4, 0], [
        [("prop", 11, 2.0, "crate"), ("prop", 20, -2.0, "barrels"), ("car", 24, 4.5)],
        [("car", 19, -2.5, "Follower", 2), ("squad", 23, 0.0, "hand", 2), ("car", 27, -4.5)],
        [("prop", 9, -2.0, "kiosk"), ("car", 13, 4.5), ("squad", 19, 0.5, "hand", 3), ("prop", 27, 4.5, "crate")],
    ]), gang=["hand", "hand", "pistol"], ramps=[([-4.5, 0, 15], 0)], police_at=[(1, 1)])),
    # Level 2: four stages with a bend to the right and back; a pistol to pick up, an armed squad.
    ("level2", dict(stages=chain([[0, 0, 0], [0, 0, 30], [8, 0, 58], [8, 0, 88], [0, 0, 116]], [3, 4, 5, 0], [
        [("prop", 10, -2.0, "barrels"), ("car", 19, 2.0, "Follower", 2), ("car", 23, -4.5)],
        [("squad", 11, 0.0, "hand", 2), ("car", 15, 4.5), ("pickup", 20, 0.0, "pistol")],
        [("squad", 12, 0.0, "pistol", 3), ("prop", 21, 2.5, "crate")],
        [("prop", 8, -2.0, "kiosk"), ("car", 12.5, -4.5), ("squad", 18, 0.0, "hand", 4), ("prop", 26, 4.0, "barrels")],
    ]), gang=["hand", "pistol", "hand", "rifle", "pistol"], ramps=[([4.5, 0, 15], 0)], police_at=[(2, -1)])),
    # Level 3: the night level; squads with fists and pistols, parked cars.
    ("level3", dict(stages=chain([[0, 0, 0], [0, 0, 32], [-6, 0, 62], [-6, 0, 94]], [4, 5, 0], [
        [("prop", 10, 2.0, "crate"), ("car", 15, 4.5), ("car", 20, -2.5, "Follower", 2)],
        [("squad", 10, 0.0, "hand", 3), ("car", 16, -4.5), ("squad", 22, 0.0, "pistol", 2), ("car", 27, 4.5)],
        [("prop", 9, 2.0, "kiosk"), ("squad", 19, 0.0, "hand", 4), ("prop", 27, -4.5, "barrels")],
    ]), gang=["hand", "pistol", "hand", "pistol"], night=True)),
    # Level 4: five stages, a rifle on the way, a police car and the biggest gang.
    ("level4", dict(stages=chain([[0, 0, 0], [0, 0, 28], [0, 0, 56], [6, 0, 84], [6, 0, 112], [6, 0, 140]],
                                 [3, 3, 4, 4, 0], [
        [("prop", 10, 2.0, "barrels"), ("car", 19, -2.0, "Follower", 2)],
        [("squad", 10, 0.0, "hand", 2), ("car", 19, -2.0, "Follower", 3), ("car", 24, 4.5)],
        [("pickup", 8, 0.0, "rifle"), ("squad", 18, 0.0, "pistol", 3), ("car", 24, -4.5)],
        [("prop", 9, -2.5, "kiosk"), ("squad", 19, 0.0, "rifle", 3)],
        [("car", 9, -2.0, "Follower", 3), ("car", 15, -4.5), ("squad", 19, 0.0, "hand", 5), ("prop", 26, 4.5, "crate")],
    ]), gang=["hand", "pistol", "rifle", "hand", "pistol", "hand", "rifle", "pistol"],
        ramps=[([-4.5, 0, 42], 0), ([10.5, 0, 126], 0)], police_at=[(3, 1)])),
    # Level 5: the boss level; its way is laid automatically from the first stage.
    ("level5", dict(stages=chain([[0, 0, 0], [0, 0, 45], [0, 0, 62], [0, 0, 80]], [4, 4, 0], [
        [("prop", 12, 2.0, "crate"), ("car", 24, -2.0, "Follower", 3), ("car", 32, -4.5), ("car", 36, 4.5)],
        [("squad", 7, 0.0, "hand", 3), ("prop", 13, -2.0, "barrels")],
        [("prop", 8, 2.0, "kiosk"), ("prop", 14, -4.5, "crate")],
    ]), gang=[], boss=10, three_point_way=True)),
]
