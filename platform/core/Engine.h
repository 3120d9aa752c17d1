#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineSubsystem.h"
#include "platform/core/Ref.h"
#include "platform/time/Clock.h"

class Scene;
class InvokeScheduler;
class CoroutineScheduler;

// The running engine: the live scene, the inactive asset scene, the clocks, the delayed
// call and coroutine schedulers and the subsystems. One engine is current at a time (the
// game's, or a test's); the reference engine's static API reads it through Current().
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    Scene& scene() { return *scene_; }
    Scene& assetScene() { return *assetScene_; }
    Clock& clock() { return clock_; }
    InvokeScheduler& invokes() { return *invokes_; }
    CoroutineScheduler& coroutines() { return *coroutines_; }

    // Subsystems are stepped in the order they were added and freed in reverse order.
    template <class T>
    T* AddSubsystem(std::unique_ptr<T> subsystem) {
        T* raw = subsystem.get();
        subsystems_.push_back(std::move(subsystem));
        found_.clear();
        return raw;
    }
    // The first subsystem that is a T, or null. Searched once per type (the engine's statics
    // reach their subsystem on every call), until the list changes.
    template <class T>
    T* GetSubsystem() const {
        static const size_t slot = NextSubsystemSlot();
        if (slot >= found_.size()) found_.resize(slot + 1);
        Found& f = found_[slot];
        if (!f.searched) {
            f.searched = true;
            for (auto& s : subsystems_)
                if (auto* t = dynamic_cast<T*>(s.get())) {
                    f.subsystem = t;
                    break;
                }
        }
        return static_cast<T*>(f.subsystem);
    }

    // Runs one frame: unscaledDeltaSeconds of real (or simulated) time have passed and the
    // real clock reads realtimeSeconds. The order of the phases is in platform/README.md.
    void Step(double unscaledDeltaSeconds, double realtimeSeconds);

    // Destroy(object, delay): freed at the end of the first frame whose game time passes the delay.
    void DestroyLater(Object* object, float delaySeconds);

    void Quit() { quitRequested_ = true; }
    // Ends the run as a failure the game cannot go on from (a level that cannot start):
    // the frame loop stops after this frame and the program reports `reason` and exits
    // with its bad-input status. The first reason is kept.
    void QuitWithError(const std::string& reason) {
        if (quitError_.empty()) quitError_ = reason;
        quitRequested_ = true;
    }
    bool quitRequested() const { return quitRequested_; }
    const std::string& quitError() const { return quitError_; }  // empty for a normal end

    // True while Step runs a frame: a call made now comes from the game itself, one made
    // between frames from outside it (the window's input).
    bool steppingFrame() const { return steppingFrame_; }

private:
    void RunFixedSteps();
    static size_t NextSubsystemSlot();

    Engine* previous_ = nullptr;
    Clock clock_;
    std::unique_ptr<Scene> assetScene_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<InvokeScheduler> invokes_;
    std::unique_ptr<CoroutineScheduler> coroutines_;
    std::vector<std::unique_ptr<EngineSubsystem>> subsystems_;
    struct Found {
        bool searched = false;
        EngineSubsystem* subsystem = nullptr;
    };
    mutable std::vector<Found> found_;  // GetSubsystem's answers, by the type's slot
    struct PendingDestroy {
        Ref<Object> object;
        double due;
    };
    std::vector<PendingDestroy> delayedDestroys_;
    bool quitRequested_ = false;
    std::string quitError_;
    bool steppingFrame_ = false;
};
