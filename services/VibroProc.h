#pragma once
#include <vector>

#include "platform/core/Behaviour.h"

// Plays a vibration pattern, one step per frame. A pattern is [step length in ms, steps...]
// where a step of 1, 2 or 3 is a light, medium or heavy pulse (through Vibro) and anything
// else a silent step. `repeats` 0 repeats until StopVibro().
class VibroProc : public Behaviour {
public:
    VibroProc();
    static void Reflect(ClassBuilder& r);
    static VibroProc* Instance() { return _instance.get(); }

    // With isNew false a running pattern goes on unchanged; otherwise it is replaced.
    void StartVibro(const std::vector<int>& mask, int repeats, bool isNew);
    void StopVibro();
    Coroutine Vibrate();

    std::vector<int> m_mask;
    int m_repeat = 0;
    bool isVibrate = false;

private:
    static Coroutine Run(VibroProc* self, std::vector<int> mask, int repeats);
    static Ref<VibroProc> _instance;
    CoroutineHandle m_routine;
};
