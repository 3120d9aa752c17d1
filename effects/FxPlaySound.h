#pragma once
#include <string>

#include "effects/Effect.h"

// When its time is up, plays a sound by name through the sound player.
class FxPlaySound : public Effect {
public:
    FxPlaySound(const std::string& nameSound, float fxTime, bool _next);
    void Update() override;

private:
    std::string _nameSound;
};
