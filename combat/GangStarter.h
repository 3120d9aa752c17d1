#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"

class GangBase;

// Development aid: the space key starts a gang base's fight with a crowd, wherever it stands.
class GangStarter : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Update() override;

    Ref<GangBase> m_GangBase;        // editor
    Ref<GameObject> m_FollowerBase;  // editor
};
