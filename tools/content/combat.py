"""Fights and breakables: the gunman and the boss, weapons and bullets, confetti, the health
bar, the piece template, destructible props (the parked car is a vehicle: vehicles.py), weapon
pickups, enemy squads, the gang base and the boss base. Levels place them through the small
builders at the end (squad, prop, pickup, gang, boss_base)."""
from .common import CAM_FOV, CAM_PITCH, comp, mesh, obj, placed, write

PERSON_CAPSULE = dict(m_radius=0.3, m_height=1.8, m_center=[0, 0.9, 0])
UPRIGHT = 80  # rigidbody constraints: frozen rotation about X and Z, people stay upright
HELD_SCALE = 0.7  # a held model's root is scaled so when attached


# ---- weapons ---------------------------------------------------------------------------

def held_model(name, shape, size, material, muzzle=None):
    """A model held in the hand: a root that takes the hand's scale, the mesh (which gets a
    collider when dropped) and, for guns, the muzzle bullets leave from. Its forward runs
    along the arm."""
    inner = [s / HELD_SCALE for s in size]
    children = [mesh("Mesh", shape, [0, 0, inner[2] / 2 if muzzle else 0], inner, material)]
    fields = {"m_mesh": "Mesh"}
    if muzzle is not None:
        children.append(obj("Muzzle", [0, 0, inner[2] + 0.05]))
        fields["m_shotPoint"] = "Muzzle"
    return obj(name, components=[comp("SkinWeapon", **fields)], children=children)


SKINS = [
    # name, weapon type, held model (shape, size) or None for bare hands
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
GUNS = [("pistol", "pistol", ("box", [0.07, 0.14, 0.28])), ("rifle", "rifle", ("box", [0.07, 0.13, 0.75]))]


def skins():
    """The shop skins and the two guns; returns the registry's two skin lists."""
    entries = {}
    for name, weapon, model in SKINS + GUNS:
        # The shop's model fills with coins from its feet to its head (CarUIFill).
        shop = obj("Shop " + name, components=[
            comp("SkinnedMeshRenderer", m_mesh="person", m_material="@materials/person_joined"),
            comp("CarUIFill", m_fillMin="Fill Min", m_fillMax="Fill Max")],
            children=[obj("Fill Min", [0, 0, 0]), obj("Fill Max", [0, 1.9, 0])])
        gun = weapon in ("pistol", "rifle")
        if model:
            shape, size = model
            mat = "@materials/gun" if gun else "@materials/weapon"
            write("prefabs/skins/" + name, held_model(name, shape, size, mat, muzzle=True if gun else None))
            shop["children"].append(mesh("Held", shape, [0.35, 1.0, 0.2], size, mat))
        write("prefabs/skins/" + name + "_shop", shop)
        entries[name] = {
            "skinPrefab": ("@prefabs/skins/" + name) if model else None,
            "skinPrefab2": None,
            "skinForStore": "@prefabs/skins/" + name + "_shop",
            "weaponType": weapon,
        }
    return [entries[s[0]] for s in SKINS], [entries[g[0]] for g in GUNS]


def bullet():
    # A bright slug, and a muzzle flash that stays where the shot was fired.
    flash = obj("Flash", components=[
        particles(burst=8, lifetime=(0.06, 0.12), speed=(0.5, 2.0), size=(0.25, 0.45), colors=("#FFF3B0", "#FF9F1C"),
                  radius=0.05, duration=0.1, space="World"),
        comp("ParticleSystemRenderer", m_sprite="blob", m_material="@materials/fx_particle")])
    write("prefabs/bullet", obj("Bullet", tag="Bullet", components=[
        comp("SphereCollider", m_isTrigger=True, m_radius=0.08),
        comp("Bullet")], children=[mesh("Slug", "sphere", [0, 0, 0], 0.16, "@materials/bullet"), flash]))


# ---- effects ---------------------------------------------------------------------------

def particles(burst, lifetime, speed, size, colors, radius=0.2, duration=0.3, gravity=0.0, shape="Sphere", angle=25.0,
              space="World", destroy=True):
    main = {
        "duration": duration, "loop": False,
        "startLifetime": {"mode": "TwoConstants", "constantMin": lifetime[0], "constantMax": lifetime[1]},
        "startSpeed": {"mode": "TwoConstants", "constantMin": speed[0], "constantMax": speed[1]},
        "startSize": {"mode": "TwoConstants", "constantMin": size[0], "constantMax": size[1]},
        "startColor": {"mode": "TwoColors", "colorMin": colors[0], "colorMax": colors[1]},
        "gravityModifier": gravity, "simulationSpace": space, "playOnAwake": True, "maxParticles": max(burst, 10),
    }
    if destroy:
        main["stopAction"] = "Destroy"
    return comp("ParticleSystem", main=main,
                emission={"rateOverTime": {"constant": 0}, "bursts": [{"time": 0, "count": burst}]},
                shape={"shapeType": shape, "radius": radius, "angle": angle})


def effects():
    """The win confetti and the pieces of broken objects (kill effects are level objects)."""
    confetti_colors = ("#FF4081", "#40C4FF")
    # The win confetti: a fountain of paper bits. The marker camera's rotation is the clone's;
    # the fountain is turned back to point up from under a camera pitched like the markers.
    up_from_camera = [round(-(90.0 + CAM_PITCH), 3), 0, 0]
    for name, count, life in (("confetti", 60, (1.2, 2.0)), ("confetti_long", 140, (2.0, 3.2))):
        write("prefabs/fx/" + name, obj(name.replace("_", " ").title(), children=[obj("Fountain", [0, 0.5, 0], up_from_camera, None, [
            particles(burst=count, lifetime=life, speed=(6.0, 11.0), size=(0.12, 0.22), colors=confetti_colors, gravity=0.6,
                      shape="Cone", angle=30.0, radius=0.6, duration=0.5),
            comp("ParticleSystemRenderer", m_sprite="square", m_material="@materials/fx_particle")])]))
    # A piece of a broken object: a body that tumbles and lands, and its own colour.
    write("prefabs/fx/cube", obj("Cube Fx", components=[
        comp("BoxCollider", m_size=[1.0, 1.0, 1.0]),
        comp("Rigidbody", m_mass=0.2, m_drag=0.5),
        comp("MeshRenderer", m_mesh="cube", m_material="@materials/fx_gray")], scale=0.15, layer="Ignore Raycast"))


def health_bar():
    write("prefabs/health_bar", obj(
        "Health Bar", components=[comp("HealthBarImg", m_slider="Fill", m_sprite="Fill:SpriteRenderer", m_sliderBack="Back",
                                       m_colorEmeny="#E53935", m_colorFriendly="#43A047", m_colorObject="#FFB300")],
        children=[obj("Back", [0, 0, 0.08], components=[comp("SpriteRenderer", m_sprite="rounded", m_color="#212121",
                                                             m_size=[1.08, 0.2], m_faceCamera=True)]),
                  obj("Fill", [-0.5, 0, 0], components=[comp("SpriteRenderer", m_sprite="rounded", m_color="#FFFFFF",
                                                              m_size=[1.0, 0.13], m_pivot=[0, 0.5], m_faceCamera=True)])]))


# ---- characters ------------------------------------------------------------------------

def person_model(material, scale=None, override=None):
    animator = {"m_controller": "@animators/person"}
    if override:
        animator["m_override"] = override
    return obj("Model", None, None, scale, [
        comp("Animator", **animator),
        comp("SkinnedMeshRenderer", m_mesh="person", m_material=material, m_rightHand="Model/Hand R",
             m_leftHand="Model/Hand L", m_shadowRadius=0.45),
        comp("PunchEvent"),
    ], [obj("Hand R", [0.3, 1.0, 0.1]), obj("Hand L", [-0.3, 1.0, 0.1])])


def gunman():
    """The enemy template (the registry's m_enemy): tag "Gunman", a person body and model."""
    write("prefabs/gunman", obj(
        "Gunman", tag="Gunman",
        components=[
            comp("CapsuleCollider", **PERSON_CAPSULE),
            comp("Rigidbody", m_mass=40.0, m_drag=10.0, m_constraints=UPRIGHT),
            comp("SkinChange", m_root="Model/Hand R", m_root2="Model/Hand L"),
            comp("GungmanAnim", m_animator="Model:Animator"),
            comp("Gunman", m_gungmanAnim=":GungmanAnim", m_rb=":Rigidbody", m_healthBarYOffset=2.5),
            # The gang and the gunmen released from crashed cars take the night look.
            comp("DayNightMatSwitch", m_useDayNightShader=True),
        ],
        children=[person_model("@materials/gang")]))


def gunman_at(name, pos, weapon, yaw=180.0):
    o = {"prefab": "prefabs/gunman", "name": name, "transform": {"position": [round(x, 3) for x in pos], "rotation": [0, yaw, 0]}}
    if weapon != "hand":
        o["overrides"] = {":SkinChange": {"m_weaponType": weapon}}
    return o


def boss():
    """A man three times the size; his blows come from the punch clip of his override set."""
    write("prefabs/boss", obj("Boss", None, None, None, [
        comp("CapsuleCollider", m_radius=0.8, m_height=5.4, m_center=[0, 2.7, 0]),
        comp("Rigidbody", m_mass=100.0, m_drag=5.0, m_constraints=UPRIGHT),
        comp("Boss", m_rb=":Rigidbody", m_animator="Model:Animator", m_damage=1200.0, m_healthBarYOffset=6.5),
    ], [person_model("@materials/boss", scale=3.0, override="@animators/boss_punch")]))


# ---- things on the way -------------------------------------------------------------------

PROPS = {
    # kind: (parts, collider size and centre, health, colours, what breaks out, amount, bar height)
    "crate": ([("cube", [0, 0.6, 0], [1.3, 1.2, 1.3], "@materials/wood")], ([1.3, 1.2, 1.3], [0, 0.6, 0]), 24,
              ["#A1887F", "#8D6E63", "#D7CCC8"], "Coin", 6, 2.2),
    "barrels": ([("cylinder", [-0.4, 0.6, 0], [0.8, 0.6, 0.8], "@materials/barrel"),
                 ("cylinder", [0.45, 0.6, 0.1], [0.8, 0.6, 0.8], "@materials/barrel")], ([1.7, 1.2, 0.9], [0, 0.6, 0]), 20,
                ["#1E88E5", "#1565C0", "#90CAF9"], "Coin", 5, 2.2),
    "kiosk": ([("cube", [0, 1.0, 0], [1.6, 2.0, 1.1], "@materials/kiosk"), ("cube", [0, 2.1, 0.2], [1.8, 0.15, 1.5], "@materials/wood")],
              ([1.8, 2.2, 1.4], [0, 1.1, 0]), 28, ["#E53935", "#FFCDD2", "#8D6E63"], "Follower", 2, 3.0),
}


def props():
    """The breakables and the pickups, one template each."""
    for kind, (parts, (size, centre), health, colours, releases, count, bar) in PROPS.items():
        write("prefabs/props/" + kind, obj(kind.title(), None, None, None, [
            comp("BoxCollider", m_size=size, m_center=centre),
            comp("Rigidbody", m_isKinematic=True, m_useGravity=False),
            comp("DestructibleObject", m_helth=health, m_Colors=colours, m_objectToSpawn=releases, m_coinAmount=count,
                 m_coinChance=1.0, m_minFightTime=1.0, m_healthBarYOffset=bar),
        ], [mesh("Part %d" % i, shape, p, sz, m) for i, (shape, p, sz, m) in enumerate(parts)]))
    for weapon in ("pistol", "rifle"):
        write("prefabs/pickups/" + weapon, obj(weapon.title() + " Pickup", None, None, None, [
            comp("BoxCollider", m_isTrigger=True, m_size=[1.6, 1.6, 1.6], m_center=[0, 1.0, 0]),
            comp("CollectWeapon", m_weaponType=weapon, m_pistol="Pistol", m_rifle="Rifle", m_rotateSpeed=100.0),
        ], [
            mesh("Ring", "cylinder", [0, 0.03, 0], [1.3, 0.02, 1.3], "@materials/ring"),
            obj("Pistol", [0, 1.0, 0], None, 2.2, children=[mesh("Mesh", "box", [0, 0, 0.1], [0.07, 0.14, 0.28], "@materials/gun")]),
            obj("Rifle", [0, 1.0, 0], None, 1.8, children=[mesh("Mesh", "box", [0, 0, 0.2], [0.07, 0.13, 0.75], "@materials/gun")]),
        ]))


def prop(name, pos, yaw, kind, releases=None, amount=None):
    fields = {}
    if releases:
        fields["m_objectToSpawn"] = releases
    if amount:
        fields["m_coinAmount"] = amount
    return placed("prefabs/props/" + kind, name, pos, yaw, fields, "DestructibleObject")


def pickup(name, pos, weapon):
    return placed("prefabs/pickups/" + weapon, name, pos, 0.0)


def squad(name, pos, yaw, weapon, count, spacing=1.4):
    members = []
    for i in range(count):
        row, col = divmod(i, 3)
        x = (col - (min(count - 3 * row, 3) - 1) / 2.0) * spacing
        members.append(gunman_at("Gunman %d" % i, [x, 0, row * spacing], weapon, yaw=0))
    return obj(name, pos, [0, yaw, 0], None, [
        comp("SquadBase", m_baseWeaponType=weapon, m_distanceToFight=6.0, m_distanceToShoot=12.0)], members)


# ---- the final fight -----------------------------------------------------------------------

def gang(name, weapons, spacing=1.6):
    """The gang base: its gunmen in rows facing the crowd, bare hands, pistols and rifles."""
    members = []
    per_row = 4 if len(weapons) <= 12 else 6
    for i, weapon in enumerate(weapons):
        row, col = divmod(i, per_row)
        in_row = min(len(weapons) - row * per_row, per_row)
        members.append(gunman_at("Gunman %d" % i, [(col - (in_row - 1) / 2.0) * spacing, 0, row * spacing], weapon))
    return obj(name, components=[comp("GangBase", m_Gunmans=["%s/Gunman %d" % (name, i) for i in range(len(weapons))])],
               children=members)


def boss_base(name, crowd_needed):
    return obj(name, components=[comp("BossBase", m_boss=name + "/Boss:Boss", m_needFollowersForWin=crowd_needed)],
               children=[placed("prefabs/boss", "Boss", [0, 0, 0], 180.0)])


def gang_camera(pos, yaw):
    return obj("Gang Camera", pos, [CAM_PITCH, yaw, 0], None, [comp("Camera", m_fieldOfView=CAM_FOV)])


def prefabs():
    """Every template this module owns; returns the registry's skin lists."""
    skin_list, gun_list = skins()
    bullet()
    effects()
    health_bar()
    gunman()
    boss()
    props()
    return skin_list, gun_list
