/*
 * Hooks the animation layer into content: Animator becomes a known component type, and
 * AnimatorAssetLoader::Load serves the "animators" asset kind.
 */
#include "platform/anim/AnimationTypes.h"

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorAssetLoader.h"
#include "platform/content/AssetDatabase.h"
#include "platform/core/ComponentFactory.h"

void RegisterAnimationTypes() { ComponentFactory::Register<Animator>(); }

void RegisterAnimationAssetKinds(AssetDatabase& database) { database.RegisterKind("animators", &AnimatorAssetLoader::Load); }
