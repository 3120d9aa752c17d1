#include "ui/CarUIFill.h"

#include "game/AssetCointainer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

void CarUIFill::Reflect(ClassBuilder& r) {
    r.Field("m_fillMin", &CarUIFill::m_fillMin);
    r.Field("m_fillMax", &CarUIFill::m_fillMax);
    r.Field("m_fillFactor", &CarUIFill::m_fillFactor);
    r.Field("m_forced", &CarUIFill::m_forced);
    r.Field("m_isOpened", &CarUIFill::m_isOpened);
    r.Method("UseSandartMaterial", &CarUIFill::UseSandartMaterial);
}

void CarUIFill::Start() { SetCarFill(m_fillFactor, m_forced, m_isOpened); }

void CarUIFill::SetCarFill(float fillFactor, bool forced, bool isOpened) {
    m_fillFactor = fillFactor;
    m_forced = forced;
    m_isOpened = isOpened;
    GetPosition(forced, isOpened);
    SetFloat("_Fill", fillFactor);
}

void CarUIFill::GatherMeshes() {
    m_mesh.clear();
    for (Renderer* renderer : GetComponentsInChildren<Renderer>(true)) m_mesh.emplace_back(renderer);
}

void CarUIFill::GetPosition(bool forced, bool isOpened) {
    GatherMeshes();
    const AssetCointainer* assets = AssetCointainer::Instance();
    const Shader* fill = assets ? assets->m_filledShader.get() : nullptr;
    for (const Ref<Renderer>& mesh : m_mesh) {
        if (!mesh) continue;
        Material* material = mesh->material();
        if (fill) material->SetShader(fill);
        // The fill shader measures heights in each model's own space.
        float min = m_fillMin ? mesh->transform()->InverseTransformPoint(m_fillMin->position()).y : 0.0f;
        float max = m_fillMax ? mesh->transform()->InverseTransformPoint(m_fillMax->position()).y : 1.0f;
        if (forced) min = max = isOpened ? kForcedFull : kForcedEmpty;
        material->SetFloat("_MinY", min);
        material->SetFloat("_MaxY", max);
    }
}

void CarUIFill::SetMinMax(float min, float max) {
    SetFloat("_MinY", min);
    SetFloat("_MaxY", max);
}

void CarUIFill::UseSandartMaterial() {
    GatherMeshes();
    const AssetCointainer* assets = AssetCointainer::Instance();
    const Shader* day = assets ? assets->m_dayShader.get() : nullptr;
    if (!day) return;
    for (const Ref<Renderer>& mesh : m_mesh)
        if (mesh) mesh->material()->SetShader(day);
}

void CarUIFill::SetFloat(const char* property, float value) {
    for (const Ref<Renderer>& mesh : m_mesh)
        if (mesh) mesh->material()->SetFloat(property, value);
}
