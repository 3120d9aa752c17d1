/*
 * Probes straight down at the object's x and z and stores the result in m_isOnTraplin and y for
 * others to read; nothing here moves the object.
 */
#include "objects/LineHeight.h"

#include "platform/core/LayerMask.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"

namespace {
constexpr float kRayLength = 5.0f;
}  // namespace

void LineHeight::Reflect(ClassBuilder& r) {
    r.Field("m_meshRenderer", &LineHeight::m_meshRenderer);
    r.Field("m_rayHeight", &LineHeight::m_rayHeight);
    r.Field("m_pointHeight", &LineHeight::m_pointHeight);
    r.Method("UpdateRay", &LineHeight::UpdateRay);
    r.Method("DisableRenderer", &LineHeight::DisableRenderer);
}

void LineHeight::Start() { m_isOnTraplin = false; }

void LineHeight::UpdateRay() {
    const Vector3 at = transform()->position();
    RaycastHit hit;
    // The ray starts at a world height, whatever the object's own, and is 5 long: from the default
    // 5 it reaches down to 0, but from 8 only to 3.
    if (!Physics::Raycast(Vector3(at.x, m_rayHeight, at.z), Vector3::down, hit, kRayLength,
                          static_cast<int>(LayerMask::GetMask({"Raycast"})))) {
        y = 0.0f;
        m_isOnTraplin = false;
        return;
    }
    m_isOnTraplin = hit.collider && hit.collider->gameObject()->CompareTag("TramplinBound");
    // A ramp top at 1.2 is hit after 3.8, which gives y = 5 - 3.8 + 0.2 = 1.4.
    if (m_isOnTraplin) y = m_rayHeight - hit.distance + m_pointHeight;
}

void LineHeight::DisableRenderer() {
    if (m_meshRenderer) m_meshRenderer->SetEnabled(false);
}
