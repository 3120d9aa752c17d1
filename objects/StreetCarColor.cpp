/*
 * At start, takes the car colour for the current level, builds one material and points the car's
 * mesh renderers at it. Without an AssetCointainer nothing is repainted and m_color keeps its
 * default.
 */
#include "objects/StreetCarColor.h"

#include "game/AssetCointainer.h"
#include "level/LevelController.h"
#include "objects/DestructibleObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "progress/Stats.h"

void StreetCarColor::Reflect(ClassBuilder&) {}

// Defined here, where Material is a complete type, as the unique_ptr's deletion needs.
StreetCarColor::StreetCarColor() = default;
StreetCarColor::~StreetCarColor() = default;

void StreetCarColor::Start() {
    const AssetCointainer* assets = AssetCointainer::Instance();
    if (!assets) return;
    m_color = assets->GetLevelColors(Stats::Instance().level()).carsColor;
    const LevelController* level = GetComponentInParent<LevelController>();
    // With no LevelController above the car, the day shader is used.
    const bool night = level && level->GetIsNight();
    m_material = std::make_unique<Material>(night ? assets->m_nightShader.get() : assets->m_dayShader.get());
    m_material->SetColor(m_color);
    // Other kinds of renderer keep their material.
    for (Renderer* renderer : GetComponentsInChildren<Renderer>())
        if (dynamic_cast<MeshRenderer*>(renderer) || dynamic_cast<SkinnedMeshRenderer*>(renderer))
            renderer->SetSharedMaterial(m_material.get());
    // A breakable car bursts into pieces of its own paint.
    if (auto* breakable = GetComponent<DestructibleObject>()) breakable->m_Colors = {m_color};
}
