"""Level objects: cars on routes and their start volumes, street traffic, lamps, signs,
spinning, swinging and tipping props, bins, the pulling zone, coins, kill effects with their
splat marks, and the night backdrop. A crashed car lets out the gunman template of combat.py.

Templates are written as prefabs; `Dresser` places them in a level's stages through the few
calls `levels.level` makes (it also tells the walls where crossing streets need a gap)."""
import math

from .common import KERB, comp, mesh, obj, r, write

CAR_COLORS = {"red": "#D33A2C", "blue": "#2F6FD6", "yellow": "#F2B705", "green": "#3FA34D"}
RANDOM_CARS = ["red", "blue", "yellow", "green", "white"]
CROSSING_GAP = 6.0      # the opening a crossing street leaves in a stage's walls
STREET_BEYOND = 3.5     # a side street's middle runs this far beyond the edge of the stage's ground
CAR_SPEED = 10.0        # units per second for crossing cars


def materials():
    mats = {
        "road": ("@shaders/day", "#4C525B"),
        "road_night": ("@shaders/night", "#2E333B"),
        "sidewalk": ("@shaders/day", "#B9BEC6"),
        "sidewalk_night": ("@shaders/night", "#59606B"),
        "lane": ("@shaders/unlit", "#F2F2F2"),
        "pole": ("@shaders/day", "#3C4048"),
        "lamp": ("@shaders/unlit", "#FFF1C2"),
        "lamp_halo": ("@shaders/unlit", "#FFE9A02E"),
        "neon_pink": ("@shaders/unlit", "#FF3DB8"),
        "neon_cyan": ("@shaders/unlit", "#3DF2FF"),
        "board": ("@shaders/day", "#2B2F36"),
        "board_face": ("@shaders/day", "#E8E2D0"),
        "alarm": ("@shaders/unlit", "#FF2A2A"),
        "alarm_blue": ("@shaders/unlit", "#2A6BFF"),
        "beam": ("@shaders/unlit", "#FFF3B040"),
        "cone": ("@shaders/day", "#FF7A1A"),
        "bin": ("@shaders/day", "#3E7D3A"),
        "litter": ("@shaders/day", "#8D7B5A"),
        "barrier": ("@shaders/day", "#E53935"),
        "spinner": ("@shaders/day", "#F2C230"),
        "coin_glow": ("@shaders/unlit", "#FFD54F40"),
        "spark": ("@shaders/unlit", "#FFFFFF"),
        "pull_zone": ("@shaders/unlit", "#7FD8FF26"),
    }
    for name, color in CAR_COLORS.items():
        mats["car_%s_day" % name] = ("@shaders/day", color)
        mats["car_%s_night" % name] = ("@shaders/night", color)
    for name, (shader, color) in mats.items():
        write("materials/" + name, {"shader": shader, "colors": {"_Color": color}})
    # The night backdrop: painted red over black by its BGColor at the start.
    write("materials/backdrop", {"shader": "@shaders/background", "colors": {"_Color0": "#000000", "_Color1": "#000000"}})


# ---- Cars ------------------------------------------------------------------------------------

def car(color):
    """A car body: kinematic, deadly through its detector, its own colour by day and night (the
    registry's shared vehicle material for white), an alarm light and headlights for the night."""
    if color == "white":
        look = comp("DayNightMatSwitch", m_renderer=".:MeshRenderer", m_useCarMat=True)
        day = "@materials/car_day"
    else:
        day = "@materials/car_%s_day" % color
        look = comp("DayNightMatSwitch", m_renderer=".:MeshRenderer", m_useLocalMat=True, m_dayMat=day,
                    m_nightMat="@materials/car_%s_night" % color)
    beams = [mesh("Beam %s" % side, "cone", [x, 0.65, 4.2], [0.9, 2.6, 0.5], "@materials/beam", rot=[-90, 0, 0])
             for side, x in (("L", -0.6), ("R", 0.6))]
    write("prefabs/objects/car_" + color, obj(
        "Car " + color.capitalize(),
        components=[
            comp("Rigidbody", m_isKinematic=True, m_useGravity=False),
            comp("BoxCollider", m_size=[1.8, 1.3, 4.0], m_center=[0, 0.7, 0]),
            comp("MeshRenderer", m_mesh="car", m_material=day, m_shadowRadius=1.6),
            look,
            comp("MoveTrigger", m_enemyAmount=1),
            comp("RandomMovedCar", m_alarmLight="Alarm", m_moveTrigger=".:MoveTrigger", m_nightObjects=["Headlights"]),
        ],
        children=[
            obj("Alarm", [0, 1.45, -0.2], children=[
                mesh("Red", "box", [-0.22, 0, 0], [0.36, 0.2, 0.3], "@materials/alarm"),
                mesh("Blue", "box", [0.22, 0, 0], [0.36, 0.2, 0.3], "@materials/alarm_blue")], active=False),
            obj("Headlights", children=beams, active=False),
        ]))


def van():
    """A delivery van tagged "Player" whose Hero records how it moves, so that the props it runs
    into tip away from it; its bumper is a deadly detector."""
    write("prefabs/objects/van", obj(
        "Van", tag="Player",
        components=[
            comp("Rigidbody", m_isKinematic=True, m_useGravity=False),
            comp("BoxCollider", m_size=[1.9, 2.0, 4.4], m_center=[0, 1.1, 0]),
            comp("Hero"),
        ],
        children=[
            mesh("Box", "box", [0, 1.25, -0.4], [1.9, 1.9, 3.4], "@materials/board_face", shadow=1.7),
            mesh("Cab", "car", [0, 0, 0.6], [1.05, 1.0, 0.9], "@materials/car_blue_day"),
            obj("Bumper", [0, 0.6, 2.3], None, None, [
                comp("BoxCollider", m_isTrigger=True, m_size=[1.9, 0.8, 0.4]), comp("MoveTrigger")]),
        ]))


def line_height():
    write("prefabs/objects/line_height", obj("Line Height", components=[comp("LineHeight")]))


# ---- Props -----------------------------------------------------------------------------------

def coin():
    """A gold disc standing up and turning, in a soft glow; collected, it bursts into sparks."""
    sparks = obj("Splash", [0, 0.9, 0], [-90, 0, 0], None, [
        comp("ParticleSystem", main={"duration": 0.3, "loop": False, "startLifetime": {"mode": "TwoConstants",
             "constantMin": 0.3, "constantMax": 0.6}, "startSpeed": {"mode": "TwoConstants", "constantMin": 2,
             "constantMax": 4}, "startSize": {"constant": 0.18}, "startColor": {"mode": "TwoColors",
             "colorMin": "#FFE082", "colorMax": "#FFB300"}, "gravityModifier": 0.6, "simulationSpace": "World",
             "maxParticles": 40},
             emission={"rateOverTime": {"constant": 0}, "bursts": [{"time": 0, "count": 16}]},
             shape={"shapeType": "Cone", "angle": 60, "radius": 0.2}),
        comp("ParticleSystemRenderer", m_material="@materials/spark", m_sprite="circle"),
    ], active=False)
    write("prefabs/coin", obj(
        "Coin",
        # A box to collect it by; a breakable that releases it switches the box off while it
        # flies, and it lands on the hull of its second child (the glow).
        components=[comp("BoxCollider", m_isTrigger=True, m_size=[1.6, 1.6, 1.6], m_center=[0, 0.9, 0]),
                    comp("Coin", m_coinObject="Spin", m_coinFx="Glow", m_splashFx="Splash", RotateY=3.0)],
        children=[
            obj("Spin", [0, 0.9, 0], children=[
                mesh("Disc", "cylinder", [0, 0, 0], [0.7, 0.09, 0.7], "@materials/coin", rot=[90, 0, 0], shadow=0.3)]),
            mesh("Glow", "sphere", [0, 0.9, 0], 1.0, "@materials/coin_glow"),
            sparks,
        ]))


def lamp():
    """A street lamp: a pole, an arm over the road and a head that flickers on some lamps."""
    head = obj("Head", [0, 4.3, 1.6], None, [0.55, 0.25, 0.55], [
        comp("MeshRenderer", m_mesh="box", m_material="@materials/lamp"),
        comp("LightBlinking", m_light="Head/Halo", m_lightOffColor="#2A2A2AFF", m_blinlinkChance=0.5,
             m_enableTimeMin=1.5, m_enableTimeMax=5.0, m_disableTimeMin=0.1, m_disableTimeMax=0.6),
    ], [mesh("Halo", "sphere", [0, 0, 0], [3.0, 5.0, 3.0], "@materials/lamp_halo")])
    return obj("Lamp", children=[
        obj("Pole", [0, 2.25, 0], None, [0.16, 2.25, 0.16], [
            comp("MeshRenderer", m_mesh="cylinder", m_material="@materials/pole"),
            comp("DayNightMatSwitch", m_useDayNightShader=True)]),
        mesh("Arm", "box", [0, 4.45, 0.8], [0.1, 0.1, 1.7], "@materials/pole"),
        head,
    ])


def neon_sign(words=("OPEN", "24H")):
    """A sign board on a post whose neon letters blink on and off."""
    letters = []
    for i, _ in enumerate(words):
        material = "@materials/neon_pink" if i % 2 == 0 else "@materials/neon_cyan"
        letters.append(mesh("Letters %d" % i, "box", [0, 3.2 - 0.55 * i, 0.12], [2.0, 0.32, 0.05], material))
    return obj("Neon Sign", children=[
        mesh("Post", "cylinder", [0, 1.4, 0], [0.12, 1.4, 0.12], "@materials/pole"),
        mesh("Board", "box", [0, 2.95, 0], [2.4, 1.3, 0.15], "@materials/board"),
        obj("Neon", components=[comp("ObjectBlinking", m_objects=["Neon/" + o["name"] for o in letters],
                                     m_enableTimeMin=0.6, m_enableTimeMax=1.6, m_disableTimeMin=0.2,
                                     m_disableTimeMax=0.5)], children=letters),
    ])


def swing_sign(angle=18, speed=2.2):
    """A shop sign hanging from an arm, swinging about the arm."""
    return obj("Shop Sign", children=[
        mesh("Bracket", "box", [0, 3.6, 0.7], [0.1, 0.1, 1.5], "@materials/pole"),
        obj("Hinge", [0, 3.55, 1.2], None, None,
            [comp("QuaternionRotate", setDirectionRotation="fwdZ", angle=angle, speed=speed)],
            [mesh("Plate", "box", [0, -0.55, 0], [0.08, 0.9, 1.2], "@materials/board_face"),
             mesh("Rim", "box", [0, -0.55, 0], [0.1, 1.0, 0.12], "@materials/barrier")]),
    ])


def barrier():
    """A gate by a crossing that swings open once and halts at its first extreme (whichever
    way the game clock sends it first)."""
    return obj("Gate", children=[
        mesh("Post", "box", [0, 0.55, 0], [0.35, 1.1, 0.35], "@materials/board"),
        obj("Arm", [0, 0.8, 0], None, None,
            [comp("QuaternionRotate", setDirectionRotation="fwdY", angle=80, speed=0.9, loop=False)],
            [mesh("Bar", "box", [0, 0, 1.6], [0.12, 0.9, 3.2], "@materials/barrier")]),
    ])


def billboard(spin=1.2):
    """A rotating advertisement on a mast; its panel is a deadly detector, and a hit leaves it
    stopped with its lights out."""
    return obj("Billboard", children=[
        mesh("Mast", "cylinder", [0, 2.0, 0], [0.25, 2.0, 0.25], "@materials/pole"),
        obj("Top", [0, 4.0, 0], None, None, [
            comp("Rotate", m_movedRigidbogy="Top/Panel:Rigidbody", RotateY=spin, m_moveTriggers=["Top/Panel:MoveTrigger"],
                 m_objToDisable=["Top/Lights"], m_objToEnable=["Top/Dark"])], [
            obj("Panel", [0, 1.0, 0], None, None, [
                comp("Rigidbody", m_isKinematic=True, m_useGravity=False),
                comp("BoxCollider", m_size=[3.6, 2.0, 0.3]),
                comp("MeshRenderer", m_mesh="box", m_material="@materials/spinner"),
                comp("MoveTrigger")], [
                mesh("Face", "box", [0, 0, 0], [3.3, 1.7, 0.34], "@materials/board_face")]),
            obj("Lights", children=[mesh("Light %d" % i, "sphere", [x, 2.15, 0], 0.25, "@materials/lamp")
                                    for i, x in enumerate((-1.4, 0.0, 1.4))]),
            obj("Dark", children=[mesh("Out", "box", [0, 2.15, 0], [3.0, 0.1, 0.1], "@materials/board")], active=False),
        ]),
    ])


def turnstile():
    """A spinning arm by the wall: deadly to a member who strays into it, stopped by the first."""
    return obj("Turnstile", children=[
        mesh("Post", "cylinder", [0, 0.6, 0], [0.3, 0.6, 0.3], "@materials/pole"),
        obj("Hub", [0, 0.9, 0], None, None, [
            comp("Rotate", m_movedRigidbogy="Hub/Arm:Rigidbody", RotateY=4.0, m_moveTriggers=["Hub/Arm:MoveTrigger"],
                 m_objToEnable=["Hub/Stopped"])], [
            obj("Arm", [0, 0, 1.2], None, None, [
                comp("Rigidbody", m_isKinematic=True, m_useGravity=False),
                comp("BoxCollider", m_size=[0.25, 0.25, 2.4]),
                comp("MeshRenderer", m_mesh="box", m_material="@materials/spinner"),
                comp("MoveTrigger")]),
            mesh("Stopped", "sphere", [0, 0.4, 0], 0.3, "@materials/alarm") | {"active": False},
        ]),
    ])


def cone():
    """A traffic cone that tips when a vehicle tagged "Player" runs into it."""
    return obj("Cone", components=[
        comp("BoxCollider", m_isTrigger=True, m_size=[0.9, 1.2, 0.9], m_center=[0, 0.6, 0]),
        comp("PropsEffects", m_effectPower=75.0, m_yRotatePower=25.0, m_useFx=True, m_dontCollde=True),
    ], children=[mesh("Cone", "cone", [0, 0.45, 0], [0.5, 0.9, 0.5], "@materials/cone", shadow=0.3),
        mesh("Foot", "box", [0, 0.04, 0], [0.7, 0.08, 0.7], "@materials/cone")])


def bin_():
    """A litter bin that is knocked over, for good, by whoever brushes past (but other props)."""
    return obj("Bin", components=[
        comp("BoxCollider", m_isTrigger=True, m_size=[1.2, 1.6, 1.2], m_center=[0, 0.8, 0]),
        comp("ObjectCollide", m_objectsToEnable=["Fallen"], m_objectsToDisable=["Standing"]),
    ], children=[
        mesh("Standing", "cylinder", [0, 0.5, 0], [0.6, 0.5, 0.6], "@materials/bin", shadow=0.4),
        obj("Fallen", children=[
            mesh("Can", "cylinder", [0, 0.3, 0.2], [0.6, 0.5, 0.6], "@materials/bin", rot=[90, 0, 0]),
            mesh("Litter", "box", [0.3, 0.03, 1.0], [0.9, 0.06, 0.7], "@materials/litter", rot=[0, 25, 0])]),
    ])


def pull_zone(size=(2.6, 2.5, 5.4)):
    """Pulls crowd members on a ramp back down onto the road."""
    return obj("Pull Zone", components=[
        comp("BoxCollider", m_isTrigger=True, m_size=list(size), m_center=[0, size[1] / 2, 0]),
        comp("AddForceDown"),
    ], children=[mesh("Shimmer", "box", [0, 0.05, 0], [size[0], 0.02, size[2]], "@materials/pull_zone")])


PROPS = {"lamp": lamp, "neon_sign": neon_sign, "swing_sign": swing_sign, "gate": barrier, "billboard": billboard,
         "turnstile": turnstile, "cone": cone, "bin": bin_, "pull_zone": pull_zone}


def instance(prop, name, yaw=None, overrides=None):
    """An instance of a prop template for a level, turned by yaw."""
    o = {"prefab": "prefabs/objects/" + prop, "name": name}
    if yaw is not None:
        o["transform"] = {"rotation": r([0, yaw, 0])}
    if overrides:
        o["overrides"] = overrides
    return o


# ---- Kill effects ----------------------------------------------------------------------------

KILL_COLORS = {
    # colour: (day gradient keys, night gradient keys)
    "red": (["#B71C1C", "#E53935", "#FF7043"], ["#FF1744", "#FF4081", "#FF8A80"]),
    "yellow": (["#F9A825", "#FDD835", "#FFF176"], ["#FFEA00", "#FFD740", "#FFFF8D"]),
    "gray": (["#616161", "#9E9E9E", "#BDBDBD"], ["#90A4AE", "#B0BEC5", "#ECEFF1"]),
}


def gradient(keys):
    step = 1.0 / (len(keys) - 1)
    return {"mode": "Blend", "colorKeys": [{"color": c, "time": round(i * step, 3)} for i, c in enumerate(keys)],
            "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 1, "time": 1}]}


def kill_effects():
    """A burst of droplets that land and stay as splat marks on the road."""
    for colour, variants in KILL_COLORS.items():
        for time, keys in zip(("day", "night"), variants):
            drops = obj("Drops", [0, 0, 0], [-90, 0, 0], None, [
                comp("ParticleSystem",
                     main={"duration": 0.2, "loop": False,
                           "startLifetime": {"constant": 2.0},
                           "startSpeed": {"mode": "TwoConstants", "constantMin": 2.5, "constantMax": 5.0},
                           "startSize": {"mode": "TwoConstants", "constantMin": 0.12, "constantMax": 0.24},
                           "startColor": {"mode": "TwoColors", "colorMin": keys[0], "colorMax": keys[-1]},
                           "gravityModifier": 1.6, "simulationSpace": "World", "maxParticles": 24},
                     emission={"rateOverTime": {"constant": 0}, "bursts": [{"time": 0, "count": 14}]},
                     shape={"shapeType": "Cone", "angle": 40, "radius": 0.2},
                     collision={"enabled": True, "collidesWith": -1, "bounce": 0, "dampen": 1, "lifetimeLoss": 1,
                                "sendCollisionMessages": True}),
                comp("ParticleSystemRenderer", m_material="@materials/spark", m_sprite="circle"),
                comp("ParticleSplat", m_particleSystem="Drops:ParticleSystem", m_gradient=gradient(keys),
                     dropletDecalPool="Splats:ParticleSplatDecal"),
            ])
            splats = obj("Splats", components=[
                comp("ParticleSystem", main={"playOnAwake": False, "loop": False, "simulationSpace": "World",
                                             "maxParticles": 16},
                     emission={"enabled": False}, shape={"enabled": False}),
                comp("ParticleSystemRenderer", m_material="@materials/spark", m_sprite="blob", m_renderAlignment="World"),
                comp("ParticleSplatDecal", maxDecals=16, decalSizeMin=0.35, decalSizeMax=0.9,
                     decalParticleSystem="Splats:ParticleSystem"),
            ])
            write("prefabs/fx/kill_%s_%s" % (colour, time), obj("Kill Fx", children=[drops, splats]))


def templates():
    materials()
    for c in RANDOM_CARS:
        car(c)
    van()
    line_height()
    coin()
    kill_effects()
    for name, make in PROPS.items():
        write("prefabs/objects/" + name, make())


# ---- Placing objects in a level --------------------------------------------------------------

class Dresser:
    """Collects the objects of one level: per stage (stage-local positions, paths from the
    level's root) and at the level's root, plus the crossing streets the walls must open for."""

    def __init__(self, stages, night):
        self.stages = stages
        self.night = night
        self.per_stage = {k: [] for k in range(len(stages))}
        self.root = []
        self.crossings = {k: [] for k in range(len(stages))}
        self.stage_fields = {k: {} for k in range(len(stages))}
        self.level_fields = {}
        self.counter = 0

    # Geometry of stage k: world points by distance along it and offset to its right.
    def frame(self, k):
        s = self.stages[k]
        (dx, dz), length = s.dir()
        return s, (dx, dz), (dz, -dx), length, math.degrees(math.atan2(dx, dz))

    def half(self, k):
        """Half the road's width on stage k: where its walls stand."""
        return self.stages[k].width / 2

    def street(self, k):
        """How far beside stage k's middle line its side streets run."""
        return self.half(k) + KERB + STREET_BEYOND

    def at(self, k, d, off=0.0, y=0.0):
        s, (dx, dz), (rx, rz), _, _ = self.frame(k)
        return [s.start[0] + dx * d + rx * off, y, s.start[2] + dz * d + rz * off]

    def local(self, k, p):
        s = self.stages[k].start
        return r([p[0] - s[0], p[1] - s[1], p[2] - s[2]])

    def name(self, base):
        self.counter += 1
        return "%s %d" % (base, self.counter)

    def put(self, k, o, world_pos=None):
        """Adds o to stage k (world_pos becomes its stage-local position); returns its path."""
        if world_pos is not None:
            o.setdefault("transform", {})["position"] = self.local(k, world_pos)
        self.per_stage[k].append(o)
        return "Stage %d/%s" % (k, o["name"])

    def nearest_stage(self, p):
        def gap(k):
            s, (dx, dz), _, length, _ = self.frame(k)
            t = max(0.0, min(length, (p[0] - s.start[0]) * dx + (p[2] - s.start[2]) * dz))
            return math.hypot(p[0] - s.start[0] - dx * t, p[2] - s.start[2] - dz * t)
        return min(range(len(self.stages)), key=gap)

    def yaw(self, k, extra=0.0):
        return self.frame(k)[4] + extra

    # ---- roads and buildings -------------------------------------------------------------

    def streets(self, k):
        """Side streets and sidewalks beside stage k, outside its walls."""
        _, _, _, length, yaw = self.frame(k)
        road = "@materials/road_night" if self.night else "@materials/road"
        walk = "@materials/sidewalk_night" if self.night else "@materials/sidewalk"
        # From the edge of the stage's ground to the buildings, so no gap shows the sky.
        for side in (-1, 1):
            p = self.at(k, length / 2, side * (self.street(k) - 0.25), -0.06)
            self.put(k, obj(self.name("Street"), None, [0, yaw, 0], [6.5, 0.1, length + 10], [
                comp("MeshRenderer", m_mesh="cube", m_material=road)]), p)
            p = self.at(k, length / 2, side * (self.street(k) + 6.5), -0.05)
            self.put(k, obj(self.name("Sidewalk"), None, [0, yaw, 0], [7.0, 0.1, length + 10], [
                comp("MeshRenderer", m_mesh="cube", m_material=walk)]), p)

    def buildings(self):
        """A row of buildings along both sides of every stage, coloured by the level's colour set
        (the level controller's buildings root) and lit for the night by their own switch."""
        blocks = []
        for k in range(len(self.stages)):
            _, _, _, length, yaw = self.frame(k)
            n = max(2, int(length // 8))
            for i in range(n):
                d = (i + 0.5) * length / n
                for side in (-1, 1):
                    h = 5.0 + ((k * 7 + i * 3 + (side + 1) * 5) % 9)
                    p = self.at(k, d, side * (self.street(k) + 8.0), 0.0)
                    blocks.append(obj(self.name("Building"), p, [0, yaw, 0], [6.0, h, 6.5],
                                      [comp("MeshRenderer", m_mesh="building", m_material="@materials/border")]))
        self.root.append(obj("Buildings", components=[comp("DayNightMatSwitch", m_useDayNightShader=True)],
                             children=blocks))
        self.level_fields["m_buildingsRoot"] = "Buildings"

    def backdrop(self):
        """The two-colour backdrop behind a night level."""
        self.root.append(obj("Backdrop", components=[
            comp("SpriteRenderer", m_material="@materials/backdrop"), comp("BGColor")]))

    # ---- traffic -------------------------------------------------------------------------

    def route(self, k, points, mode, car_color="red", times=None, move_time=None, random=False, **fields):
        """A route driver in stage k with its car and way points (world positions)."""
        name = self.name("Route")
        base = "Stage %d/%s/" % (k, name)
        body = {"prefab": "prefabs/objects/car_" + car_color, "name": "Body"}
        pts = [obj("P%d" % i, [p[0] - points[0][0], p[1] - points[0][1], p[2] - points[0][2]])
               for i, p in enumerate(points)]
        f = {"m_movedRigidbogy": base + "Body:Rigidbody", "m_movePoints": [base + "P%d" % i for i in range(len(points))],
             "m_moveTriggers": [base + "Body:MoveTrigger"], "LoopMode": mode, "m_lookAtPoint": True,
             "m_rotationSpeed": 4.0, "m_alarmLight": base + "Body/Alarm", "m_nightObjects": [base + "Body/Headlights"]}
        if times:
            f["m_movePointsTime"] = times
        if move_time:
            f["m_moveTime"] = move_time
        if random:
            f["m_isUseRandomCar"] = True
            f["m_movedRandomRigidbogy"] = ["@prefabs/objects/car_%s:Rigidbody" % c for c in RANDOM_CARS]
        f.update(fields)
        self.put(k, obj(name, None, None, None, [comp("MoveBetweenPoints", **f)], [body] + pts), points[0])
        return base[:-1]

    @staticmethod
    def local_in(origin, p):
        return r([p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]])

    def start_volume(self, k, d, routes, delay=0.0):
        """A volume across stage k's road that starts the routes when a person walks into it."""
        _, _, _, _, yaw = self.frame(k)
        self.put(k, obj(self.name("Traffic Start"), None, [0, yaw, 0], None, [
            comp("BoxCollider", m_isTrigger=True, m_size=[self.stages[k].width + 2 * KERB, 2.0, 1.0], m_center=[0, 1.3, 0]),
            comp("MoveBetweenStart", m_moveScript=[p + ":MoveBetweenPoints" for p in routes], m_delay=delay,
                 m_checkOnlyPlayer=False)]), self.at(k, d))

    def crossing(self, k, d, width=40.0):
        """A street across stage k at distance d; the stage's walls open for it."""
        self.crossings[k].append(d)
        _, _, _, _, yaw = self.frame(k)
        road = "@materials/road_night" if self.night else "@materials/road"
        self.put(k, obj(self.name("Crossing"), None, [0, yaw + 90, 0], [CROSSING_GAP - 1.0, 0.1, width], [
            comp("MeshRenderer", m_mesh="cube", m_material=road)]), self.at(k, d, 0, -0.045))
        stripes = int(self.half(k) / 1.6)
        for i in range(-stripes, stripes + 1):
            self.put(k, obj(self.name("Stripe"), None, [0, yaw, 0], [0.5, 0.02, 1.6], [
                comp("MeshRenderer", m_mesh="cube", m_material="@materials/lane")]), self.at(k, d, i * 1.6, 0.01))

    def crash_car(self, k, d, start_at, delay=0.0, color="red", gunmen=1):
        """A car that crosses stage k at distance d once, started as the crowd walks in at
        start_at; the member it runs over dies, and it crashes and lets gunmen out."""
        self.crossing(k, d)
        a, b = self.at(k, d, -24.0), self.at(k, d, 24.0)
        path = self.route(k, [a, b], "None", color, move_time=48.0 / CAR_SPEED)
        self.per_stage[k][-1]["children"][0]["overrides"] = {":MoveTrigger": {"m_enemyAmount": gunmen}}
        self.start_volume(k, start_at, [path], delay)
        return path

    def street_traffic(self, k, side=1, forward=True, period=9.0):
        """Street cars (a new one at random at every pass) along the side street of stage k."""
        _, _, _, length, _ = self.frame(k)
        lane = side * (self.street(k) - 1.3)
        a, b = self.at(k, -6.0, lane), self.at(k, length + 6.0, lane)
        if not forward:
            a, b = b, a
        return self.route(k, [a, b], "Repeat", RANDOM_CARS[k % len(RANDOM_CARS)], move_time=period, random=True)

    def circuit(self, k, d, side=1, length=16.0, color="yellow"):
        """A car lapping the side street of stage k: up one lane, round, down the other. It waits
        until the stage is shown (the stage's own start list)."""
        near, far = side * (self.street(k) - 1.3), side * (self.street(k) + 1.3)
        pts = [self.at(k, d, near), self.at(k, d + length, near), self.at(k, d + length, far), self.at(k, d, far)]
        path = self.route(k, pts, "Circle", color, times=[0.5, 1.8, 0.5, 1.8], m_isWorking=False)
        self.stage_fields[k]["m_movedObjectStart"] = [path + ":MoveBetweenPoints"]
        self.stage_fields[k]["m_movedObjectStartDelay"] = 0.5
        return path

    def backing_car(self, k, d, side=-1, color="blue"):
        """A car driving up a side street to the wall and backing away again, over and over."""
        self.crossing(k, d, width=24.0)
        w = self.half(k)
        pts = [self.at(k, d, side * (w + 19.5)), self.at(k, d, side * (w + 9.5)), self.at(k, d, side * (w + 2.0))]
        return self.route(k, pts, "PingPong", color, move_time=1.6)

    def stepping_car(self, k, d, start_at, side=-1, color="green"):
        """A car edging out along a side street one stop per person walking past the volume."""
        self.crossing(k, d, width=24.0)
        w = self.half(k)
        pts = [self.at(k, d, side * (w + 23.5)), self.at(k, d, side * (w + 15.5)), self.at(k, d, side * (w + 8.5)),
               self.at(k, d, side * (w + 2.5))]
        path = self.route(k, pts, "PingPongByStep", color, move_time=1.2)
        self.start_volume(k, start_at, [path], 0.3)
        return path

    def van_with_cones(self, k, side=1):
        """A van driving up and down a side street, backing up on the way back, tipping the cones
        set out on the street."""
        _, _, _, length, _ = self.frame(k)
        lane = side * (self.street(k) - 1.2)
        name = self.name("Van Route")
        base = "Stage %d/%s/" % (k, name)
        a, b = self.at(k, -2.0, lane), self.at(k, length + 2.0, lane)
        self.put(k, obj(name, None, None, None, [comp("MoveBetweenPoints",
                 m_movedRigidbogy=base + "Van:Rigidbody", m_movePoints=[base + "P0", base + "P1"],
                 m_moveTriggers=[base + "Van/Bumper:MoveTrigger"], LoopMode="PingPong", m_lookAtPoint=True,
                 m_rotationSpeed=3.0, m_moveTime=length / 6.0)], [
            {"prefab": "prefabs/objects/van", "name": "Van"},
            obj("P0", [0, 0, 0]), obj("P1", self.local_in(a, b))]), a)
        for i in range(4):
            d = length * (0.2 + 0.2 * i)
            self.put(k, instance("cone", self.name("Cone")), self.at(k, d, lane + side * (0.9 if i % 2 else -0.9)))

    # ---- props along the path ------------------------------------------------------------

    def coins(self, k, distances, off=0.0):
        for d in distances:
            self.put(k, {"prefab": "prefabs/coin", "name": self.name("Coin")}, self.at(k, d, off))

    def lamps(self, k, blink=0.5):
        _, _, _, length, yaw = self.frame(k)
        chance = {"Head:LightBlinking": {"m_blinlinkChance": blink}}
        self.put(k, instance("lamp", self.name("Lamp"), yaw + 90, chance), self.at(k, length * 0.3, -(self.half(k) + 0.35)))
        self.put(k, instance("lamp", self.name("Lamp"), yaw - 90, chance), self.at(k, length * 0.75, self.half(k) + 0.35))

    def sign(self, k, d, side=1):
        self.put(k, instance("swing_sign", self.name("Shop Sign"), self.yaw(k, -90 * side)), self.at(k, d, side * (self.half(k) - 0.1)))

    def neon(self, k, d, side=1):
        self.put(k, instance("neon_sign", self.name("Neon Sign"), self.yaw(k, 180)), self.at(k, d, side * (self.half(k) + 1.7)))

    def gate(self, k, d, side=-1):
        self.put(k, instance("gate", self.name("Gate"), self.yaw(k, 0 if side < 0 else 180)),
                 self.at(k, d + CROSSING_GAP / 2 + 0.5, side * (self.half(k) + 0.1)))

    def spinning_billboard(self, k, d, side=1):
        self.put(k, instance("billboard", self.name("Billboard")), self.at(k, d, side * (self.half(k) + 2.5)))

    def spinner(self, k, d, side=-1):
        self.put(k, instance("turnstile", self.name("Turnstile")), self.at(k, d, side * (self.half(k) + 1.0)))

    def bins(self, k, distances, off=0.0):
        for d in distances:
            self.put(k, instance("bin", self.name("Bin")), self.at(k, d, off))

    def pulling_zone(self, k, world_pos, yaw):
        self.put(k, instance("pull_zone", self.name("Pull Zone"), yaw), [world_pos[0], 0.0, world_pos[2]])


def dress(name, stages, night, ramps):
    """The objects of level `name`: what every stage has (streets, lamps, coins) and what this
    level is about."""
    g = Dresser(stages, night)
    last = len(stages) - 1
    g.buildings()
    if night:
        g.backdrop()
    for k in range(len(stages)):
        g.streets(k)
        g.lamps(k, blink=0.7 if night else 0.4)
        _, _, _, length, _ = g.frame(k)
        g.coins(k, [length * 0.25, length * 0.45, length * 0.7])
        g.street_traffic(k, side=1 if k % 2 == 0 else -1, forward=k % 2 == 0, period=7.0 + k)
    for pos, yaw, pulls in ramps:
        if pulls:
            g.pulling_zone(g.nearest_stage(pos), pos, yaw)
    LEVEL_DRESSING[name](g, last)
    return g


def dress_level1(g, last):
    g.sign(0, 16.0, 1)
    g.crash_car(1, 15.0, start_at=5.0, delay=0.05)
    g.gate(1, 15.0)
    g.neon(last, 12.0, 1)
    g.spinning_billboard(last, 20.0, 1)
    g.backing_car(last, 8.0, -1)


def dress_level2(g, last):
    g.van_with_cones(1, side=1)
    g.backing_car(2, 10.0, -1)
    g.spinner(2, 18.0, 1)  # the police car comes in on the left
    g.neon(0, 14.0, -1)
    g.sign(2, 6.0, 1)
    g.circuit(last, 8.0, side=1)


def dress_level3(g, last):
    g.neon(0, 10.0, 1)
    g.neon(0, 22.0, -1)
    g.stepping_car(1, 14.0, start_at=6.0, side=-1)
    g.bins(1, [25.0], off=0.6)
    g.sign(1, 8.0, 1)
    g.neon(last, 16.0, -1)
    g.spinning_billboard(last, 10.0, 1)


def dress_level4(g, last):
    g.backing_car(1, 12.0, 1)
    g.crash_car(2, 14.0, start_at=5.0, delay=0.05, color="blue")
    g.bins(2, [22.0], off=-0.5)
    g.circuit(3, 6.0, side=-1, color="green")
    g.spinner(3, 20.0, -1)  # the police car comes in on the right
    g.van_with_cones(last, side=-1)
    g.sign(last, 10.0, -1)


def dress_level5(g, last):
    g.sign(0, 20.0, 1)
    g.neon(0, 30.0, -1)
    g.spinning_billboard(1, 8.0, -1)
    g.stepping_car(last, 8.0, start_at=4.0, side=1, color="yellow")


def dress_level6(g, last):
    g.crash_car(1, 15.0, start_at=5.0, delay=0.05, color="green", gunmen=2)
    g.gate(1, 15.0, 1)
    g.spinner(2, 12.0, -1)
    g.bins(2, [22.0], off=0.5)
    g.backing_car(last, 6.0, 1)
    g.neon(last, 16.0, -1)
    g.sign(0, 12.0, 1)  # the police car comes in on the left


def dress_level7(g, last):
    g.crash_car(1, 13.0, start_at=4.0, delay=0.05)
    g.crash_car(2, 14.0, start_at=5.0, delay=0.05, color="blue", gunmen=2)
    g.circuit(1, 6.0, side=-1)
    g.van_with_cones(3, side=-1)
    g.stepping_car(last, 12.0, start_at=4.0, side=1)
    g.spinning_billboard(2, 22.0, 1)
    g.sign(0, 6.0, -1)
    g.bins(3, [15.0], off=-0.8)


def dress_level8(g, last):
    g.neon(0, 6.0, 1)
    g.spinning_billboard(0, 16.0, 1)
    g.stepping_car(1, 14.0, start_at=5.0, side=-1)
    g.bins(2, [11.0], off=0.8)
    g.neon(2, 20.0, -1)
    g.crash_car(3, 13.0, start_at=4.0, delay=0.05, color="yellow", gunmen=2)
    g.backing_car(last, 8.0, -1)
    g.spinner(last, 20.0, 1)
    g.neon(last, 26.0, -1)


def dress_level9(g, last):
    g.crash_car(1, 12.0, start_at=3.0, delay=0.05)
    g.van_with_cones(0, side=1)
    g.backing_car(2, 6.0, -1)
    g.circuit(3, 6.0, side=-1, color="green")
    g.spinner(3, 18.0, 1)
    g.crash_car(4, 15.0, start_at=5.0, delay=0.05, color="blue", gunmen=2)
    g.gate(4, 15.0)
    g.stepping_car(last, 10.0, start_at=3.0, side=1, color="yellow")
    g.neon(2, 14.0, 1)
    g.sign(5, 20.0, -1)
    g.spinning_billboard(1, 12.0, -1)
    g.bins(5, [22.0], off=-0.8)


def dress_level10(g, last):
    g.circuit(0, 10.0, side=1)
    g.crash_car(1, 6.0, start_at=2.0, delay=0.05, gunmen=2)
    g.backing_car(2, 14.0, 1)
    g.spinner(3, 12.0, -1)
    g.stepping_car(last, 6.0, start_at=2.0, side=-1)
    g.neon(1, 18.0, 1)
    g.spinning_billboard(3, 20.0, 1)
    g.sign(2, 20.0, -1)


LEVEL_DRESSING = {"level%d" % (i + 1): f for i, f in enumerate(
    (dress_level1, dress_level2, dress_level3, dress_level4, dress_level5, dress_level6, dress_level7, dress_level8,
     dress_level9, dress_level10))}
