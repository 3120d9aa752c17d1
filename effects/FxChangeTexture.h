#pragma once
#include <string>

#include "effects/Effect.h"

class SpriteRenderer;

// When its time is up, swaps a sprite renderer's picture for another ("circle", "blob" …),
// keeping the renderer's size and centring it on its object.
class FxChangeTexture : public Effect {
public:
    FxChangeTexture(SpriteRenderer* renderer, const std::string& texture, float fxTime, bool _next);
    void Update() override;

private:
    std::string _texture;  // a sprite picture by name: the engine draws its sprites itself
    Ref<SpriteRenderer> _renderer;
};
