#pragma once
#include "effects/Effect.h"

// When its time is up, activates or deactivates the target.
class FxTurnActive : public Effect {
public:
    FxTurnActive(bool activate, float fxTime, bool _next);
    void Update() override;

private:
    bool _activate = false;
};
