/*
 * Makes the renderer's component classes and asset kinds known to the factory and the asset
 * database, so that content can refer to them.
 */
#include "platform/render/RenderTypes.h"

#include "platform/content/AssetDatabase.h"
#include "platform/core/ComponentFactory.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystemRenderer.h"
#include "platform/render/RenderAssetLoader.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

// A new component type has to be added here too before content can use it.
void RegisterRenderTypes() {
    ComponentFactory::Register<MeshRenderer>();
    ComponentFactory::Register<SkinnedMeshRenderer>();
    ComponentFactory::Register<SpriteRenderer>();
    ComponentFactory::Register<ParticleSystemRenderer>();
    ComponentFactory::Register<Camera>();
    ComponentFactory::Register<Light>();
    ComponentFactory::Register<RenderSettings>();
}

void RegisterRenderAssetKinds(AssetDatabase& database) {
    // Each kind pairs the folder name in an asset reference with the function that loads it.
    database.RegisterKind("materials", &RenderAssetLoader::LoadMaterial);
    database.RegisterKind("shaders", &RenderAssetLoader::LoadShader);
    database.RegisterKind("models", &RenderAssetLoader::LoadModel);
}
