/*
 * Forwards reads and writes to the clock of the current Engine, looked up on every call, and keeps
 * no state of its own. During a fixed step time, deltaTime and timeAsDouble switch to the fixed
 * clock, so a WaitForSeconds or Invoke made there counts from fixedTime.
 */
#include "platform/time/Time.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace {
Clock& C() { return Engine::Current().clock(); }
}  // namespace

float Time::time() { return static_cast<float>(C().inFixedStep ? C().fixedTime : C().time); }
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime); }
float Time::deltaTime() { return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }
// Zero or a negative step is stored as 0.0001.
void Time::SetFixedDeltaTime(float seconds) { C().fixedDeltaTime = std::max(0.0001f, seconds); }
float Time::fixedTime() { return static_cast<float>(C().fixedTime); }
float Time::timeScale() { return C().timeScale; }
void Time::SetTimeScale(float scale) { C().timeScale = std::clamp(scale, 0.0f, 100.0f); }
float Time::realtimeSinceStartup() { return static_cast<float>(C().realtimeSinceStartup); }
int Time::frameCount() { return static_cast<int>(C().frameCount); }
int Time::targetFrameRate() { return C().targetFrameRate; }
void Time::SetTargetFrameRate(int framesPerSecond) { C().targetFrameRate = framesPerSecond; }
float Time::maximumDeltaTime() { return C().maximumDeltaTime; }
// Kept in double because floats near 16384 s are already about 0.002 s apart.
double Time::timeAsDouble() { return C().inFixedStep ? C().fixedTime : C().time; }
double Time::realtimeAsDouble() { return C().realtimeSinceStartup; }
