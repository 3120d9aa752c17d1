/*
 * Runs a vibration pattern as a coroutine on this component, sending pulses through Vibro.
 * StartVibro stores the pattern and starts the routine, StopVibro ends it, and isVibrate tells
 * whether one is running.
 */
#include "services/VibroProc.h"

#include "platform/time/Time.h"
#include "services/Vibro.h"

Ref<VibroProc> VibroProc::_instance;

VibroProc::VibroProc() { _instance = Ref<VibroProc>(this); }

void VibroProc::Reflect(ClassBuilder& r) {
    r.Field("m_mask", &VibroProc::m_mask);
    r.Field("m_repeat", &VibroProc::m_repeat);
}

void VibroProc::StartVibro(const std::vector<int>& mask, int repeats, bool isNew) {
    m_mask = mask;
    m_repeat = repeats;
    // The running routine has its own copy of the old pattern, so the fields set above do not
    // disturb it.
    if (!isNew && isVibrate) return;
    StopVibro();
    m_routine = StartCoroutine(Vibrate());
}

void VibroProc::StopVibro() {
    if (m_routine) StopCoroutine(m_routine);
    m_routine = {};
    // A stopped routine does not reach its own last line, so the flag is cleared here.
    isVibrate = false;
}

Coroutine VibroProc::Vibrate() { return Run(this, m_mask, m_repeat); }

Coroutine VibroProc::Run(VibroProc* self, std::vector<int> mask, int repeats) {
    // An empty pattern has no step length: nothing to play.
    if (mask.empty()) co_return;
    self->isVibrate = true;
    const size_t length = mask.size();
    size_t i = 1;
    int passes = 0;
    const float stepSeconds = static_cast<float>(mask[0]) / 1000.0f;
    float timer = stepSeconds;  // the first step plays at once
    while (i < length) {
        timer += Time::deltaTime();
        if (timer > stepSeconds) {
            // The overshoot is dropped, so steps stretch to whole frames: 100 ms steps at 30 ms a
            // frame take 120 ms each.
            timer = 0;
            switch (mask[i]) {
                case 1: Vibro::Light(); break;
                case 2: Vibro::Medium(); break;
                case 3: Vibro::Heavy(); break;
                default: break;
            }
            ++i;
            if (i == length) {
                // With repeats 2, passes becomes 1 after the first round and i goes back to 1;
                // after the second it is 2, i stays at length and the loop ends.
                if (repeats == 0) {
                    i = 1;
                } else if (++passes < repeats) {
                    i = 1;
                }
            }
        }
        co_await NextFrame();
    }
    self->isVibrate = false;
}
