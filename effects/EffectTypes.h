#pragma once

// Files the effect runner (EffectProc) with the ComponentFactory, so content can name it.
void RegisterEffectTypes();
