#pragma once
#include "platform/core/Behaviour.h"

// Stand-in for the in-game HUD: it only keeps the score it was last told; nothing is drawn yet.
class GameUI : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void UpdateUI(int scores);

    int m_scores = 0;      // last score shown
    int m_updateCount = 0;
};
