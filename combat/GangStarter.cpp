/*
 * On the frame Space goes down, passes the crowd object to the gang base with a delay of zero.
 */
#include "combat/GangStarter.h"

#include "combat/GangBase.h"
#include "platform/ui/Keyboard.h"

void GangStarter::Reflect(ClassBuilder& r) {
    r.Field("m_GangBase", &GangStarter::m_GangBase);
    r.Field("m_FollowerBase", &GangStarter::m_FollowerBase);
}

void GangStarter::Update() {
    if (m_GangBase && Keyboard::GetKeyDown(KeyCode::Space)) m_GangBase->Init(m_FollowerBase.get(), 0.0f);
}
