#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

class MeshRenderer;

// Measures the height of a ramp (an object tagged "TramplinBound" on the "Raycast" layer)
// below its object, by a ray cast straight down from m_rayHeight.
class LineHeight : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Start() override;
    // No hit: y 0. A ramp: y its top plus m_pointHeight. Anything else leaves y as it was.
    void UpdateRay();
    void DisableRenderer();

    bool m_isOnTraplin = false;
    float y = 0.0f;
    Ref<MeshRenderer> m_meshRenderer;  // editor
    float m_rayHeight = 5.0f;          // editor: where the ray starts
    float m_pointHeight = 0.2f;        // editor: added above the ramp
};
