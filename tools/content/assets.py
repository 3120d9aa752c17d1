"""Materials, skins, effects and the crowd-member and health-bar templates."""
from .common import comp, mesh, obj, write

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
    """Confetti, debris and the bullet (kill effects and the coin are level objects)."""
    write("prefabs/fx/confetti", mesh("Confetti", "cube", [0, 1, 0], 0.2, "@materials/fx_yellow"))
    write("prefabs/fx/confetti_long", mesh("Confetti Long", "cube", [0, 2, 0], 0.3, "@materials/fx_yellow"))
    write("prefabs/fx/cube", mesh("Cube Fx", "cube", [0, 0, 0], 0.15, "@materials/fx_gray"))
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
            # On the member itself, where joining looks for it: every model under it takes the
            # level's day or night shader, at the start and again with the joined material.
            comp("DayNightMatSwitch", m_useDayNightShader=True),
        ],
        children=[obj("Model", components=[
            comp("Animator", m_controller="@animators/person"),
            comp("SkinnedMeshRenderer", m_mesh="person", m_material="@materials/person_day",
                 m_rightHand="Model/Hand R", m_leftHand="Model/Hand L", m_shadowRadius=0.45),
        ], children=[obj("Hand R", [0.3, 1.0, 0.1]), obj("Hand L", [-0.3, 1.0, 0.1])])]))


def health_bar():
    write("prefabs/health_bar", obj(
        "Health Bar", components=[comp("HealthBarImg", m_slider="Fill")],
        children=[mesh("Back", "quad", [0, 0, 0.01], [1.0, 0.14, 1], "@materials/health_back"),
                  mesh("Fill", "quad", [0, 0, 0], [1.0, 0.12, 1], "@materials/health_fill")]))
