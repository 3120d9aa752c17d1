"""The level templates: stages, grounds, walls, targets, what stands on the way, the final
fight and the camera's rail."""
import math

from . import combat
from .common import CAM_BACK, CAM_FOV, CAM_PITCH, CAM_UP, KERB, ROAD_NARROW, ROAD_WIDE, ROAD_WIDTH, comp, mesh, obj, r, write
from .objects import CROSSING_GAP, dress
from .vehicles import parked_car, police, police_trigger

# A parked car this near a wall (its middle from the wall's) stands at the kerb, along it.
KERB_CAR = 1.05
# The camera keeps its heading (the first stage's marker): every stage runs within this many
# degrees of straight ahead, so the road ahead stays in the view's middle.
MAX_BEND = 20.0
# A gentle ramp at the side of the road, walkable and off the bot's straight line.
RAMP_SIZE = (2.2, 0.4, 5.0)

# The finish target stands this high above the road: splat marks are laid half a unit below
# the current target, just on the road.
TARGET_LIFT = 0.52
# The camera's rail has a point this often along the road.
RAIL_STEP = 4.0
# The square of the final fight is this wide.
ARENA_WIDTH = 16.0


class Stage:
    """One stage from start to target; `things` stand on its way, each placed `along` the
    stage from its start and `side` units to the right of its line:
    ("squad", along, side, weapon, count), ("prop", along, side, kind[, releases, amount]),
    ("car", along, side[, releases, amount]), ("pickup", along, side, weapon), ("ramp", along, side)
    (on the road, or beyond a wall when |side| is more than half the width).
    `width` is the road's, from wall to wall."""

    def __init__(self, start, target, allies, things=(), width=ROAD_WIDTH):
        self.start = start
        self.target = target
        self.allies = allies
        self.things = things
        self.width = width
        (dx, dz), _ = self.dir()
        bend = abs(math.degrees(math.atan2(dx, dz)))
        if bend > MAX_BEND:
            raise ValueError("a stage from %r to %r turns %.0f degrees off the camera's heading (at most %.0f)"
                             % (start, target, bend, MAX_BEND))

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
    kerb = s.width / 2 - KERB_CAR
    path = [beside(s, 0.95, (kerb + 0.15) * police_side), beside(s, 0.68, kerb * police_side, up=3.0),
            beside(s, 0.40, kerb * police_side)]
    return [police(prefix + "Police", [local(p) for p in path], yaw + 180 + 10 * police_side),
            police_trigger("Police Start", local(beside(s, 0.2, 0.0)), yaw, s.width, [prefix + "Police"])]


def slab(name, a, b, material, width, extend=6.0):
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


# Half the length and half the width of what stands in the way (their colliders), for the
# check that the crowd can always get past.
FOOTPRINTS = {"car": (2.0, 0.9), "crate": (0.65, 0.65), "barrels": (0.45, 0.85), "kiosk": (0.7, 0.9)}
# The narrowest way past anything on the road: two people side by side.
MIN_PASSAGE = 1.2


def car_heading(stage, side, i):
    """A parked car's heading from its stage's: at the kerb along it, facing the traffic on
    its side; nearer the middle left askew, its nose toward the road's middle."""
    if abs(side) >= stage.width / 2 - KERB_CAR - 0.15:
        return 180.0 if side > 0 else 0.0
    return (35.0 if side >= 0 else -35.0) + 10.0 * (i % 2)


def blockers(stage, police_side=0):
    """(along, side, heading from the stage's, footprint) of everything solid on the stage's road."""
    kerb = stage.width / 2 - KERB_CAR
    out = []
    for i, (kind, along, side, *rest) in enumerate(stage.things):
        if kind == "car":
            if abs(side) >= kerb - 0.15:
                side = math.copysign(kerb, side)
            out.append((along, side, car_heading(stage, side, i), FOOTPRINTS["car"]))
        elif kind == "prop":
            out.append((along, side, 20.0 * i, FOOTPRINTS[rest[0]]))
    if police_side:
        # Where the police car stops (see street()).
        out.append((0.40 * stage.dir()[1], kerb * police_side, 180.0 + 10 * police_side, FOOTPRINTS["car"]))
    return out


def check_passage(name, k, stage, police_side=0):
    """Everywhere along the stage a way at least MIN_PASSAGE wide stays open between the walls
    and what stands on the road, so the crowd can always walk on."""
    inner = stage.width / 2 - 0.15
    length = stage.dir()[1]
    spans = []
    for along, side, heading, (hl, hw) in blockers(stage, police_side):
        a = math.radians(heading)
        lat = abs(hl * math.sin(a)) + abs(hw * math.cos(a))
        lon = abs(hl * math.cos(a)) + abs(hw * math.sin(a))
        spans.append((along - lon, along + lon, side - lat, side + lat))
    d = 0.0
    while d <= length:
        cuts = sorted((lo, hi) for a0, a1, lo, hi in spans if a0 <= d <= a1)
        best, edge = 0.0, -inner
        for lo, hi in cuts:
            best = max(best, lo - edge)
            edge = max(edge, hi)
        best = max(best, inner - edge)
        if best < MIN_PASSAGE:
            raise ValueError("%s: stage %d is blocked %.1f along: the widest way past is %.2f, less than %.1f"
                             % (name, k, d, best, MIN_PASSAGE))
        d += 0.25


# The end of the last stage opens onto the final fight's square: nothing solid stands this near
# its target, where it would stand between the crowd and the gang and stop every shot.
CLEAR_BEFORE_FIGHT = 6.0


def check_fight_clear(name, k, stage):
    length = stage.dir()[1]
    for along, side, _, (hl, _) in blockers(stage):
        if along + hl > length - CLEAR_BEFORE_FIGHT:
            raise ValueError("%s: stage %d, the last, has something solid %.1f along, within %.0f of its target: it "
                             "would stand in the final fight's line of fire" % (name, k, along, CLEAR_BEFORE_FIGHT))


def things_of(stage):
    """The squads, props, parked cars and pickups of a stage, in the stage's own frame."""
    (dx, dz), _ = stage.dir()
    yaw = math.degrees(math.atan2(dx, dz))
    out = []
    kerb = stage.width / 2 - KERB_CAR
    for i, (kind, along, side, *rest) in enumerate(stage.things):
        at_kerb = kind == "car" and abs(side) >= kerb - 0.15
        if at_kerb:
            side = math.copysign(kerb, side)
        pos = [dx * along + dz * side, 0, dz * along - dx * side]
        name = "%s %d" % (kind.title(), i)
        if kind == "squad":
            out.append(combat.squad(name, pos, yaw + 180, *rest))
        elif kind == "prop":
            out.append(combat.prop(name, pos, yaw + 20 * i, *rest))
        elif kind == "car":
            out.append(parked_car(name, pos, yaw + car_heading(stage, side, i), *rest))
        elif kind == "pickup":
            out.append(combat.pickup(name, pos, *rest))
        elif kind == "ramp":
            pass  # part of the level's ground: ramps_of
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


def ramps_of(stages):
    """World position, heading and pull of every ramp the stages list. A ramp on the road is a
    bump the crowd walks over; one beyond a wall, up from the kerb, has a pulling zone that
    brings a member who got up there back down."""
    out = []
    for s in stages:
        (dx, dz), length = s.dir()
        yaw = math.degrees(math.atan2(dx, dz))
        for kind, along, side, *_ in s.things:
            if kind == "ramp":
                out.append((beside(s, along / length, side), yaw, abs(side) > s.width / 2))
    return out


def wall(name, pos, yaw, scale):
    return obj(name, pos, [0, yaw, 0], scale, [
        comp("BoxCollider", m_size=[1.0, 1.0, 1.0]),
        comp("MeshRenderer", m_mesh="cube", m_material="@materials/border")])


def target_of(s, yaw, pos):
    """The finish target, turned with its stage: a trigger from wall to wall, two signs over
    the walls, the ring of the finish burst and the people waiting past it, in rows as wide as
    the road allows, facing the crowd."""
    half = s.width / 2
    per_row = 4 if s.width >= 5.0 else 3
    people = []
    for i in range(s.allies):
        row, col = divmod(i, per_row)
        people.append({"prefab": "prefabs/follower", "name": "Person %d" % i,
                       "transform": {"position": r([(col - (per_row - 1) / 2) * 1.1, -TARGET_LIFT, 1.5 + row * 1.1]),
                                     "rotation": [0, 180, 0]}})
    return obj("Target", pos, [0, yaw, 0], None, [
        comp("BoxCollider", m_isTrigger=True, m_size=[s.width - 0.3, 4.0, 2.0], m_center=[0, 2.0 - TARGET_LIFT, 0]),
        comp("Target", m_sign1="Sign1", m_sign2="Sign2", m_sign1Mat="Sign1", m_sign2Mat="Sign2",
             m_signRing="Ring", m_people="People", m_rotateSpeed=30.0),
    ], [
        mesh("Sign1", "cylinder", [-half, 2.5 - TARGET_LIFT, 0], [0.6, 0.05, 0.6], "@materials/sign", rot=[90, 0, 0]),
        mesh("Sign2", "cylinder", [half, 2.5 - TARGET_LIFT, 0], [0.6, 0.05, 0.6], "@materials/sign", rot=[90, 0, 0]),
        # A flat disc that the finish burst widens and fades out (a sprite, so its colour fades).
        obj("Ring", [0, 0.05 - TARGET_LIFT, 0], [90, 0, 0], None,
            [comp("SpriteRenderer", m_sprite="circle", m_color="#FFFFFFCC", m_size=[s.width * 0.6, s.width * 0.6])],
            active=False),
        obj("People", [0, 0, 0], None, None, [comp("Character")], people),
    ])


def level(name, stages, gang, night=False, boss=None, police_at=()):
    """`gang`: the weapons of the final gang's gunmen ("hand", "pistol", "rifle"); with
    `boss`, the crowd the boss fight plans for instead.
    `police_at`: (stage, side) of each police car."""
    ramps = ramps_of(stages)
    dressing = dress(name, stages, night, ramps)
    ground_mat = "@materials/ground_night" if night else "@materials/ground"
    children = []
    ground = []
    for k, s in enumerate(stages):
        ground.append(slab("Ground %d" % k, s.start, s.target, ground_mat, s.width + 2 * KERB,
                           extend=8.0 if k in (0, len(stages) - 1) else 4.0))
    for i, (pos, yaw, _) in enumerate(ramps):
        ground.append(obj("Ramp %d" % i, [pos[0], -0.2, pos[2]], [-8, yaw, 0], list(RAMP_SIZE), [
            comp("BoxCollider", m_size=[1.0, 1.0, 1.0]),
            comp("MeshRenderer", m_mesh="cube", m_material="@materials/ramp")], layer="Raycast"))
    children.append(obj("Ground", children=ground))
    children.append(obj("Crowd"))

    for k, s in enumerate(stages):
        check_passage(name, k, s, dict(police_at).get(k, 0))
        if k == len(stages) - 1:
            check_fight_clear(name, k, s)
        prefix = "Stage %d/" % k
        (dx, dz), length = s.dir()
        yaw = math.degrees(math.atan2(dx, dz))
        side = (dz, -dx)  # to the right of the walking direction
        local = lambda p: [p[0] - s.start[0], p[1] - s.start[1], p[2] - s.start[2]]
        walls = []
        for w, sign in (("Left", -1), ("Right", 1)):
            for i, (a, b) in enumerate(wall_segments(length, dressing.crossings[k])):
                p = add(add(s.start, [dx, 0, dz], (a + b) / 2), [side[0], 0, side[1]], sign * s.width / 2)
                walls.append(wall("Wall " + w + ("" if i == 0 else " %d" % (i + 1)), local([p[0], 1.0, p[2]]), yaw,
                                  [0.3, 2.0, b - a]))
        if k == 0:
            p = add(s.start, [dx, 0, dz], -6.0)
            walls.append(wall("Wall Back", local([p[0], 1.0, p[2]]), yaw, [s.width + 2 * KERB, 2.0, 0.3]))
        # Every marker looks the same way: the camera keeps the heading of the first.
        cam = add(s.start, [0, CAM_UP, -CAM_BACK])
        target = target_of(s, yaw, add(local(s.target), [0, TARGET_LIFT, 0]))
        tf = target["components"][1]["fields"]
        for key, v in list(tf.items()):
            if isinstance(v, str):
                tf[key] = prefix + "Target/" + v
        target["children"][-1]["components"][0]["fields"] = {
            "m_objects": [prefix + "Target/People/Person %d" % i for i in range(s.allies)]}
        stage_children = [
            obj("Start", [0, 0, 0], [0, yaw, 0]),
            obj("Cam", local(cam), [CAM_PITCH, 0, 0], None, [comp("Camera", m_fieldOfView=CAM_FOV)]),
            obj("Border", components=[comp("DayNightMatSwitch", m_useDayNightShader=True)], children=walls),
            target,
        ] + things_of(s) + dressing.per_stage[k] + street(k, s, yaw, local, dict(police_at).get(k, 0))
        fields = {"m_alliesAmount": s.allies, "m_target": prefix + "Target", "m_ballPoint": prefix + "Start",
                  "m_camera": prefix + "Cam", "m_partBorder": prefix + "Border"}
        fields.update(dressing.stage_fields[k])
        children.append(obj("Stage %d" % k, s.start, None, None, [comp("LevelPart", **fields)], stage_children))

    last = stages[-1]
    (dx, dz), _ = last.dir()
    gang_pos = add(last.target, [dx, 0, dz], 10.0)
    gang_yaw = math.degrees(math.atan2(dx, dz))
    arena = combat.boss_base("Boss Base", boss) if boss else combat.gang("Gang", gang)
    arena["transform"] = {"position": r(gang_pos), "rotation": r([0, gang_yaw, 0])}
    # The road opens onto a square for the final fight.
    ground.append(slab("Gang Ground", last.target, gang_pos, ground_mat, ARENA_WIDTH, extend=8.0))
    children.append(arena)
    # Where the final fight is seen from; its rotation also aims the win confetti.
    children.append(combat.gang_camera(add(last.target, [0, CAM_UP, 5.0 - CAM_BACK]), 0.0))

    # The camera's rail runs CAM_BACK behind the crowd's path along the camera's heading, from
    # before the start to the last target, so the camera stays over the road's middle on bends.
    # Points every few units keep the curve on the road's line through the bends.
    behind = [0, 0, -CAM_BACK]
    pts = [add(stages[0].start, behind, 1.0 + 10.0 / CAM_BACK)]
    for s in stages:
        (dx, dz), length = s.dir()
        steps = max(1, int(round(length / RAIL_STEP)))
        pts += [add(add(s.start, [dx, 0, dz], length * i / steps), behind) for i in range(steps)]
    pts += [add(last.target, behind), list(last.target)]
    children.append(obj("Way", components=[comp("CatmullRomGenPoints")],
                        children=[obj("Point %d" % i, p) for i, p in enumerate(pts)]))
    level_fields = {
        "m_AmountFollowers": 1,
        "m_isNight": night,
        "m_isBossLevel": bool(boss),
        "m_levelParts": ["Stage %d" % k for k in range(len(stages))],
        "m_GangBase": arena["name"],
        "m_FollowerBase": "Crowd",
        "m_gangCamera": "Gang Camera:Camera",
        "m_way": "Way",
    }
    if night:
        children.append(obj("Night Light", components=[comp("Light", m_type="Directional", m_color="#8090C0",
                                                            m_intensity=0.4)]))
        level_fields["m_levelLight"] = "Night Light"
    children.extend(dressing.root)
    level_fields.update(dressing.level_fields)

    write("prefabs/levels/" + name, obj(name, components=[comp("LevelController", **level_fields)], children=children))


def chain(points, allies, things=None, widths=None):
    """Stages from each point to the next; `widths` of their roads (default ROAD_WIDTH)."""
    things = things or [()] * len(allies)
    widths = widths or [ROAD_WIDTH] * len(allies)
    return [Stage(points[i], points[i + 1], allies[i], things[i], widths[i]) for i in range(len(points) - 1)]


N, M, W = ROAD_NARROW, ROAD_WIDTH, ROAD_WIDE
R = 9.0  # a parked car's side this far out stands at the kerb

LEVELS = [
    # Level 1: three straight stages; a crate and barrels, a car across the road and a small
    # squad past the crossing street, cars parked at the kerb, a kiosk; a police car on the
    # second stage.
    ("level1", dict(stages=chain([[0, 0, 0], [0, 0, 30], [0, 0, 60], [0, 0, 90]], [3, 4, 0], [
        [("prop", 11, 1.0, "crate"), ("ramp", 15, -4.0), ("prop", 20, -1.0, "barrels"), ("car", 24, R)],
        [("car", 19, -1.1, "Follower", 2), ("squad", 23, 0.0, "hand", 2), ("car", 27, -R)],
        [("prop", 9, -1.0, "kiosk"), ("car", 13, R), ("squad", 19, 0.0, "hand", 3), ("prop", 23, 1.3, "crate")],
    ], [M, M, M]), gang=["hand", "hand", "pistol"], police_at=[(1, 1)])),
    # Level 2: a bend to the right and back through a narrow stretch; a pistol to pick up, an
    # armed squad, a van tipping cones.
    ("level2", dict(stages=chain([[0, 0, 0], [0, 0, 30], [8, 0, 58], [8, 0, 88], [0, 0, 116]], [3, 4, 5, 0], [
        [("prop", 10, -1.0, "barrels"), ("ramp", 15, 1.5), ("car", 19, 1.1, "Follower", 2), ("car", 26, -R)],
        [("squad", 11, 0.0, "hand", 2), ("car", 15, R), ("pickup", 20, 0.0, "pistol")],
        [("squad", 12, 0.0, "pistol", 3), ("prop", 21, 1.2, "crate")],
        [("prop", 8, -1.3, "kiosk"), ("car", 12.5, -R), ("squad", 18, 0.0, "hand", 4), ("prop", 22, 1.5, "barrels")],
    ], [W, N, M, M]), gang=["hand", "pistol", "hand", "rifle", "pistol"], police_at=[(2, -1)])),
    # Level 3: the first night; a jog to the left, wide to narrow; squads with fists and pistols.
    ("level3", dict(stages=chain([[0, 0, 0], [0, 0, 32], [-6, 0, 62], [-6, 0, 94]], [4, 5, 0], [
        [("prop", 10, 1.2, "crate"), ("car", 15, R), ("car", 20, -1.1, "Follower", 2)],
        [("squad", 10, 0.0, "hand", 3), ("car", 16, -R), ("squad", 22, 0.0, "pistol", 2), ("car", 27, R)],
        [("prop", 9, 0.8, "kiosk"), ("squad", 19, 0.0, "hand", 4), ("prop", 25.5, -1.0, "barrels")],
    ], [W, M, N]), gang=["hand", "pistol", "hand", "pistol"], night=True)),
    # Level 4: five stages, a rifle on the way, a car that crashes and lets a gunman out, a
    # police car, the first big gang.
    ("level4", dict(stages=chain([[0, 0, 0], [0, 0, 28], [0, 0, 56], [6, 0, 84], [6, 0, 112], [6, 0, 140]],
                                 [3, 4, 4, 5, 0], [
        [("prop", 10, 1.0, "barrels"), ("car", 19, -1.1, "Follower", 2)],
        [("squad", 10, 0.0, "hand", 2), ("ramp", 14, 4.0), ("car", 19, -1.1, "Follower", 3), ("car", 24, R)],
        [("pickup", 8, 0.0, "rifle"), ("squad", 18, 0.0, "pistol", 3), ("car", 24, -R)],
        [("squad", 16, 0.0, "rifle", 3), ("prop", 23, -0.8, "kiosk")],
        [("car", 6, -R), ("squad", 12, 0.0, "hand", 3), ("ramp", 16, 1.5), ("car", 19, -1.1, "Follower", 3)],
    ], [M, M, W, N, M]), gang=["hand", "pistol", "rifle", "hand"] * 4 + ["pistol", "hand", "rifle"],
        police_at=[(3, 1)])),
    # Level 5: the first boss, on a long first stage and two short ones.
    ("level5", dict(stages=chain([[0, 0, 0], [0, 0, 45], [0, 0, 62], [0, 0, 80]], [4, 3, 0], [
        [("prop", 12, 1.0, "crate"), ("car", 24, -1.1, "Follower", 2), ("car", 32, -R), ("car", 36, R)],
        [("squad", 7, 0.0, "pistol", 4), ("prop", 13, -1.2, "barrels")],
        [("prop", 7, 1.0, "kiosk"), ("prop", 11, -1.2, "crate")],
    ], [M, W, M]), gang=[], boss=10)),
    # Level 6: an S through narrow streets opening onto a wide one; a pistol early, squads with
    # pistols, a crashing car that lets two gunmen out.
    ("level6", dict(stages=chain([[0, 0, 0], [0, 0, 30], [7, 0, 60], [0, 0, 90], [0, 0, 122]], [4, 5, 4, 0], [
        [("prop", 6, -0.8, "barrels"), ("pickup", 16, 0.0, "pistol"), ("prop", 21, 0.7, "kiosk"), ("car", 27, R)],
        [("squad", 12, 0.0, "pistol", 3), ("car", 21, 1.1, "Follower", 3), ("prop", 27, -1.5, "crate")],
        [("prop", 8, 0.7, "kiosk"), ("squad", 17, 0.0, "hand", 4), ("car", 25, -R)],
        [("squad", 12, 0.0, "pistol", 5), ("ramp", 17, -1.5), ("prop", 21, 1.2, "barrels"), ("car", 24, -R)],
    ], [N, W, N, M]), gang=["pistol", "hand", "pistol", "rifle", "hand"] * 4, police_at=[(0, -1)])),
    # Level 7: wide avenues and heavy traffic: two crashing cars, two police cars, rifles.
    ("level7", dict(stages=chain([[0, 0, 0], [0, 0, 30], [0, 0, 60], [-6, 0, 90], [-6, 0, 120], [0, 0, 150]],
                                 [3, 4, 4, 5, 0], [
        [("prop", 9, 1.2, "crate"), ("car", 17, -1.1, "Follower", 3), ("prop", 24, 1.2, "kiosk")],
        [("pickup", 8, 0.0, "rifle"), ("squad", 17, 0.0, "pistol", 3), ("car", 24, R)],
        [("prop", 9, -1.2, "kiosk"), ("squad", 20, 0.0, "rifle", 3), ("car", 26, 1.1, "Coin", 5)],
        [("squad", 11, 0.0, "hand", 6), ("prop", 19, 1.5, "barrels"), ("squad", 26, 0.0, "pistol", 5)],
        [("prop", 6, -1.2, "crate"), ("squad", 12, 0.0, "rifle", 5), ("car", 21, -1.1, "Follower", 3)],
    ], [W, M, W, W, M]), gang=["rifle", "pistol", "hand", "rifle", "pistol"] * 4,
        police_at=[(1, 1), (4, -1)])),
    # Level 8: the second night; ramps, a narrow stretch, rifle squads.
    ("level8", dict(stages=chain([[0, 0, 0], [0, 0, 32], [5, 0, 64], [5, 0, 96], [0, 0, 128], [0, 0, 160]],
                                 [3, 4, 4, 5, 0], [
        [("prop", 9, 1.0, "barrels"), ("ramp", 14, -4.0), ("car", 20, 1.1, "Follower", 2), ("car", 27, -R)],
        [("squad", 12, 0.0, "pistol", 3), ("car", 20, 1.1, "Follower", 3), ("prop", 27, 0.8, "kiosk")],
        [("pickup", 7, 0.0, "rifle"), ("squad", 16, 0.0, "rifle", 3), ("ramp", 22, 1.5), ("prop", 27, -1.0, "crate")],
        [("squad", 10, 0.0, "pistol", 5), ("squad", 20, 0.0, "hand", 7), ("car", 27, 1.1, "Follower", 3)],
        [("car", 6, R), ("squad", 14, 0.0, "rifle", 6), ("prop", 24, -1.2, "barrels")],
    ], [M, N, M, W, M]), gang=["rifle", "pistol", "rifle", "hand"] * 7 + ["rifle", "pistol", "rifle"],
        night=True)),
    # Level 9: the longest way, six stages, every hazard, the biggest gang.
    ("level9", dict(stages=chain([[0, 0, 0], [0, 0, 32], [0, 0, 64], [8, 0, 96], [8, 0, 128], [0, 0, 160],
                                  [0, 0, 194]], [3, 4, 5, 5, 5, 0], [
        [("prop", 9, 1.0, "crate"), ("prop", 18, 0.8, "kiosk"), ("car", 25, -1.1, "Follower", 3)],
        [("pickup", 6, 0.0, "pistol"), ("squad", 16, 0.0, "pistol", 5), ("car", 22, R), ("prop", 27, -1.5, "barrels")],
        [("squad", 10, 0.0, "hand", 5), ("prop", 18, 0.8, "kiosk"), ("squad", 26, 0.0, "rifle", 4)],
        [("pickup", 10, 0.0, "rifle"), ("squad", 19, 0.0, "pistol", 5), ("car", 27, 1.1, "Follower", 3)],
        [("squad", 10, 0.0, "rifle", 5), ("prop", 18, 1.5, "crate"), ("squad", 26, 0.0, "hand", 7)],
        [("car", 8, -R), ("squad", 16, 0.0, "rifle", 6), ("prop", 26, 1.0, "barrels")],
    ], [M, W, N, M, W, M]), gang=["rifle", "pistol", "hand", "rifle"] * 8 + ["rifle", "pistol", "hand"], police_at=[(1, 1), (4, -1)])),
    # Level 10: the second boss, planned for a bigger crowd, after five stages of bigger squads.
    ("level10", dict(stages=chain([[0, 0, 0], [0, 0, 32], [6, 0, 64], [6, 0, 96], [0, 0, 128], [0, 0, 150]],
                                  [3, 4, 3, 2, 0], [
        [("prop", 9, 1.0, "barrels"), ("prop", 18, -0.8, "kiosk"), ("car", 25, 1.1, "Follower", 2)],
        [("squad", 12, 0.0, "pistol", 5), ("prop", 20, -1.5, "kiosk"), ("car", 26, R)],
        [("squad", 10, 0.0, "hand", 4), ("prop", 18, 0.6, "crate"), ("squad", 26, 0.0, "hand", 5)],
        [("squad", 12, 0.0, "hand", 5), ("car", 21, 1.1, "Follower", 2), ("prop", 27, 1.5, "barrels")],
        [("car", 4, -R), ("squad", 10, 0.0, "hand", 9)],
    ], [M, W, N, W, M]), gang=[], boss=16)),
]
