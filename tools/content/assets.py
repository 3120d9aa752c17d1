"""Materials and the crowd-member template."""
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
        "fx_particle": ("@shaders/unlit", "#FFFFFF"),
        "bullet": ("@shaders/unlit", "#FFE082"),
        "boss": ("@shaders/day", "#6D1B1B"),
        "wood": ("@shaders/day", "#A1887F"),
        "barrel": ("@shaders/day", "#1E88E5"),
        "kiosk": ("@shaders/day", "#E53935"),
    }
    for name, (shader, color) in mats.items():
        write("materials/" + name, {"shader": shader, "colors": {"_Color": color}})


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
            comp("PunchEvent"),
        ], children=[obj("Hand R", [0.3, 1.0, 0.1]), obj("Hand L", [-0.3, 1.0, 0.1])])]))
