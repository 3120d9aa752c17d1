#include "objects/LineHeight.h"

void LineHeight::Reflect(ClassBuilder&) {}
