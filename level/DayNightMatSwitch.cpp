/*
 * Applies the day or night look according to the current level's setting. Start puts on the
 * object's own material and then calls ChangeShader, which handles the shared vehicle material and
 * the shaders. Later enables and outside callers repeat only ChangeShader.
 */
#include "level/DayNightMatSwitch.h"

#include "game/AssetCointainer.h"
#include "level/LevelController.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {
template <class R>
void SetShaderUnder(const GameObject& root, const Shader* shader) {
    // Hidden models too (headlights, wrecks shown later), so they never show the wrong look.
    for (R* renderer : root.GetComponentsInChildren<R>(true))
        if (Material* own = renderer->material()) own->SetShader(shader);
}
}  // namespace

void DayNightMatSwitch::Reflect(ClassBuilder& r) {
    r.Field("m_renderer", &DayNightMatSwitch::m_renderer);
    r.Field("m_useLocalMat", &DayNightMatSwitch::m_useLocalMat);
    r.Field("m_dayMat", &DayNightMatSwitch::m_dayMat);
    r.Field("m_nightMat", &DayNightMatSwitch::m_nightMat);
    r.Field("m_useCarMat", &DayNightMatSwitch::m_useCarMat);
    r.Field("m_useDayNightShader", &DayNightMatSwitch::m_useDayNightShader);
    r.Method("ChangeShader", &DayNightMatSwitch::ChangeShader);
}

void DayNightMatSwitch::Start() {
    m_started = true;
    // The material goes on before ChangeShader, because the shader is set on whatever material the
    // renderer holds at that moment.
    if (m_useLocalMat && m_renderer) m_renderer->SetSharedMaterial((LevelController::CurrentIsNight() ? m_nightMat : m_dayMat).get());
    ChangeShader();
}

void DayNightMatSwitch::OnEnable() {
    // The first enable comes before Start and is left to it, so the look is not applied before the
    // object's own material is on.
    if (m_started) ChangeShader();
}

void DayNightMatSwitch::ChangeShader() {
    const AssetCointainer* assets = AssetCointainer::Instance();
    if (!assets) return;
    const bool night = LevelController::CurrentIsNight();
    // Swapped before the shaders for the same reason. It does not depend on m_useDayNightShader.
    if (m_useCarMat && m_renderer) m_renderer->SetSharedMaterial((night ? assets->m_nigthCarMat : assets->m_dayCarMat).get());
    if (!m_useDayNightShader) return;
    const Shader* shader = (night ? assets->m_nightShader : assets->m_dayShader).get();
    if (!shader) return;
    // The two renderer types are searched separately, so both animated and static models get the
    // shader.
    SetShaderUnder<SkinnedMeshRenderer>(*gameObject(), shader);
    SetShaderUnder<MeshRenderer>(*gameObject(), shader);
}
