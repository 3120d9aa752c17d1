#pragma once
#include <string>

#include "platform/core/Behaviour.h"

// Writes one log line after a delay through a named delayed call, and can end the run.
class DelayedLog : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);
    void Start() override;
    void Say();

    float m_delay = 1.0f;
    std::string m_message = "hello";
    Ref<Transform> m_watched;  // its heading goes into the line, to show the spinner moved
};
