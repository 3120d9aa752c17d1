/*
 * Plays once under the runner, which removes the effect in its ended frame.
 */
#include "effects/FxPlaySound.h"

#include "services/SoundsMan.h"

FxPlaySound::FxPlaySound(const std::string& nameSound, float fxTime, bool _next)
    : Effect(fxTime, _next), _nameSound(nameSound) {}

void FxPlaySound::Update() {
    if (IsEnd()) SoundsMan::Play(_nameSound, 0.0f);
}
