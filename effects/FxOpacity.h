#pragma once
#include "effects/Effect.h"

// Fades the target: writes one alpha to every fadable part it has (its UI graphic's colour,
// its canvas group, its sprite renderer's colour), other colour channels kept. The start alpha is written when the
// effect starts, so a fade-in never shows a frame of the old alpha.
class FxOpacity : public Effect {
public:
    FxOpacity(float a, float b, float fxTime, bool _next);
    void onStart() override;
    void Update() override;

private:
    void Apply(float alpha);

    float alphaFrom = 0.0f;
    float alphaTo = 0.0f;
};
