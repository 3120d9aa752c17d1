/*
 * Scales each turn by the frame's time: 1.5 degrees at 1/60 s by default.
 */
#include "app/Spinner.h"

#include "platform/time/Time.h"

void Spinner::Reflect(ClassBuilder& r) { r.Field("m_degreesPerSecond", &Spinner::m_degreesPerSecond); }

void Spinner::Update() { transform()->Rotate(Vector3{0, m_degreesPerSecond * Time::deltaTime(), 0}); }
