"""Vehicles: the finale's helicopter with its rope, the police car on its parabolic path,
the parked car (breakable, with its alarm, in the level's car colour), and the small models
and materials they use. The level templates place them through police(), parked_car() and
police_trigger()."""
from .common import comp, mesh, obj, placed, write

# The rope hangs from the helicopter's pivot, 6 above the crowd: thrown, its object stands
# at y -3.2 with a Y scale of 4.2, so a line from local 1.0 down to -0.667 reaches from inside
# the body (y +1) to the ground (y -6). Rolled up it is scaled to 0 at y 1, inside the body.
ROPE_TOP, ROPE_BOTTOM = 1.0, -2.0 / 3.0

# Untinted, glowing little models: a renderer recoloured with the car's material keeps them.
LIGHTS = {
    "police_light_blue": "#2050FF",
    "police_light_red": "#FF2020",
    "brake_light": "#FF1A1A",
    "alarm_light": "#FFA000",
}

WHEELS = [{"shape": "cylinder", "position": [x, 0.35, z], "scale": [0.7, 0.12, 0.7], "rotation": [0, 0, 90],
           "color": "#1A1A1A", "tint": False} for x in (-0.85, 0.85) for z in (-1.3, 1.3)]
HEADLIGHTS = [{"shape": "box", "position": [x, 0.65, 2.0], "scale": [0.35, 0.15, 0.06], "color": "#FFF2B0",
               "tint": False, "emissive": 1} for x in (-0.6, 0.6)]
TAIL_LIGHTS = [{"shape": "box", "position": [x, 0.65, -2.0], "scale": [0.35, 0.15, 0.06], "color": "#801010",
                "tint": False} for x in (-0.6, 0.6)]

# A car's collider: the body, wheels included.
CAR_BOX = dict(m_size=[1.8, 1.4, 4.0], m_center=[0, 0.7, 0])


def models():
    for name, color in LIGHTS.items():
        write("models/" + name, {"parts": [{"shape": "box", "position": [0, 0, 0], "scale": 1,
                                            "color": color, "tint": False, "emissive": 1}]})
    write("models/police_car", {"parts": [
        {"shape": "box", "position": [0, 0.55, 0], "scale": [1.8, 0.6, 4.0]},
        {"shape": "box", "position": [0, 1.1, -0.2], "scale": [1.6, 0.55, 2.1], "color": "#E6E6E6"},
        {"shape": "box", "position": [0, 1.12, -0.2], "scale": [1.64, 0.36, 1.7], "color": "#2B3440", "tint": False},
        {"shape": "box", "position": [0, 1.12, -0.2], "scale": [1.5, 0.36, 2.14], "color": "#2B3440", "tint": False},
        # The doors' stripe and the bar the roof lights sit on.
        {"shape": "box", "position": [0, 0.6, -0.1], "scale": [1.82, 0.16, 2.2], "color": "#1E3A8A", "tint": False},
        {"shape": "box", "position": [0, 1.42, -0.2], "scale": [1.2, 0.08, 0.3], "color": "#222222", "tint": False},
    ] + WHEELS + HEADLIGHTS + TAIL_LIGHTS})


def materials():
    for name, shader, color in (("helicopter", "@shaders/day", "#D84315"), ("rope", "@shaders/day", "#6D4C41"),
                                ("police", "@shaders/day", "#F4F6F8"), ("marker", "@shaders/unlit", "#FF00FF")):
        write("materials/" + name, {"shader": shader, "colors": {"_Color": color}})


def police_animator():
    """The police car's states: parked, the start (a short rev), driving, stopped."""
    write("animators/police_car", {
        "clips": [{"name": "parked", "length": 1.0, "loop": True},
                  {"name": "car_start", "length": 0.3},
                  {"name": "drive", "length": 1.0, "loop": True},
                  {"name": "stop", "length": 0.4}],
        "defaultState": "parked",
        "states": [{"name": "parked", "clip": "parked"},
                   {"name": "car_start", "clip": "car_start", "transitions": [{"to": "drive", "exitTime": 1.0}]},
                   {"name": "drive", "clip": "drive"},
                   {"name": "Stop", "clip": "stop"}],
    })


def helicopter():
    rope_line = mesh("Line", "cylinder", [0, (ROPE_TOP + ROPE_BOTTOM) / 2, 0],
                     [0.07, (ROPE_TOP - ROPE_BOTTOM) / 2, 0.07], "@materials/rope")
    write("prefabs/helicopter", obj(
        "Helicopter",
        components=[comp("Helicopter", m_rope="Rope"),
                    comp("MeshRenderer", m_mesh="helicopter", m_material="@materials/helicopter", m_shadowRadius=1.6)],
        children=[mesh("Rotor", "helicopter_rotor", [0, 2.66, 0.2], 1, "@materials/helicopter"),
                  obj("Rope", [0, 1.0, 0], None, [1, 0, 1], children=[rope_line])]))


def police(at, path, stop_yaw):
    """A police car waiting at path[0]; path[2] is where it stops, turned to stop_yaw. `at` is
    its path from the prefab's root ("Stage 1/Police"); positions are in its parent's frame."""
    name = at.rsplit("/", 1)[-1]
    markers = [obj("P%d" % i, p, [0, stop_yaw, 0] if i == 2 else None, 0.3,
                   [comp("MeshRenderer", m_mesh="sphere", m_material="@materials/marker")])
               for i, p in enumerate(path)]
    lights = [obj("Light L", [-0.3, 1.52, -0.2], None, [0.5, 0.14, 0.3], [comp("MeshRenderer", m_mesh="police_light_blue")]),
              obj("Light R", [0.3, 1.52, -0.2], None, [0.5, 0.14, 0.3], [comp("MeshRenderer", m_mesh="police_light_red")]),
              obj("Brake Light", [0, 0.65, -2.04], None, [1.5, 0.16, 0.04], [comp("MeshRenderer", m_mesh="brake_light")])]
    car = obj("Car", path[0], None, None, [
        comp("Rigidbody", m_isKinematic=True, m_useGravity=False),
        comp("BoxCollider", **CAR_BOX),
        comp("MeshRenderer", m_mesh="police_car", m_material="@materials/police", m_shadowRadius=1.5),
        comp("Animator", m_controller="@animators/police_car")], lights)
    return obj(name, children=[obj("Path", children=markers), car], components=[comp(
        "Police", m_wayPoints=[at + "/Path/P%d" % i for i in range(len(path))], m_car=at + "/Car",
        m_animator=at + "/Car:Animator", m_upLightL=at + "/Car/Light L", m_upLightR=at + "/Car/Light R",
        m_brakeLight=at + "/Car/Brake Light", m_shotWaitTime=0.1)])


def police_trigger(name, pos, yaw, width, police_at, delay=0.0):
    """A volume across the road that starts the police cars at these paths from the root."""
    return obj(name, pos, [0, yaw, 0], None, [
        comp("BoxCollider", m_isTrigger=True, m_size=[width, 3.0, 1.0], m_center=[0, 1.5, 0]),
        comp("PoliceStart", m_police=[p + ":Police" for p in police_at], m_delay=delay)])


def parked_car_template():
    """The one parked car: the crowd smashes it (it rocks on its wheels and bursts into pieces
    in its paint colour), its alarm goes on when bumped, and it takes the level's car colour."""
    write("prefabs/props/parked_car", obj("Parked Car", components=[
        comp("BoxCollider", **CAR_BOX),
        comp("Rigidbody", m_isKinematic=True, m_useGravity=False),
        comp("MeshRenderer", m_mesh="car", m_material="@materials/car_day", m_shadowRadius=1.5),
        # StreetCarColor replaces these colours with the car's own at the first frame.
        comp("DestructibleObject", m_itsAuto=True, m_helth=36, m_Colors=["#E0E0E0"], m_objectToSpawn="Follower",
             m_coinAmount=2, m_coinChance=1.0, m_minFightTime=1.5, m_healthBarYOffset=2.6),
        comp("StaticCar", m_alarmLight="Alarm"),
        comp("StreetCarColor")],
        children=[obj("Alarm", [0, 1.45, -0.2], None, [0.3, 0.12, 0.3], [comp("MeshRenderer", m_mesh="alarm_light")])]))


def parked_car(name, pos, yaw, releases="Follower", amount=2):
    """A parked car placed in a level, releasing `amount` coins or people when smashed."""
    return placed("prefabs/props/parked_car", name, pos, yaw,
                  {"m_objectToSpawn": releases, "m_coinAmount": amount}, "DestructibleObject")


def vehicles():
    models()
    materials()
    police_animator()
    helicopter()
    parked_car_template()
