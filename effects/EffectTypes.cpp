/*
 * Registers only the runner, because an Effect is not a component.
 */
#include "effects/EffectTypes.h"

#include "effects/EffectProc.h"
#include "platform/core/ComponentFactory.h"

void RegisterEffectTypes() { ComponentFactory::Register<EffectProc>(); }
