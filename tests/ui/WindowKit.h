/*
 * Builds a HUD and the game's windows as bare object trees and wires them to a UIProc in one call
 * to Attach. The small makers at the top create the nodes, each window's fields are filled with
 * them, and at the end the controller gets the same windows that the caller gets back. Placement
 * is left out, so nothing here can be used to check where things are drawn.
 */
#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/CoinsUI.h"
#include "ui/GameUI.h"
#include "ui/UIProc.h"
#include "ui/UiCheckPoint.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"
#include "ui/WndRateUS.h"
#include "ui/WndShopMenu.h"
#include "ui/wndGameWin.h"
#include "ui/wndMessage.h"

// Windows built in code with only the parts their logic touches, hung on a UIProc: the game
// and window tests drive them without the content layout (tests/ui/ScreensLayoutTest.cpp
// checks the shipped one). Every window starts hidden, as UIProc leaves them after its first frame.
namespace windowkit {

// A null parent leaves the new object at the top of the scene. The active flag is set last here,
// but components that callers add afterwards go onto an object that may already be inactive.
inline GameObject* Node(GameObject* parent, const std::string& name, bool active = true) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<RectTransform>();
    go->SetActive(active);
    return go;
}

inline Text* Label(GameObject* parent, const std::string& name) { return Node(parent, name)->AddComponent<Text>(); }

// Carries both an image and a button, so code that looks for either component on the node finds
// it.
inline GameObject* ButtonNode(GameObject* parent, const std::string& name, bool active = true) {
    GameObject* go = Node(parent, name, active);
    go->AddComponent<Image>();
    go->AddComponent<Button>();
    return go;
}

// Plain pointers that own nothing: they are good while the canvas and its children live, and must
// not be used after those are destroyed.
struct Windows {
    GameUI* hud = nullptr;
    WndMainMenu* menu = nullptr;
    WndGameOver* over = nullptr;
    wndGameWin* win = nullptr;
    WndShopMenu* shop = nullptr;
    WndRateUS* rate = nullptr;
    wndMessage* msg = nullptr;
};

inline GameUI* MakeHud(GameObject* parent) {
    GameObject* root = Node(parent, "HUD");
    auto* hud = root->AddComponent<GameUI>();
    hud->m_txtScore = Label(root, "Score");
    GameObject* bar = Node(root, "Bar");
    hud->m_progressBarRoot = bar;
    hud->m_imgProgressBar = bar->AddComponent<Image>();
    hud->m_levelSignCurrent = Node(bar, "Sign Current");
    hud->m_levelSignNext = Node(bar, "Sign Next");
    hud->m_txtCurrentLevel = Label(hud->m_levelSignCurrent.get(), "Number");
    hud->m_txtNextLevel = Label(hud->m_levelSignNext.get(), "Number");
    GameObject* mark = Node(bar, "Mark");
    auto* point = mark->AddComponent<UiCheckPoint>();
    // One of the three state images is on at a time, and the mark starts as empty, so a test sees
    // a change of state as a change of which child is active.
    point->imgEmpty = Node(mark, "Empty");
    point->imgInProgress = Node(mark, "In Progress", false);
    point->imgComlete = Node(mark, "Complete", false);
    // The field takes the object and not the UiCheckPoint on it.
    hud->m_checkPoint = mark;
    hud->m_btnSkip = ButtonNode(root, "Skip", false);
    return hud;
}

inline Windows Attach(UIProc* ui) {
    // The controller's own object serves as the canvas, so hiding it hides the HUD and the windows
    // together.
    GameObject* canvas = ui->gameObject();
    Windows w;
    w.hud = MakeHud(canvas);

    // The root is inactive before its window component is added; the other windows below are built
    // in the same order. The HUD is the exception and starts active.
    GameObject* menu = Node(canvas, "Main Menu", false);
    w.menu = menu->AddComponent<WndMainMenu>();
    w.menu->m_settings = Node(menu, "Settings", false);
    w.menu->m_btnShop = ButtonNode(menu, "Shop");
    w.menu->m_txtCoins = Label(menu, "Coins");
    // Both toggles sit under the settings node, which starts hidden, so they are not active in the
    // hierarchy until that node and the menu are shown.
    w.menu->m_sfxMute = Node(w.menu->m_settings.get(), "Sound")->AddComponent<Toggle>();
    w.menu->m_vibroMute = Node(w.menu->m_settings.get(), "Vibration")->AddComponent<Toggle>();

    GameObject* over = Node(canvas, "Game Over", false);
    w.over = over->AddComponent<WndGameOver>();
    w.over->m_restart = ButtonNode(over, "Restart");
    w.over->m_continue = ButtonNode(over, "Continue");
    w.over->m_noThanks = ButtonNode(over, "No Thanks");
    w.over->m_txtTimer = Label(over, "Timer");
    w.over->m_txtCompleted = Label(over, "Completed");
    // A child of the continue button, so it disappears together with the button.
    w.over->m_txtContinueBtb = Label(w.over->m_continue.get(), "Label");
    w.over->m_txtScores = Label(over, "Score");
    w.over->m_txtBest = Label(over, "Best");

    GameObject* win = Node(canvas, "Win", false);
    w.win = win->AddComponent<wndGameWin>();
    w.win->m_txtComplete = Label(win, "Title");
    w.win->m_txtCarUnlocked = Node(win, "Unlocked", false);
    w.win->m_carCoins = Node(win, "Needed");
    w.win->m_txtCarCoins = Label(w.win->m_carCoins.get(), "Needed Text");
    w.win->m_txtCoins = Label(win, "Coins");
    w.win->m_txtCoinsX2 = Label(win, "Coins X2");
    w.win->m_txtCoinsMoreReward = Label(win, "Level Coins");
    w.win->m_btnCoins = ButtonNode(win, "Get Coins");
    w.win->m_btnCoinsX2 = ButtonNode(win, "Get Coins X2");
    w.win->m_btnNext = ButtonNode(win, "Next");
    w.win->m_btnNoThanks = ButtonNode(win, "No Thanks");
    w.win->m_instagram = ButtonNode(win, "Social");
    w.win->m_carRoot = Node(win, "Car Root");
    w.win->m_confetti = Node(win, "Confetti", false);
    GameObject* coins = Node(win, "Coins Burst");
    w.win->coinsUI = coins->AddComponent<CoinsUI>();
    w.win->coinsUI->m_startPoint = Node(coins, "Start");
    // The coin is a template to copy from, so it goes into the engine's asset scene and not under
    // the window, where it would show as a coin of its own.
    w.win->coinsUI->m_prefabCoin = GameObject::Create("Coin", &Engine::Current().assetScene());

    GameObject* shop = Node(canvas, "Shop", false);
    w.shop = shop->AddComponent<WndShopMenu>();
    w.shop->m_bthFree = ButtonNode(shop, "Random Skin");
    w.shop->m_txtDiamonds = Label(shop, "Balance");
    w.shop->m_txtAdsToWatch = Label(w.shop->m_bthFree.get(), "Adverts");

    GameObject* rate = Node(canvas, "Rate", false);
    w.rate = rate->AddComponent<WndRateUS>();
    w.rate->m_stars = Node(rate, "Stars");
    // Names count from 1 but children from 0: "Star 4" is child 3. Code that finds a star by its
    // place relies on this order of creation.
    for (int i = 1; i <= 5; ++i) ButtonNode(w.rate->m_stars.get(), "Star " + std::to_string(i));
    // This field holds the Button component, unlike the other button fields here, which hold the
    // object.
    w.rate->m_btnRateUs = ButtonNode(rate, "Rate")->GetComponent<Button>();
    // Starts refusing presses, so a test has to bring the window to the point where rating is
    // allowed before it can press.
    w.rate->m_btnRateUs->SetInteractable(false);

    GameObject* msg = Node(canvas, "Message", false);
    w.msg = msg->AddComponent<wndMessage>();
    w.msg->m_text = Label(msg, "Text");

    // Done last, when the windows have their parts. From here on a window can be reached through
    // the controller or through the returned struct, and both lead to the same object.
    ui->m_gameUI = w.hud;
    ui->m_mainMenu = w.menu;
    ui->m_wndGameOver = w.over;
    ui->m_wndGameWin = w.win;
    ui->m_wndShop = w.shop;
    ui->m_wndRateUS = w.rate;
    ui->m_msg = w.msg;
    return w;
}

}  // namespace windowkit
