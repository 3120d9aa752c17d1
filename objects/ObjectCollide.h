#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

// A prop that changes its look for good the first time something (but another prop) enters
// its trigger volume: a knocked-over bin, a burst hydrant.
class ObjectCollide : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Start() override;
    void OnTriggerEnter(Collider* other) override;

    std::vector<Ref<GameObject>> m_objectsToEnable;   // editor: the touched look
    std::vector<Ref<GameObject>> m_objectsToDisable;  // editor: the untouched look
    bool m_isCollided = false;
};
