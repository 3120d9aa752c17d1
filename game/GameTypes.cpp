#include "game/GameTypes.h"

#include "platform/core/ComponentFactory.h"

void RegisterGameTypes() {}
