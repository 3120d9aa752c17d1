#pragma once
#include <string>

#include "effects/Effect.h"

// Counts a number up (or down) on the target's UI text, eased; the text is the mask with
// its "{0}" replaced by the number. Always runs beside the effect behind it.
class FxScore : public Effect {
public:
    FxScore(int from, int to, const std::string& mask, float time);
    void Update() override;

private:
    int _from = 0;
    int _to = 0;
    std::string _mask;
};
