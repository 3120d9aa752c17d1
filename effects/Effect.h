#pragma once
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class EffectProc;

// One timed change of a scene object, run by the EffectProc of that object. A plain Effect
// changes nothing: queued with next == false it is a pause of effectTime seconds.
// Effects read the scaled game clock, so a time scale of 0 freezes them.
class Effect {
public:
    explicit Effect(float fxTime);
    Effect(float fxTime, bool _next);
    virtual ~Effect() = default;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Called every frame while the effect runs, the frame it ends included (progress 1).
    virtual void Update() {}
    // Called once, in the frame the runner first reaches the effect, before its first Update.
    virtual void onStart() {}

    bool isStarted() const { return start; }
    // Eased progress in [0, 1]: sin(t * pi / 2) of the elapsed share of the duration.
    float GetCoeff() const;
    // Never true for an endless (negative) duration.
    bool IsEnd() const;
    bool IsNext() const { return next; }
    float GetLifeTime() const;
    float TimeLeft() const;

    void SetTargetObj(GameObject* go);
    void SetTargetObjName(const std::string& name);
    // The direct child named targetObjName when a name is set (null when none matches),
    // else the target itself.
    GameObject* GetTargetObj();

protected:
    bool start = false;
    bool next = false;           // the effect behind this one runs beside it instead of after it
    float timeStart = 0.0f;      // scaled game clock when the runner started it
    float effectTime = -1.0f;    // seconds; negative never ends
    std::string targetObjName;
    Ref<GameObject> target;
    Ref<GameObject> subTarget;   // the child found by targetObjName, searched again once it is gone

private:
    friend class EffectProc;
    float Elapsed() const;
};
