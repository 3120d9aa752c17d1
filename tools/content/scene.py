"""The persistent scene: game, camera, registry, UI and the services object kept from the old file."""
import json
import os

from .common import CAM_BACK, CAM_FOV, CAM_PITCH, CAM_UP, ROOT, comp, obj, write
from .levels import LEVELS

def main_scene(skin_list, gun_list):
    with open(os.path.join(ROOT, "scenes", "main.json")) as f:
        old = json.load(f)
    services = [o for o in old["objects"] if o["name"] == "Services"]
    formation = [obj("Member %d" % i, [(i % 8 - 3.5) * 0.8, 0, -(i // 8) * 0.8], None, None, [], [], active=False)
                 | {"prefab": "prefabs/follower"} for i in range(48)]
    for m in formation:
        m.pop("components", None)
        m.pop("children", None)
    # One colour set per level, in the order of the level list (stored levels wrap over both).
    colors = [
        # 1: clear morning
        {"buildingColor": "#D9CBB0", "buildingColor2": "#A7B8C9", "carsColor": "#E74C3C", "fogColor": "#9CC9EE",
         "ambientColor": "#8A96A8", "backgroundColor": "#9CC9EE"},
        # 2: warm afternoon
        {"buildingColor": "#E8B98A", "buildingColor2": "#C77D5A", "carsColor": "#3498DB", "fogColor": "#F2C291",
         "ambientColor": "#9A8A7A", "backgroundColor": "#F2C291"},
        # 3: the first night, deep blue
        {"buildingColor": "#4A5070", "buildingColor2": "#2E3450", "carsColor": "#F1C40F", "fogColor": "#1C2238",
         "ambientColor": "#3A4058", "backgroundColor": "#1C2238"},
        # 4: green suburb
        {"buildingColor": "#B0C4B1", "buildingColor2": "#6F8F7A", "carsColor": "#F1C40F", "fogColor": "#A8D5BA",
         "ambientColor": "#7E9283", "backgroundColor": "#A8D5BA"},
        # 5: the first boss, violet dusk
        {"buildingColor": "#D8C8E8", "buildingColor2": "#9C88B8", "carsColor": "#8E44AD", "fogColor": "#C9A8E0",
         "ambientColor": "#8A7E9A", "backgroundColor": "#C9A8E0"},
        # 6: sea front, teal and sand
        {"buildingColor": "#F0E6D2", "buildingColor2": "#7FB7BE", "carsColor": "#E67E22", "fogColor": "#9FE0E0",
         "ambientColor": "#7E9A9A", "backgroundColor": "#9FE0E0"},
        # 7: hazy downtown
        {"buildingColor": "#C8BFA5", "buildingColor2": "#8C8270", "carsColor": "#16A085", "fogColor": "#D8D2B8",
         "ambientColor": "#928C78", "backgroundColor": "#D8D2B8"},
        # 8: the second night, neon purple
        {"buildingColor": "#5A4878", "buildingColor2": "#2A2040", "carsColor": "#E91E63", "fogColor": "#24163A",
         "ambientColor": "#463A60", "backgroundColor": "#24163A"},
        # 9: autumn evening
        {"buildingColor": "#E0A080", "buildingColor2": "#A86050", "carsColor": "#2C3E50", "fogColor": "#F0B49A",
         "ambientColor": "#9A7A6E", "backgroundColor": "#F0B49A"},
        # 10: the second boss, storm light
        {"buildingColor": "#B0BCC8", "buildingColor2": "#5E6E80", "carsColor": "#C0392B", "fogColor": "#7F93A8",
         "ambientColor": "#6E7A88", "backgroundColor": "#7F93A8"},
    ]
    assert len(colors) == len(LEVELS), "one colour set per level"
    objects = [
        obj("Game", components=[comp("Game", m_ui="UI:UIProc", m_TrajectoryOnStarted=True)]),
        obj("Main Camera", [0, CAM_UP, -CAM_BACK], [CAM_PITCH, 0, 0], None, [
            comp("Camera", m_fieldOfView=CAM_FOV, m_farClipPlane=300.0),
            comp("CameraController"), comp("CameraScaler")], tag="MainCamera"),
        obj("Sun", None, [50, -30, 0], None, [comp("Light", m_type="Directional", m_intensity=1.0)]),
        # The far city fades into the sky, so the level's end never shows.
        obj("Render Settings", components=[comp("RenderSettings", m_ambientLight="#8A96A8", m_fog=True,
                                                m_fogColor="#9CC9EE", m_fogStartDistance=28.0,
                                                m_fogEndDistance=58.0)]),
        obj("Follower Saver", components=[comp("FollowerSaver", m_followerBaseForWin="Crowd Formation")]),
        obj("Crowd Formation", children=formation),
        obj("Helicopter Starter", components=[comp("HelicopterStarter", m_helicopterPref="@prefabs/helicopter:Helicopter")]),
        obj("Assets", components=[comp(
            "AssetCointainer",
            m_levels=["@prefabs/levels/" + n for n, _ in LEVELS],
            m_levelColors=colors,
            m_skins=skin_list,
            m_gunSkins=gun_list,
            m_follower="@prefabs/follower:Follower",
            m_enemy="@prefabs/gunman:Gunman",
            m_line="@prefabs/objects/line_height:LineHeight",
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
        # The screens draw over the touch stick, which takes the presses that miss them.
        {"prefab": "prefabs/ui/screens", "name": "UI"},
        # The whole screen is the touch stick; transparent but hit by the pointer.
        # Camera canvases like the screens' (which the UI controller makes one), under them.
        obj("Touch", components=[comp("RectTransform"), comp("Canvas", m_renderMode="ScreenSpaceCamera",
                                                              m_sortingOrder=0), comp("CanvasScaler")],
            children=[obj("Stick Area", components=[
                comp("RectTransform", m_anchorMin=[0, 0], m_anchorMax=[1, 1], m_sizeDelta=[0, 0]),
                comp("Image", m_color=[1, 1, 1, 0], m_raycastTarget=True),
                comp("JoysctikHandler"),
                comp("StickClick")])]),
    ]
    write("scenes/main", {"objects": objects + services})
