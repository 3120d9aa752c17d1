#include "objects/Character.h"

void Character::Reflect(ClassBuilder& r) { r.Field("m_EnabledObjects", &Character::m_EnabledObjects); }
