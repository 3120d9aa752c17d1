#include "effects/FxChangeTexture.h"

#include "platform/core/ClassInfo.h"
#include "platform/core/Vector2.h"
#include "platform/render/SpriteRenderer.h"

FxChangeTexture::FxChangeTexture(SpriteRenderer* renderer, const std::string& texture, float fxTime, bool _next)
    : Effect(fxTime, _next), _texture(texture), _renderer(renderer) {}

void FxChangeTexture::Update() {
    if (!IsEnd() || !_renderer) return;
    _renderer->SetSprite(_texture);
    // SpriteRenderer has no pivot setter; its reflected field (what content sets) is the way in.
    const FieldInfo* pivot = _renderer->GetClass().FindField("m_pivot");
    if (pivot && pivot->type->kind == FieldKind::Vector2)
        *static_cast<Vector2*>(pivot->access(static_cast<Object*>(_renderer.get()))) = Vector2(0.5f, 0.5f);
}
