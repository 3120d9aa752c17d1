#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"

// Beside the touch stick: its press and release are the game's click, so a press starts
// play and lets a stage be finished, as a tap on the screen does.
class StickClick : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t m_downToken = 0;
    uint64_t m_upToken = 0;
};
