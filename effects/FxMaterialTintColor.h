#pragma once
#include "effects/Effect.h"
#include "platform/core/Color.h"

class Material;

// Blends a material's its "_TintColor" between two colours, channel by channel.
class FxMaterialTintColor : public Effect {
public:
    FxMaterialTintColor(Material* mat, const Color& from, const Color& to, float fxTime, bool _next);
    void Update() override;

private:
    Color _from;
    Color _to;
    Ref<Material> _material;
};
