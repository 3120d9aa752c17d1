"""The screens: the UI canvas with the HUD and every window, the developer console and the
coin image of the win window's burst. Made for the portrait reference screen, 1080 x 1920
canvas units (the scaler matches the width); top and bottom bars hang from their edges so
taller phones only add room in the middle."""
from .common import comp, obj, write

# Colours.
WHITE = "#FFFFFF"
INK = "#1E2430"          # dark text on light panels
PANEL = "#FFFFFF"
DIM = [0.05, 0.07, 0.12, 0.72]   # behind a window: the level shows through, darkened
SHOP_BACK = "#243B55"
GREEN = "#2ECC71"
ORANGE = "#FF8A2B"
BLUE = "#3C8DFF"
PURPLE = "#8E5CF0"
YELLOW = "#FFD33D"
GREY = "#9AA3AD"
RED = "#E74C3C"
BAR_BACK = [0.1, 0.12, 0.18, 0.55]
BANNER_COVER = "#20242C"

# Skin prices in coins, in skin order (skin 0 is open from the start).
SKIN_PRICES = [0, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 260]


def rect(anchor="center", pos=(0, 0), size=(100, 100), pivot=None, stretch=None):
    """A RectTransform: `anchor` names a point of the parent (center, top, bottom, left,
    right, topleft, topright, bottomleft, bottomright) or `stretch` gives [minx, miny, maxx, maxy]."""
    points = {"center": (0.5, 0.5), "top": (0.5, 1), "bottom": (0.5, 0), "left": (0, 0.5), "right": (1, 0.5),
              "topleft": (0, 1), "topright": (1, 1), "bottomleft": (0, 0), "bottomright": (1, 0)}
    if stretch:
        amin, amax = [stretch[0], stretch[1]], [stretch[2], stretch[3]]
        piv = pivot or [0.5, 0.5]
    else:
        a = points[anchor]
        amin = amax = [a[0], a[1]]
        piv = pivot or [a[0], a[1]]
    return comp("RectTransform", m_anchorMin=list(amin), m_anchorMax=list(amax), m_pivot=list(piv),
                m_anchoredPosition=list(pos), m_sizeDelta=list(size))


FULL = dict(stretch=[0, 0, 1, 1], size=(0, 0))


def node(name, rt, components=(), children=(), active=True):
    return obj(name, components=[rt] + list(components), children=list(children) or None,
               **({} if active else {"active": False}))


def image(color, sprite="", sliced=False, raycast=False, **extra):
    fields = dict(m_color=color, m_raycastTarget=raycast)
    if sprite:
        fields["m_sprite"] = sprite
    if sliced:
        fields["m_type"] = "Sliced"
    fields.update(extra)
    return comp("Image", **fields)


def text(value, size, color=WHITE, bold=True, align="MiddleCenter", **extra):
    fields = dict(m_text=value, m_fontSize=size, m_fontStyle="Bold" if bold else "Normal", m_alignment=align,
                  m_color=color, m_raycastTarget=False, m_horizontalOverflow="Wrap", m_verticalOverflow="Truncate")
    fields.update(extra)
    return comp("Text", **fields)


def label(name, value, size, color=WHITE, rt=None, **extra):
    return node(name, rt or rect(**FULL), [text(value, size, color, **extra)])


def number(name, value, size, color=WHITE, rt=None, **extra):
    """A label for a number that grows: it shrinks to fit rather than breaking or losing digits."""
    return label(name, value, size, color, rt, m_bestFit=True, m_minSize=28, m_maxSize=size, **extra)


def calls(*pairs):
    return [{"m_target": t, "m_method": m} for t, m in pairs]


def button(name, rt, color, caption, target, method, size=56, caption_color=WHITE, children=(), active=True,
           sprite="panel", interactable=True, tint=True):
    """A rounded button with a caption; `target` is a path from the canvas root (":Type" picks the component)."""
    kids = [label("Label", caption, size, caption_color)] if caption else []
    fields = dict(m_onClick=calls((target, method)) if method else [])
    if not interactable:
        fields["m_interactable"] = False
    if not tint:
        fields["m_transition"] = "None"
    return node(name, rt, [image(color, sprite, sliced=sprite == "panel", raycast=True), comp("Button", **fields)],
                kids + list(children), active)


def advert_tag():
    """The small "AD" badge on a button that plays a rewarded advert."""
    return node("Ad Tag", rect("topright", (18, 18), (96, 60), pivot=[1, 1]),
                [image(YELLOW, "panel", sliced=True)], [label("Text", "AD", 36, INK)])


def coin_icon(name, rt):
    return node(name, rt, [image(WHITE, "coin")])


# ---- HUD ---------------------------------------------------------------------------------

def hud():
    mark = node("Mark", rect("center", (0, 0), (44, 44)), [comp("UiCheckPoint", imgEmpty="HUD/Bar/Mark/Empty",
                                                                  imgInProgress="HUD/Bar/Mark/In Progress",
                                                                  imgComlete="HUD/Bar/Mark/Complete")], [
        node("Empty", rect(**FULL), [image([1, 1, 1, 0.55], "circle")]),
        node("In Progress", rect(**FULL), [image(YELLOW, "circle")], active=False),
        node("Complete", rect(**FULL), [image(GREEN, "circle")], active=False),
    ])
    sign = lambda name, x, color: node(name, rect("center", (x, 0), (120, 120)), [image(color, "circle")],
                                       [number("Number", "1", 56, WHITE)])
    bar = node("Bar", rect("top", (0, -250), (640, 140), pivot=[0.5, 0.5]), [], [
        node("Track", rect("center", (0, 0), (400, 28)), [image(BAR_BACK, "panel", sliced=True)]),
        sign("Sign Current", -200, GREEN),
        sign("Sign Next", 200, BLUE),
        mark,
    ])
    score = node("Score", rect("topleft", (50, -60), (320, 100)), [image(BAR_BACK, "panel", sliced=True)], [
        label("Caption", "SCORE", 40, GREY, rect("left", (24, 0), (170, 100), pivot=[0, 0.5]), align="MiddleLeft"),
        label("Value", "0", 56, WHITE, rect("right", (-24, 0), (110, 100), pivot=[1, 0.5]), align="MiddleRight"),
    ])
    skip = button("Skip", rect("topright", (-50, -520), (280, 120)), ORANGE, "SKIP", ".:UIProc", "onClickSkipLevel",
                  size=54, children=[advert_tag()], active=False)
    return node("HUD", rect(**FULL), [comp("GameUI", m_txtScore="HUD/Score/Value:Text", m_checkPoint="HUD/Bar/Mark",
                                            m_progressBarRoot="HUD/Bar", m_levelSignCurrent="HUD/Bar/Sign Current",
                                            m_levelSignNext="HUD/Bar/Sign Next", m_btnSkip="HUD/Skip",
                                            m_txtCurrentLevel="HUD/Bar/Sign Current/Number:Text",
                                            m_txtNextLevel="HUD/Bar/Sign Next/Number:Text",
                                            m_imgProgressBar="HUD/Bar/Track:Image")],
                [bar, score, skip])


# ---- Main menu ---------------------------------------------------------------------------

def checkbox(name, caption, y, method):
    root = "Windows/Main Menu/Settings/" + name
    return node(name, rect("top", (0, y), (440, 110)), [
        image([1, 1, 1, 0.0], raycast=True),
        comp("Toggle", m_isOn=False, m_graphic=root + "/Box/Check:Image", m_targetGraphic=root + "/Box:Image",
             m_onValueChanged=calls(("Windows/Main Menu:WndMainMenu", method)))], [
        label("Caption", caption, 44, INK, rect("left", (0, 0), (320, 110), pivot=[0, 0.5]), align="MiddleLeft"),
        node("Box", rect("right", (0, 0), (90, 90), pivot=[1, 0.5]), [image([0.12, 0.14, 0.2, 0.15], "panel", sliced=True)], [
            node("Check", rect("center", (0, 0), (70, 70)), [image(RED, "check")])]),
    ])


def main_menu():
    menu = "Windows/Main Menu"
    settings = node("Settings", rect("topleft", (50, -510), (540, 470)), [image(PANEL, "panel", sliced=True, raycast=True)], [
        checkbox("Sound", "MUTE SOUND", -40, "onClickMute"),
        checkbox("Vibration", "MUTE VIBRATION", -160, "onClickVibro"),
        button("Rate", rect("bottom", (0, 40), (440, 120)), BLUE, "RATE US", menu + ":WndMainMenu", "onClickRateUS", size=50),
    ], active=False)
    return node("Main Menu", rect(**FULL), [comp(
        "WndMainMenu", m_settings=menu + "/Settings", m_btnShop=menu + "/Shop Button",
        m_sfxMute=menu + "/Settings/Sound:Toggle", m_vibroMute=menu + "/Settings/Vibration:Toggle",
        m_txtCoins=menu + "/Coins/Value:Text")], [
        node("Coins", rect("topright", (-50, -60), (340, 100)), [image(BAR_BACK, "panel", sliced=True)], [
            coin_icon("Icon", rect("left", (20, 0), (70, 70), pivot=[0, 0.5])),
            number("Value", "$0", 52, YELLOW, rect("right", (-24, 0), (230, 100), pivot=[1, 0.5]), align="MiddleRight"),
        ]),
        button("Settings Button", rect("topleft", (50, -370), (150, 120)), [0.1, 0.12, 0.18, 0.7], "SET",
               menu + ":WndMainMenu", "onClickSettings", size=44),
        button("Shop Button", rect("topright", (-50, -370), (220, 120)), PURPLE, "SHOP", "Windows/Shop:WndShopMenu", "Open",
               size=52),
        label("Tap To Play", "TAP TO PLAY", 84, WHITE, rect("bottom", (0, 470), (1000, 130))),
        label("Hint", "Drag to lead your crowd", 44, WHITE, rect("bottom", (0, 380), (1000, 80)), bold=False),
        settings,
    ])


# ---- Game over ---------------------------------------------------------------------------

def game_over():
    w = "Windows/Game Over"
    return node("Game Over", rect(**FULL), [
        image(DIM, raycast=True),
        comp("WndGameOver", m_restart=w + "/Panel/Restart", m_continue=w + "/Panel/Continue",
             m_noThanks=w + "/Panel/No Thanks", m_txtTimer=w + "/Panel/Continue/Timer/Value:Text",
             m_txtCompleted=w + "/Panel/Completed:Text", m_txtContinueBtb=w + "/Panel/Continue/Label:Text",
             m_txtScores=w + "/Panel/Score/Value:Text", m_txtBest=w + "/Panel/Best/Value:Text")], [
        node("Panel", rect("center", (0, 60), (900, 1120)), [image(PANEL, "panel", sliced=True, raycast=True)], [
            label("Title", "LEVEL FAILED", 88, RED, rect("top", (0, -60), (820, 130))),
            label("Completed", "COMPLETED 0 %", 48, INK, rect("top", (0, -200), (820, 80))),
            node("Score", rect("top", (-185, -310), (350, 220)), [image([0.12, 0.14, 0.2, 0.08], "panel", sliced=True)], [
                label("Caption", "SCORE", 40, GREY, rect("top", (0, -20), (340, 60))),
                label("Value", "0", 96, INK, rect("bottom", (0, 20), (340, 120))),
            ]),
            node("Best", rect("top", (185, -310), (350, 220)), [image([0.12, 0.14, 0.2, 0.08], "panel", sliced=True)], [
                label("Caption", "BEST", 40, GREY, rect("top", (0, -20), (340, 60))),
                label("Value", "0", 96, INK, rect("bottom", (0, 20), (340, 120))),
            ]),
            button("Continue", rect("bottom", (0, 250), (660, 180)), GREEN, "CONTINUE", ".:UIProc", "onClickContinue",
                   size=64, children=[
                       advert_tag(),
                       node("Timer", rect("left", (-40, 0), (130, 130)), [image(ORANGE, "circle")],
                            [label("Value", "6", 64, WHITE)])]),
            button("Restart", rect("bottom", (0, 250), (660, 180)), ORANGE, "RESTART", ".:UIProc", "onClickRestart",
                   size=64, active=False),
            button("No Thanks", rect("bottom", (0, 80), (500, 110)), [1, 1, 1, 0], "NO, THANKS", w + ":WndGameOver",
                   "onClickContinueCancel", size=48, caption_color=GREY, active=False),
        ]),
    ], active=False)


# ---- Win ---------------------------------------------------------------------------------

def game_win():
    w = "Windows/Win"
    p = w + "/Panel"
    reward = lambda name, y, color, method, ad: button(
        name, rect("bottom", (0, y), (660, 170)), color, None, w + ":wndGameWin", method, children=[
            coin_icon("Icon", rect("left", (110, 0), (90, 90), pivot=[0, 0.5])),
            number("Value", "0", 72, WHITE, rect("center", (0, 0), (240, 150))),
        ] + ([advert_tag(), label("Times", "x2", 56, YELLOW, rect("right", (-50, 0), (100, 150), pivot=[1, 0.5]))]
             if ad else []), active=False)
    confetti = node("Confetti", rect("center", (0, 520), (10, 10)), [
        comp("ParticleSystem",
             main={"duration": 2.5, "loop": False, "playOnAwake": True, "maxParticles": 120,
                   "startLifetime": {"mode": "TwoConstants", "constantMin": 1.2, "constantMax": 2.0},
                   "startSpeed": {"mode": "TwoConstants", "constantMin": 500, "constantMax": 900},
                   "startSize": {"mode": "TwoConstants", "constantMin": 16, "constantMax": 28},
                   "startColor": {"mode": "TwoColors", "colorMin": "#FF4D6D", "colorMax": "#FFD33D"},
                   "gravityModifier": 90, "simulationSpace": "Local"},
             emission={"rateOverTime": {"constant": 0}, "bursts": [{"time": 0, "count": 90}]},
             shape={"shapeType": "Cone", "angle": 35, "radius": 40}),
        comp("ParticleSystemRenderer", m_sprite="square")], active=False)
    return node("Win", rect(**FULL), [
        image(DIM, raycast=True),
        comp("wndGameWin", m_txtComplete=p + "/Title:Text", m_txtCarUnlocked=p + "/Unlocked",
             m_carCoins=p + "/Needed", m_txtCarCoins=p + "/Needed/Value:Text",
             m_txtCoins=p + "/Get Coins/Value:Text", m_txtCoinsX2=p + "/Get Coins X2/Value:Text",
             m_txtCoinsMoreReward=p + "/Level Coins/Value:Text", m_btnCoins=p + "/Get Coins",
             m_btnCoinsX2=p + "/Get Coins X2", m_btnNext=p + "/Next", m_btnNoThanks=p + "/No Thanks",
             coinsUI=w + ":CoinsUI", m_instagram=w + "/Social", m_carAngle=[-10, 200, 0],
             m_carRoot=p + "/Skin/Model Root", m_confetti=p + "/Confetti"),
        comp("CoinsUI", m_prefabCoin="@prefabs/ui/coin", m_startPoint=p + "/Get Coins")], [
        node("Panel", rect("center", (0, 40), (960, 1500)), [], [
            label("Title", "LEVEL 1\nCOMPLETED!", 96, YELLOW, rect("top", (0, -20), (940, 250)), m_lineSpacing=1.0),
            node("Level Coins", rect("top", (0, -290), (420, 90)), [image(BAR_BACK, "panel", sliced=True)], [
                coin_icon("Icon", rect("left", (24, 0), (64, 64), pivot=[0, 0.5])),
                number("Value", "0", 52, WHITE, rect("center", (30, 0), (260, 90))),
            ]),
            node("Skin", rect("center", (0, 190), (460, 460)), [image([1, 1, 1, 0.16], "circle")], [
                # The next skin's model stands here, 150 canvas units to a metre.
                obj("Model Root", None, None, 150, [rect("center", (0, -120), (10, 10))]),
            ]),
            node("Needed", rect("center", (0, -110), (700, 200)), [], [
                label("Caption", "NEXT SKIN: NEED", 44, WHITE, rect("top", (-90, 0), (520, 70))),
                number("Value", "0", 44, YELLOW, rect("top", (230, 0), (160, 70)), align="MiddleLeft"),
                button("Get Skin", rect("bottom", (0, 0), (420, 110)), PURPLE, "GET IT NOW", w + ":wndGameWin",
                       "OnClickUnlockCar", size=44, children=[advert_tag()]),
            ]),
            node("Unlocked", rect("center", (0, -90), (780, 120)), [image(GREEN, "panel", sliced=True)],
                 [label("Text", "NEW SKIN UNLOCKED!", 50, WHITE)], active=False),
            reward("Get Coins", 300, GREEN, "OnClickGetCoins", False),
            reward("Get Coins X2", 300, BLUE, "OnClickGetCoinsX2", True),
            button("Next", rect("bottom", (0, 300), (660, 170)), GREEN, "NEXT", ".:UIProc", "onClickNext", size=72,
                   active=False),
            button("No Thanks", rect("bottom", (0, 150), (500, 110)), [1, 1, 1, 0], "NO, THANKS", ".:UIProc",
                   "onClickNext", size=48, caption_color=WHITE, active=False),
            confetti,
        ]),
        button("Social", rect("bottomleft", (50, 170), (300, 100)), "#E1306C", "FOLLOW US", w + ":wndGameWin",
               "onClickInstagram", size=44, active=False),
    ], active=False)


# ---- Rating prompt -----------------------------------------------------------------------

def rate_us():
    w = "Windows/Rate Us"
    stars = [button("Star %d" % i, rect("center", ((i - 3) * 150, 0), (130, 130)), WHITE, None, w + ":WndRateUS",
                    "onClickRate%d" % i, sprite="star", tint=False) for i in range(1, 6)]
    return node("Rate Us", rect(**FULL), [
        image(DIM, raycast=True),
        comp("WndRateUS", m_stars=w + "/Panel/Stars", m_btnRateUs=w + "/Panel/Rate:Button")], [
        node("Panel", rect("center", (0, 0), (900, 760)), [image(BLUE, "panel", sliced=True, raycast=True)], [
            label("Title", "ENJOYING THE GAME?", 54, WHITE, rect("top", (0, -70), (700, 100))),
            label("Text", "Tell us with a rating", 46, WHITE, rect("top", (0, -170), (840, 80)), bold=False),
            node("Stars", rect("center", (0, 40), (760, 140)), [], stars),
            button("Rate", rect("bottom", (0, 70), (500, 150)), GREEN, "RATE", w + ":WndRateUS", "onClickRateUS",
                   size=64, interactable=False),
            button("Close", rect("topright", (-24, -24), (100, 100)), [0, 0, 0, 0.25], "X", w + ":WndRateUS",
                   "onClickClose", size=56, sprite="circle"),
        ]),
    ], active=False)


# ---- Skin shop ---------------------------------------------------------------------------

def shop_item(i, x, y):
    w = "Windows/Shop/Grid/Item %d" % i
    return node("Item %d" % i, rect("top", (x, y), (300, 300)), [
        image([1, 1, 1, 0], raycast=True),
        comp("Button", m_onClick=calls((w + ":BuyItemButton", "OnClickBuyJetPack")), m_transition="None"),
        comp("BuyItemButton", m_txtPrice=w + "/Locked/Price/Value:Text", m_itemRoot=w + "/Model Root",
             m_buttonFrame=w + "/Frame:Image", m_lockedBack=w + "/Locked", m_unlockedBack=w + "/Unlocked",
             m_enanledColor="#4FA3FF", m_disabledColor="#5A6270", m_itemScale=78.0)], [
        node("Frame", rect(stretch=[0, 0, 1, 1], size=(24, 24)), [image(YELLOW, "panel", sliced=True)], active=False),
        node("Unlocked", rect(**FULL), [image("#DDE7F2", "panel", sliced=True)]),
        node("Locked", rect(**FULL), [image("#5A6270", "panel", sliced=True)], [
            node("Lock", rect("topleft", (16, -16), (60, 60), pivot=[0, 1]), [image(WHITE, "lock")]),
            node("Price", rect("bottom", (0, 14), (220, 64)), [image([0, 0, 0, 0.35], "panel", sliced=True)], [
                coin_icon("Icon", rect("left", (10, 0), (48, 48), pivot=[0, 0.5])),
                number("Value", "0", 42, YELLOW, rect("right", (-14, 0), (140, 64), pivot=[1, 0.5]), align="MiddleRight"),
            ]),
        ]),
        node("Model Root", rect("center", (0, -62), (10, 10)), []),
    ])


def shop():
    w = "Windows/Shop"
    items, cols = [], 3
    for i in range(len(SKIN_PRICES)):
        row, col = divmod(i, cols)
        items.append(shop_item(i, (col - 1) * 324, -row * 324))
    entries = [{"itemButton": "%s/Grid/Item %d:BuyItemButton" % (w, i), "price": p} for i, p in enumerate(SKIN_PRICES)]
    return node("Shop", rect(**FULL), [
        image(SHOP_BACK, raycast=True),
        comp("WndShopMenu", m_shopLight=w + "/Shop Light", m_shopAmbientColor="#B8C4D6", m_shopFogColor="#243B55",
             m_bntItems=entries, m_bthFree=w + "/Random Skin", m_txtDiamonds=w + "/Balance/Value:Text",
             m_txtAdsToWatch=w + "/Random Skin/Counter/Value:Text")], [
        label("Title", "SKINS", 88, WHITE, rect("top", (0, -60), (600, 130))),
        button("Close", rect("topleft", (40, -60), (120, 120)), [0, 0, 0, 0.3], "X", w + ":WndShopMenu",
               "OnClickCloseMenu", size=60, sprite="circle"),
        node("Balance", rect("topright", (-40, -70), (330, 100)), [image([0, 0, 0, 0.3], "panel", sliced=True)], [
            coin_icon("Icon", rect("left", (16, 0), (64, 64), pivot=[0, 0.5])),
            number("Value", "X 0", 48, YELLOW, rect("right", (-20, 0), (230, 100), pivot=[1, 0.5]), align="MiddleRight"),
        ]),
        node("Grid", rect("top", (0, -230), (960, 1280), pivot=[0.5, 1]), [], items),
        button("Get Coins", rect("bottom", (-250, 150), (460, 160)), GREEN, None, w + ":WndShopMenu",
               "OnClickCoinsRewarded", children=[
                   coin_icon("Icon", rect("left", (40, 0), (80, 80), pivot=[0, 0.5])),
                   label("Value", "+30", 60, WHITE, rect("center", (40, 0), (240, 150))), advert_tag()]),
        button("Random Skin", rect("bottom", (250, 150), (460, 160)), PURPLE, None, w + ":WndShopMenu",
               "OnClickRandomCarUnlock", children=[
                   label("Caption", "RANDOM SKIN", 44, WHITE, rect("center", (-30, 0), (330, 150))),
                   node("Counter", rect("right", (-24, 0), (80, 80), pivot=[1, 0.5]), [image(WHITE, "circle")],
                        [label("Value", "2", 48, PURPLE)]),
                   advert_tag()]),
        obj("Shop Light", None, [40, -140, 0], None, [comp("Light", m_type="Directional", m_intensity=1.1)],
            active=False),
    ], active=False)


# ---- Message, banner cover, developer tools ---------------------------------------------

def message():
    w = "Windows/Message"
    return node("Message", rect(**FULL), [image(DIM, raycast=True), comp("wndMessage", m_text=w + "/Panel/Text:Text")], [
        node("Panel", rect("center", (0, 0), (860, 560)), [image(PANEL, "panel", sliced=True, raycast=True)], [
            label("Text", "", 52, INK, rect("top", (0, -50), (780, 300)), bold=False),
            button("OK", rect("bottom", (0, 60), (420, 140)), BLUE, "OK", w + ":wndMessage", "onClickOK", size=64),
        ]),
    ], active=False)


def dev_tools():
    d = "Dev Tools"
    menu = node("Dev Menu", rect("bottomleft", (30, 290), (520, 560), pivot=[0, 0]), [
        image([0.05, 0.05, 0.08, 0.85], "panel", sliced=True, raycast=True), comp("DevMenu")], [
        button("Next Level", rect("top", (0, -30), (460, 120)), BLUE, "NEXT LEVEL", d + "/Dev Menu:DevMenu",
               "OnClickNextLevel", size=46),
        button("Prev Level", rect("top", (0, -165), (460, 120)), BLUE, "PREV LEVEL", d + "/Dev Menu:DevMenu",
               "OnClickPrevLevel", size=46),
        button("Clear Save", rect("top", (0, -300), (460, 120)), RED, "CLEAR SAVE", d + "/Dev Menu:DevMenu",
               "OnClickClearSave", size=46),
        button("Close", rect("top", (0, -430), (460, 100)), GREY, "CLOSE", d + "/Dev Menu:DevMenu",
               "OnClickDevMenu", size=42),
    ], active=False)
    return node(d, rect(**FULL), [], [
        label("Debug Text", "", 28, WHITE, rect("topleft", (20, -520), (760, 1060), pivot=[0, 1]),
              bold=False, align="UpperLeft", m_verticalOverflow="Truncate"),
        button("Dev Button", rect("bottomleft", (30, 180), (150, 90), pivot=[0, 0]), [0.05, 0.05, 0.08, 0.7], "DEV",
               d + "/Dev Menu:DevMenu", "OnClickDevMenu", size=40),
        menu,
    ], active=False)


def console():
    """The developer console, cloned under the canvas in development builds."""
    channel = button("Channel", rect("bottomleft", (0, 0), (110, 80), pivot=[0, 0]), BLUE, "0", None, None, size=40)
    write("prefabs/ui/console", node("Console", rect(**FULL), [comp(
        "OutTo", m_buttons="Core/Channels", m_core="Core", m_text="Core/Text:Text")], [
        button("Show", rect("bottomright", (-30, 180), (150, 90), pivot=[1, 0]), [0.05, 0.05, 0.08, 0.7], "CON", ".:OutTo",
               "onClickShow", size=40),
        node("Core", rect("bottom", (0, 290), (1020, 700), pivot=[0.5, 0]), [
            image([0.05, 0.05, 0.08, 0.85], "panel", sliced=True, raycast=True)], [
            node("Channels", rect("topleft", (20, -20), (980, 80), pivot=[0, 1]), [], [channel]),
            label("Text", "", 28, WHITE, rect(stretch=[0, 0, 1, 1], size=(-40, -140), pos=(0, -50)), bold=False,
                  align="UpperLeft"),
        ], active=False),
    ]))


def banner_cover():
    """The strip under the advert banner; its image shows once a banner has loaded."""
    cover = image(BANNER_COVER, raycast=True)
    cover["enabled"] = False
    return node("Banner Cover", rect(stretch=[0, 0, 1, 0], size=(0, 100), pivot=[0.5, 0]),
                [cover, comp("BannerCover", m_canvas=".:Canvas")])


def coin():
    """One coin of the win window's burst: a unit-sized image, scaled up by the burst's effects."""
    write("prefabs/ui/coin", node("Coin", rect("center", (0, 0), (1, 1)), [image(WHITE, "coin")]))


def screens():
    coin()
    console()
    cover = banner_cover()
    write("prefabs/ui/screens", node("UI", rect(**FULL), [
        comp("Canvas", m_renderMode="ScreenSpaceOverlay", m_sortingOrder=1),
        comp("CanvasScaler"),
        comp("UIProc", m_OutTo="@prefabs/ui/console:OutTo", m_txtDebug="Dev Tools/Debug Text", m_gameUI="HUD:GameUI",
             m_mainMenu="Windows/Main Menu:WndMainMenu", m_wndGameOver="Windows/Game Over:WndGameOver",
             m_wndGameWin="Windows/Win:wndGameWin", m_wndShop="Windows/Shop:WndShopMenu",
             m_wndRateUS="Windows/Rate Us:WndRateUS", m_msg="Windows/Message:wndMessage",
             m_bannerCover="Banner Cover:BannerCover", m_devMenu="Dev Tools")], [
        hud(),
        node("Windows", rect(**FULL), [], [main_menu(), game_over(), game_win(), rate_us(), shop(), message()]),
        dev_tools(),
        cover,
    ]))
