/*
 * Provides what the animator tests share: a probe component that records event calls, and a
 * fixture that adds an AnimatorManager to the engine and builds controllers, override sets and
 * animators. A test makes a controller from JSON, hands it to MakeAnimator, may add a probe to the
 * same object, then steps frames. Controllers and override sets are kept by the fixture, so the
 * raw pointers it returns stay valid for the whole test body.
 */
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationTypes.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorAssetLoader.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorManager.h"
#include "platform/anim/AnimatorOverrideController.h"
#include "platform/content/AssetDatabase.h"
#include "tests/platform/EngineFixture.h"

// Notes which named method an animation event called, and the frame and game time it came in.
class EventProbe : public Behaviour {
public:
    // Events name their target by string, so a new handler needs an entry here as well as the
    // method itself.
    static void Reflect(ClassBuilder& r) {
        r.Method("Hit", &EventProbe::Hit).Method("Shot", &EventProbe::Shot).Method("A", &EventProbe::A).Method("B", &EventProbe::B);
    }
    void Hit() { Note("Hit"); }
    void Shot() { Note("Shot"); }
    void A() { Note("A"); }
    void B() { Note("B"); }

    struct Call {
        std::string method;
        int frame;
        float time;
    };
    std::vector<Call> calls;
    std::function<void(EventProbe*)> onCall;

    std::vector<std::string> Methods() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.method);
        return out;
    }

private:
    // The call is stored before onCall runs, so a handler can read it as calls.back() and act in
    // the middle of an event pass.
    void Note(const char* method) {
        calls.push_back({method, Time::frameCount(), Time::time()});
        if (onCall) onCall(this);
    }
};

// An engine with an animator manager, and controllers written as content text.
class AnimatorTest : public EngineTest {
protected:
    AnimatorTest() : database("/nonexistent-content") { engine.AddSubsystem(std::make_unique<AnimatorManager>()); }

    // A controller from the text of an animators/ file; the test fails if it has errors.
    AnimatorController* Controller(const std::string& json) {
        std::vector<ContentError> errors;
        Object* made = AnimatorAssetLoader::Load(database, "animators/test", json, errors);
        for (const ContentError& e : errors) ADD_FAILURE() << e.ToString();
        // The fixture takes ownership here; callers must not delete the returned controller. The
        // cast below yields null if loading made nothing or an object of another type.
        owned.emplace_back(made);
        return dynamic_cast<AnimatorController*>(made);
    }

    AnimatorOverrideController* Override(AnimatorController* base, std::vector<AnimatorOverrideController::Override> swaps) {
        auto o = std::make_unique<AnimatorOverrideController>();
        o->runtimeAnimatorController = base;
        o->overrides = std::move(swaps);
        std::vector<ContentError> errors;
        // Resolving comes after both the base controller and the swaps are set; a failure is
        // reported but the test runs on.
        EXPECT_TRUE(o->Resolve(errors));
        owned.push_back(std::move(o));
        return static_cast<AnimatorOverrideController*>(owned.back().get());
    }

    Animator* MakeAnimator(AnimatorController* controller, const std::string& name = "person") {
        Animator* a = GameObject::Create(name)->AddComponent<Animator>();
        a->SetController(controller);
        return a;
    }

    AssetDatabase database;
    std::vector<std::unique_ptr<Object>> owned;
};
