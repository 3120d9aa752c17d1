#include "combat/Gunman.h"

void Gunman::Reflect(ClassBuilder&) {}
