/*
 * Logs one line, with frame, time and heading, a set delay after the start.
 */
#include "app/DelayedLog.h"

#include <cstdio>

#include "platform/core/Debug.h"
#include "platform/time/Time.h"

void DelayedLog::Reflect(ClassBuilder& r) {
    r.Field("m_delay", &DelayedLog::m_delay);
    r.Field("m_message", &DelayedLog::m_message);
    r.Field("m_watched", &DelayedLog::m_watched);
    // Start asks for this method by the same string, so the two must change together.
    r.Method("Say", &DelayedLog::Say);
}

void DelayedLog::Start() { Invoke("Say", m_delay); }

void DelayedLog::Say() {
    char line[160];
    float heading = m_watched ? m_watched->eulerAngles().y : 0.0f;
    // Text beyond 159 characters is cut off.
    std::snprintf(line, sizeof line, "%s (frame %d, game time %.2f s, heading %.1f)", m_message.c_str(), Time::frameCount(),
                  Time::time(), heading);
    Debug::Log(line);
}
