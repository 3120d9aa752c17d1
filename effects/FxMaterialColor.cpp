/*
 * Recomputes the material's "_Color" from the two stored colours each frame, so its previous
 * colour plays no part.
 */
#include "effects/FxMaterialColor.h"

#include "platform/render/Material.h"

FxMaterialColor::FxMaterialColor(Material* mat, const Color& from, const Color& to, float fxTime, bool _next)
    : Effect(fxTime, _next), _from(from), _to(to), _material(mat) {}

void FxMaterialColor::Update() {
    if (_material) _material->SetColor("_Color", Color::LerpUnclamped(_from, _to, GetCoeff()));
}
