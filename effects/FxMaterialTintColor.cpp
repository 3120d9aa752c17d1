/*
 * Drives "_TintColor" by the eased progress; the ended frame has progress 1 and so lands on _to.
 */
#include "effects/FxMaterialTintColor.h"

#include "platform/render/Material.h"

FxMaterialTintColor::FxMaterialTintColor(Material* mat, const Color& from, const Color& to, float fxTime, bool _next)
    : Effect(fxTime, _next), _from(from), _to(to), _material(mat) {}

void FxMaterialTintColor::Update() {
    if (_material) _material->SetColor("_TintColor", Color::LerpUnclamped(_from, _to, GetCoeff()));
}
