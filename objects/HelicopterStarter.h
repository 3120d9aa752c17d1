#pragma once
#include <functional>

#include "platform/core/Vector3.h"
#include "services/Singleton.h"

// Stand-in: no helicopter comes yet; Init remembers where the crowd stands and reports the
// finale as done at once.
class HelicopterStarter : public Singleton<HelicopterStarter> {
public:
    static void Reflect(ClassBuilder& r);

    void Init(Vector3 endFightPos, std::function<void()> callBack);

    Vector3 m_endFightPos;
    int m_initCount = 0;
};
