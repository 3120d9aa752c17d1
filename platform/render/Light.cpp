/*
 * Enters the light into the render system when it is enabled in a live scene and takes it out on
 * disable or destruction; a negative registryIndex means there is nothing to take out.
 */
#include "platform/render/Light.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"

void Light::Reflect(ClassBuilder& r) {
    r.Field("m_type", &Light::m_type).Field("m_color", &Light::m_color).Field("m_intensity", &Light::m_intensity);
}

void Light::OnEnable() {
    if (!gameObject()->scene()->isLive()) return;
    if (auto* rs = Engine::Current().GetSubsystem<RenderSystem>()) rs->Add(this);
}

void Light::OnDisable() {
    if (registryIndex < 0) return;
    if (auto* rs = Engine::Current().GetSubsystem<RenderSystem>()) rs->Remove(this);
}

// The engine may already be gone here, hence CurrentOrNull.
Light::~Light() {
    if (registryIndex >= 0)
        if (Engine* e = Engine::CurrentOrNull())
            if (auto* rs = e->GetSubsystem<RenderSystem>()) rs->Remove(this);
}
