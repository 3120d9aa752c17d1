#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"

class Police;

// A trigger volume across the road that sends the police cars their start signal when the
// first member of the crowd walks into it (people still waiting to join do not count).
class PoliceStart : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void OnTriggerEnter(Collider* other) override;
    void StartPolice();

    std::vector<Ref<Police>> m_police;  // editor
    float m_delay = 0.0f;               // editor: seconds from the crowd's arrival to the signal

private:
    static void CheckContent(const PoliceStart& self, ContentCheck& check);

    bool m_used = false;
};
