/*
 * Sets the alpha of whichever fadable parts the target has, looking them up on each write so that
 * parts added during the fade are included.
 */
#include "effects/FxOpacity.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

FxOpacity::FxOpacity(float a, float b, float fxTime, bool _next) : Effect(fxTime, _next), alphaFrom(a), alphaTo(b) {}

void FxOpacity::onStart() { Apply(alphaFrom); }

// Fading 1 to 0, halfway through GetCoeff is about 0.71, so alpha is already about 0.29.
void FxOpacity::Update() { Apply(alphaFrom + (alphaTo - alphaFrom) * GetCoeff()); }

void FxOpacity::Apply(float alpha) {
    GameObject* go = GetTargetObj();
    if (!go) return;
    if (auto* graphic = go->GetComponent<Graphic>()) {
        Color c = graphic->color();
        c.a = alpha;
        graphic->SetColor(c);
    }
    if (auto* group = go->GetComponent<CanvasGroup>()) group->SetAlpha(alpha);
    if (auto* sprite = go->GetComponent<SpriteRenderer>()) {
        Color c = sprite->color();
        c.a = alpha;
        sprite->SetColor(c);
    }
}
