/*
 * Decides once, at Start, whether a lamp flickers, and if so keeps it alternating for good.
 * EnableLight and DisableLight each queue a tint fade on the EffectProc and then schedule the
 * other through Invoke, so the two calls form an endless loop with random waits.
 */
#include "objects/LightBlinking.h"

#include <memory>

#include "effects/EffectProc.h"
#include "effects/FxMaterialTintColor.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

void LightBlinking::Reflect(ClassBuilder& r) {
    r.Field("m_light", &LightBlinking::m_light);
    r.Field("m_lightOffColor", &LightBlinking::m_lightOffColor);
    r.Field("m_lightChangeTime", &LightBlinking::m_lightChangeTime);
    r.Field("m_blinlinkChance", &LightBlinking::m_blinlinkChance);
    r.Field("m_enableTimeMin", &LightBlinking::m_enableTimeMin);
    r.Field("m_enableTimeMax", &LightBlinking::m_enableTimeMax);
    r.Field("m_disableTimeMin", &LightBlinking::m_disableTimeMin);
    r.Field("m_disableTimeMax", &LightBlinking::m_disableTimeMax);
    r.Method("EnableLight", &LightBlinking::EnableLight);
    r.Method("DisableLight", &LightBlinking::DisableLight);
    r.Check(&LightBlinking::CheckContent);
}

void LightBlinking::CheckContent(const LightBlinking& lamp, ContentCheck& check) {
    if (!lamp.GetComponent<Renderer>()) check.Fail("", "a blinking lamp needs a renderer on its own object, whose material it dims");
}

void LightBlinking::Start() {
    if (m_light) m_light->SetActive(true);
    const float r = Random::Range(0.0f, 1.0f);
    // With m_blinlinkChance 0.3 a draw below 0.7 leaves the lamp lit, so about three lamps in ten
    // flicker; with 1 no draw is below 0 and every lamp does.
    if (r < 1.0f - m_blinlinkChance) return;  // this one stays lit
    Renderer* lamp = GetComponent<Renderer>();
    if (!lamp) {
        Debug::LogError("LightBlinking on '" + gameObject()->name + "': no renderer to dim; the lamp stays lit");
        return;
    }
    m_lightMat = Ref<Material>(lamp->material());
    // Has to be read before the first fade, which changes this same tint; later the lit colour
    // could no longer be recovered from the material.
    m_lightOnColor = m_lightMat->GetColor("_TintColor");
    proc = Ref<EffectProc>(gameObject()->AddComponent<EffectProc>());
    EnableLight();
}

void LightBlinking::EnableLight() {
    if (proc) proc->AddEffect(std::make_unique<FxMaterialTintColor>(m_lightMat.get(), m_lightOffColor, m_lightOnColor, m_lightChangeTime, false));
    // The wait is counted from the start of the fade, not its end: with the default 1 s minimum
    // and a 0.3 s fade the lamp is fully lit for at least 0.7 s.
    Invoke("DisableLight", Random::Range(m_enableTimeMin, m_enableTimeMax));
}

void LightBlinking::DisableLight() {
    if (proc) proc->AddEffect(std::make_unique<FxMaterialTintColor>(m_lightMat.get(), m_lightOnColor, m_lightOffColor, m_lightChangeTime, false));
    // This name and the one in EnableLight must match the methods registered in Reflect, or the
    // loop stops.
    Invoke("EnableLight", Random::Range(m_disableTimeMin, m_disableTimeMax));
}
