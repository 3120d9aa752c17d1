/*
 * Draws a model filled up to a given share of its height by setting shader values on its
 * renderers. SetCarFill keeps the request in fields, GetPosition gathers the renderers, gives them
 * the fill shader and sets the bounds, and the fill value follows. Start repeats the stored
 * request, and UseSandartMaterial swaps the day shader in.
 */
#include "ui/CarUIFill.h"

#include "game/AssetCointainer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "ui/RequiredField.h"

void CarUIFill::Reflect(ClassBuilder& r) {
    r.Field("m_fillMin", &CarUIFill::m_fillMin);
    r.Field("m_fillMax", &CarUIFill::m_fillMax);
    r.Field("m_fillFactor", &CarUIFill::m_fillFactor);
    r.Field("m_forced", &CarUIFill::m_forced);
    r.Field("m_isOpened", &CarUIFill::m_isOpened);
    r.Method("UseSandartMaterial", &CarUIFill::UseSandartMaterial);
    r.Check(&CarUIFill::CheckContent);
}

void CarUIFill::CheckContent(const CarUIFill& fill, ContentCheck& check) {
    RequireField(check, "m_fillMin", fill.m_fillMin, "the fill starts at its height");
    RequireField(check, "m_fillMax", fill.m_fillMax, "the fill ends at its height");
}

void CarUIFill::Start() { SetCarFill(m_fillFactor, m_forced, m_isOpened); }

void CarUIFill::SetCarFill(float fillFactor, bool forced, bool isOpened) {
    m_fillFactor = fillFactor;
    m_forced = forced;
    m_isOpened = isOpened;
    // This has to come before SetFloat, which writes to the m_mesh list that GetPosition rebuilds.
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
    if (fill)
        for (const Ref<Renderer>& mesh : m_mesh)
            if (mesh) mesh->material()->SetShader(fill);
    // Heights are read in world space at this moment, so a model moved up or down later needs
    // another SetCarFill. A missing point falls back to the model's own height.
    const float base = transform()->position().y;
    float min = m_fillMin ? m_fillMin->position().y : base;
    float max = m_fillMax ? m_fillMax->position().y : base;
    // Forcing replaces both heights, so the result no longer depends on where the model stands.
    if (forced) min = max = isOpened ? kForcedOpened : kForcedLocked;
    SetMinMax(min, max);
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
