#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "services/Singleton.h"

class Helicopter;

// Brings the helicopter of the finale: one per level, cloned from the template when the
// final fight is won; later calls while it exists change nothing.
class HelicopterStarter : public Singleton<HelicopterStarter> {
public:
    static void Reflect(ClassBuilder& r);

    // endFightPos: the centre of the crowd; callBack: the level's win, fired once.
    void Init(Vector3 endFightPos, std::function<void()> callBack);

    Ref<Helicopter> m_helicopterPref;  // editor
    Ref<Helicopter> m_curHelicopter;   // this level's; empty again once the level is gone

private:
    // The clone, 15 to the right of the crowd on screen and 6 above it, facing left; null
    // without a template.
    Helicopter* InstHecilopter(Vector3 endFightPos);
    static void CheckContent(const HelicopterStarter& self, ContentCheck& check);
};
