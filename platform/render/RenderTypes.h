#pragma once

class AssetDatabase;

// The renderer's component types, for content: MeshRenderer, SkinnedMeshRenderer,
// SpriteRenderer, ParticleSystemRenderer, Camera, Light, RenderSettings. Call once at start
// (again is harmless).
void RegisterRenderTypes();
// "@materials/...", "@shaders/..." and "@models/..." load through RenderAssetLoader.
void RegisterRenderAssetKinds(AssetDatabase& database);
