/*
 * Copies a component's reflected fields into the light and fog values shared by the whole engine.
 * When several components are enabled, the last one wins on every field.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"

void RenderSettings::Reflect(ClassBuilder& r) {
    r.Field("m_ambientLight", &RenderSettings::m_ambientLight)
        .Field("m_fog", &RenderSettings::m_fog)
        .Field("m_fogColor", &RenderSettings::m_fogColor)
        .Field("m_fogMode", &RenderSettings::m_fogMode)
        .Field("m_fogDensity", &RenderSettings::m_fogDensity)
        .Field("m_fogStartDistance", &RenderSettings::m_fogStartDistance)
        .Field("m_fogEndDistance", &RenderSettings::m_fogEndDistance);
}

void RenderSettings::OnEnable() {
    // Scenes that are not live must not change the look of the one running.
    if (!gameObject()->scene()->isLive()) return;
    Values& v = Current();
    v.ambientLight = m_ambientLight;
    v.fog = m_fog;
    v.fogColor = m_fogColor;
    v.fogMode = m_fogMode;
    v.fogDensity = m_fogDensity;
    v.fogStartDistance = m_fogStartDistance;
    v.fogEndDistance = m_fogEndDistance;
}

RenderSettings::Values& RenderSettings::Current() {
    // Changes made here last for the process, but are not carried into a RenderSystem that is
    // added later.
    static Values fallback;
    Engine* e = Engine::CurrentOrNull();
    if (auto* rs = e ? e->GetSubsystem<RenderSystem>() : nullptr) return rs->settings();
    return fallback;
}
