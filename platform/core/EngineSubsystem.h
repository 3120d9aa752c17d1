#pragma once

// A service that the frame loop drives at fixed points of the frame (physics, tweens,
// rendering, audio). Every hook is optional; the order is written once in Engine::Step.
class EngineSubsystem {
public:
    virtual ~EngineSubsystem() = default;
    virtual void FixedStep(float /*fixedDeltaTime*/) {}  // after every FixedUpdate of a step
    virtual void AfterFixedStep() {}                     // deliver what the step produced (contacts)
    virtual void Update(float /*deltaTime*/) {}          // after every behaviour's Update
    virtual void LateUpdate() {}                         // after every LateUpdate
    virtual void EndOfFrame() {}                         // after destroyed objects are freed
    virtual void AfterFrame() {}                         // the frame is drawn: scene loads happen here
};
