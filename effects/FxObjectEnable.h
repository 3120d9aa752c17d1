#pragma once
#include "effects/Effect.h"

// When its time is up, activates or deactivates a given object (not the target).
class FxObjectEnable : public Effect {
public:
    FxObjectEnable(GameObject* go, bool isEnable, float fxTime, bool _next);
    void Update() override;

private:
    bool _isEnable = false;
    Ref<GameObject> _go;
};
