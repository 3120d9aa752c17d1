#include "ui/GameUI.h"

void GameUI::Reflect(ClassBuilder&) {}

void GameUI::UpdateUI(int scores) {
    m_scores = scores;
    ++m_updateCount;
}
