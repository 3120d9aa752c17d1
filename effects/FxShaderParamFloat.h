#pragma once
#include <string>

#include "effects/Effect.h"

class Material;

// Blends one named float property of a material (a fill, a height) between two values.
class FxShaderParamFloat : public Effect {
public:
    FxShaderParamFloat(Material* mat, const std::string& param, float from, float to, float fxTime, bool _next);
    void Update() override;

private:
    float _from = 0.0f;
    float _to = 0.0f;
    std::string _param;
    Ref<Material> _material;
};
