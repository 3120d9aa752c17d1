/*
 * Builds the two scenes and the schedulers and drives them one frame at a time. Step advances the
 * clocks first, so the later phases see the new time: fixed steps, updates, due invokes and
 * coroutines, late updates, delayed destroys, the flush and the subsystems' closing hooks. Where a
 * phase involves both, the scene runs before the subsystems. Engines nest through g_current, so
 * they must be destroyed in the reverse order of their creation.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/Scene.h"
#include "platform/time/CoroutineScheduler.h"
#include "platform/time/InvokeScheduler.h"

namespace {
Engine* g_current = nullptr;
}

Engine::Engine()
    : previous_(g_current),
      invokes_(std::make_unique<InvokeScheduler>()),
      coroutines_(std::make_unique<CoroutineScheduler>()) {
    // Set before the scenes are built, so Current() already answers with this engine during their
    // construction.
    g_current = this;
    assetScene_ = std::make_unique<Scene>(Scene::Kind::Assets);
    scene_ = std::make_unique<Scene>(Scene::Kind::Live);
}

Engine::~Engine() {
    // The live scene says goodbye first (OnDisable/OnDestroy may still use the subsystems).
    coroutines_->Clear();
    scene_.reset();
    // Popped one at a time from the back, so a subsystem being destroyed can still reach those
    // added before it.
    while (!subsystems_.empty()) {
        found_.clear();  // a subsystem going away may still look up the others
        subsystems_.pop_back();
    }
    found_.clear();
    assetScene_.reset();
    g_current = previous_;
}

Engine& Engine::Current() {
    assert(g_current && "no engine is running");
    return *g_current;
}

Engine* Engine::CurrentOrNull() { return g_current; }

// Each type asked of GetSubsystem takes one number for the whole run. All engines share the
// numbers, but each has its own found_ table.
size_t Engine::NextSubsystemSlot() {
    static size_t next = 0;
    return next++;
}

// Due on the game clock, so a timeScale of 0 holds the destroy back.
void Engine::DestroyLater(Object* object, float delaySeconds) {
    delayedDestroys_.push_back({Ref<Object>(object), clock_.time + delaySeconds});
}

void Engine::RunFixedSteps() {
    // Fixed steps catch the physics clock up with the game clock.
    const double step = clock_.fixedDeltaTime;
    // With a step of 0.02, fixedTime 0 and time 0.05, this runs at 0.02 and 0.04 and leaves 0.01
    // for a later frame. The small margin keeps rounding from postponing a step that is exactly
    // due.
    while (clock_.fixedTime + step <= clock_.time + 1e-6) {
        clock_.fixedTime += step;
        clock_.inFixedStep = true;
        scene_->RunFixedUpdate();
        for (auto& s : subsystems_) s->FixedStep(clock_.fixedDeltaTime);
        for (auto& s : subsystems_) s->AfterFixedStep();
        clock_.inFixedStep = false;
    }
}

void Engine::Step(double unscaledDeltaSeconds, double realtimeSeconds) {
    // Clears the flag on the way out even if a callback throws.
    struct SteppingFlag {
        bool& flag;
        explicit SteppingFlag(bool& f) : flag(f) { flag = true; }
        ~SteppingFlag() { flag = false; }
    } stepping(steppingFrame_);
    Clock& c = clock_;
    // The unscaled clock keeps real time, hitches included; only the game clock is capped,
    // after scaling, which also bounds the fixed steps a long frame can ask for.
    const double unscaled = std::isfinite(unscaledDeltaSeconds) ? std::max(0.0, unscaledDeltaSeconds) : 0.0;
    // A 0.5 s hitch with timeScale 2 and maximumDeltaTime 0.1 gives min(1.0, 0.1) = 0.1 s of game
    // time, while unscaledTime grows by 0.5.
    const double scaled = std::min(unscaled * c.timeScale, static_cast<double>(c.maximumDeltaTime));
    c.frameCount += 1;
    c.unscaledDeltaTime = static_cast<float>(unscaled);
    c.unscaledTime += unscaled;
    c.deltaTime = static_cast<float>(scaled);
    c.time += scaled;
    c.realtimeSinceStartup = realtimeSeconds;

    RunFixedSteps();

    scene_->RunUpdate();
    for (auto& s : subsystems_) s->Update(c.deltaTime);

    invokes_->RunDue(c.time);
    coroutines_->ResumeDue(c.frameCount, c.time, c.realtimeSinceStartup);

    scene_->RunLateUpdate();
    for (auto& s : subsystems_) s->LateUpdate();

    if (!delayedDestroys_.empty()) {
        std::vector<Object*> due;
        // Due objects are collected first and destroyed after the erase, so a DestroyLater made
        // meanwhile cannot change the list while it is walked. Entries whose object is already
        // gone are dropped.
        std::erase_if(delayedDestroys_, [&](const PendingDestroy& p) {
            if (!p.object) return true;
            if (p.due > c.time + 1e-6) return false;
            due.push_back(p.object.get());
            return true;
        });
        for (Object* o : due) Object::Destroy(o);
    }
    // Comes after the delayed destroys, so objects marked just above are freed in this same frame.
    scene_->FlushDestroyed();
    for (auto& s : subsystems_) s->EndOfFrame();
    for (auto& s : subsystems_) s->AfterFrame();
}
