/*
 * Writes a blended float into one material property on every update, without needing a target
 * object.
 */
#include "effects/FxShaderParamFloat.h"

#include "platform/render/Material.h"

FxShaderParamFloat::FxShaderParamFloat(Material* mat, const std::string& param, float from, float to, float fxTime,
                                       bool _next)
    : Effect(fxTime, _next), _from(from), _to(to), _param(param), _material(mat) {}

void FxShaderParamFloat::Update() {
    // A null material makes the update do nothing.
    if (_material) _material->SetFloat(_param, _from + (_to - _from) * GetCoeff());
}
