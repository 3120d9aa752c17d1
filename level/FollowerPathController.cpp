#include "level/FollowerPathController.h"

// Nothing to set in content: the trails carry their own settings.
void FollowerPathController::Reflect(ClassBuilder&) {}
