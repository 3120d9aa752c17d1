#pragma once

class AssetDatabase;

// The animation layer's component types, for content ("Animator"). Call once at start.
void RegisterAnimationTypes();
// "@animators/..." references load controllers and override sets through AnimatorAssetLoader.
void RegisterAnimationAssetKinds(AssetDatabase& database);
