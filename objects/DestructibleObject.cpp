#include "objects/DestructibleObject.h"

void DestructibleObject::Reflect(ClassBuilder&) {}
