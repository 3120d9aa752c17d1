/*
 * Spins its object by fixed angles each physics step while polling the detectors'
 * m_isEnableRagdoll flags. The first flag found set runs EnableRagdoll, which clears m_isWorking
 * and reverses the two object lists that Start had set. Nothing in this class sets m_isWorking
 * again.
 */
#include "objects/Rotate.h"

#include "objects/MoveTrigger.h"
#include "objects/ObjectSwitch.h"
#include "platform/physics/Rigidbody.h"

void Rotate::Reflect(ClassBuilder& r) {
    r.Field("m_movedRigidbogy", &Rotate::m_movedRigidbogy);
    r.Field("RotateX", &Rotate::RotateX);
    r.Field("RotateY", &Rotate::RotateY);
    r.Field("RotateZ", &Rotate::RotateZ);
    r.Field("m_moveTriggers", &Rotate::m_moveTriggers);
    r.Field("m_objToDisable", &Rotate::m_objToDisable);
    r.Field("m_objToEnable", &Rotate::m_objToEnable);
    r.Field("m_skidmarks", &Rotate::m_skidmarks);
    r.Field("m_nightObjects", &Rotate::m_nightObjects);
    r.Field("m_isWorking", &Rotate::m_isWorking);
    r.Method("EnableRagdoll", &Rotate::EnableRagdoll);
}

void Rotate::Start() {
    ObjectSwitch::SetActive(m_objToDisable, true);
    ObjectSwitch::SetActive(m_objToEnable, false);
    ObjectSwitch::ShowAtNight(m_nightObjects);
}

void Rotate::FixedUpdate() {
    if (m_isWorking)
        for (const Ref<MoveTrigger>& detector : m_moveTriggers)
            if (detector && detector->m_isEnableRagdoll) {
                EnableRagdoll();
                break;
            }
    // Tested again because EnableRagdoll may just have cleared it. The angles are per step, so
    // RotateY = 2 at 50 steps a second gives 100 degrees a second.
    if (m_isWorking) transform()->Rotate(Vector3(RotateX, RotateY, RotateZ), Space::Self);
}

void Rotate::EnableRagdoll() {
    m_isWorking = false;
    if (Rigidbody* body = m_movedRigidbogy.get()) {
        body->SetIsKinematic(true);
        body->SetUseGravity(true);
        body->gameObject()->tag = "Untagged";
    }
    ObjectSwitch::SetActive(m_objToDisable, false);
    ObjectSwitch::SetActive(m_objToEnable, true);
    // Attached after m_isWorking is cleared, so FixedUpdate no longer turns them.
    for (const Ref<GameObject>& mark : m_skidmarks)
        if (mark) mark->transform()->SetParent(transform(), true);
}
