/*
 * Changes the stored level or wipes the save from menu buttons, then restarts play. Both level
 * buttons end in RestartLevel, which restarts Game first and then refreshes the score and shows
 * the main menu. The level and save buttons do nothing when TakePress refuses the press.
 */
#include "ui/DevMenu.h"

#include "game/Game.h"
#include "platform/core/Mathf.h"
#include "progress/Stats.h"
#include "ui/GameUI.h"
#include "ui/UIProc.h"
#include "ui/wndGameWin.h"

void DevMenu::Reflect(ClassBuilder& r) {
    r.Field("m_isOpened", &DevMenu::m_isOpened);
    r.Method("OnClickDevMenu", &DevMenu::OnClickDevMenu);
    r.Method("OnClickNextLevel", &DevMenu::OnClickNextLevel);
    r.Method("OnClickPrevLevel", &DevMenu::OnClickPrevLevel);
    r.Method("OnClickClearSave", &DevMenu::OnClickClearSave);
}

void DevMenu::OnClickDevMenu() {
    m_isOpened = !m_isOpened;
    gameObject()->SetActive(m_isOpened);
}

void DevMenu::OnClickNextLevel() {
    if (!UIProc::TakePress()) return;
    Stats& stats = Stats::Instance();
    // At the largest int the level stays put instead of wrapping round to a negative number.
    stats.SetLevel(Mathf::SaturatingAdd(stats.level(), 1));
    if (UIProc* ui = UIProc::Instance(); ui && ui->m_wndGameWin) ui->m_wndGameWin->Hide();
    RestartLevel();
}

void DevMenu::OnClickPrevLevel() {
    if (!UIProc::TakePress()) return;
    Stats& stats = Stats::Instance();
    if (stats.level() > 1) stats.SetLevel(stats.level() - 1);
    RestartLevel();
}

void DevMenu::RestartLevel() {
    UIProc::MarkLevelChange();
    if (Game* game = Game::Instance()) game->Restart(false);
    UIProc* ui = UIProc::Instance();
    if (!ui) return;
    if (ui->m_gameUI) ui->m_gameUI->UpdateUI(Stats::Instance().scores());
    ui->ShowMainMenu(true);
}

void DevMenu::OnClickClearSave() {
    if (!UIProc::TakePress()) return;
    Stats::Instance().ClearSave();
    // This is UIProc's own RestartLevel, not the private one above.
    if (UIProc* ui = UIProc::Instance()) ui->RestartLevel();
}
