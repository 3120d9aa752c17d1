#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

// Clips everything below it to its own rect (its screen bounding box), drawing and pointer
// hits alike: the shop's scrolling list, bars that fill inside a frame.
class RectMask2D : public Behaviour {
public:
    static void Reflect(ClassBuilder&) {}
};
