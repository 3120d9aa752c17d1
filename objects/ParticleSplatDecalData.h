#pragma once
#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

// One splat mark of a ParticleSplatDecal's ring buffer. A record never written has size 0
// and shows nothing.
struct ParticleSplatDecalData {
    Vector3 position;
    float size = 0.0f;
    Vector3 rotation;  // Euler degrees
    Color color{0.0f, 0.0f, 0.0f, 0.0f};
};
