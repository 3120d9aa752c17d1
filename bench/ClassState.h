#pragma once
#include "combat/PunchEvent.h"
#include "combat/Skin.h"
#include "crowd/JoysctikHandler.h"
#include "level/LevelController.h"
#include "progress/Stats.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"

// The game's class-level state back to a fresh process's, so every benchmark stage and test
// fixture starts alike.
inline void ResetGameClassState() {
    LevelController::m_followers.clear();
    LevelController::m_levelTimer = 0.0f;
    LevelController::m_weaponType = Skin::WeaponType::hand;
    LevelController::SInitFight = false;
    JoysctikHandler::Reset();
    SoundsMan::Reset();
    Vibro::Reset();
    Stats::Reset();
    PunchEvent::Reset();
}
