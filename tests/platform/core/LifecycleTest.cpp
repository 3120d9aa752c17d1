/*
 * Pins down the order in which the engine calls a component from creation to destruction, and when
 * changes made in mid-frame take effect. Recorders append "object.callback" to one shared list,
 * and each test runs some frames and then takes the list to compare it with the expected sequence.
 * Taking empties the list, so every comparison covers only the calls since the last one. Other
 * tests watch handles and update counts to see when destroyed objects are really freed.
 */
#include <string>
#include <vector>

#include "tests/platform/EngineFixture.h"

namespace {

// One list for all recorders, so that the order between objects is recorded as well as the order
// within one.
std::vector<std::string> g_calls;

// Records every lifecycle call with the object's name; per-frame calls only on frames the
// test asks about, to keep the expected sequences short.
class LifeRecorder : public Behaviour {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        // Noted before the hook runs, so anything the hook sets off is listed after this object's
        // Update.
        Note("Update");
        if (onUpdate) onUpdate(this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    std::function<void(LifeRecorder*)> onUpdate;

private:
    void Note(const char* what) { g_calls.push_back(gameObject()->name + "." + what); }
};

// Overrides a single callback, so its class record should carry the Update flag and nothing else.
class UpdateOnly : public Behaviour {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

class LifecycleTest : public EngineTest {
protected:
    // Calls left over from an earlier test would otherwise head the first sequence of this one.
    LifecycleTest() { g_calls.clear(); }
    LifeRecorder* Make(const std::string& name) { return GameObject::Create(name)->AddComponent<LifeRecorder>(); }
    // The exchange hands the list over and leaves an empty one behind.
    std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, FrameOrderFromCreationToDestruction) {
    engine.clock().fixedDeltaTime = 1.0f / 60.0f;  // exactly one fixed step per frame
    LifeRecorder* a = Make("A");
    EXPECT_EQ(Take(), (Calls{"A.Awake", "A.OnEnable"}));  // at AddComponent, at once
    Frames(1);
    EXPECT_EQ(Take(), (Calls{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
    Object::Destroy(a->gameObject());
    EXPECT_TRUE(Take().empty());  // destruction waits for the end of the frame
    Frames(1);  // a destroyed object gets no more updates, only its farewells
    EXPECT_EQ(Take(), (Calls{"A.OnDisable", "A.OnDestroy"}));
}

TEST_F(LifecycleTest, ChangesDuringAFrameTakeEffectAtTheNextPhase) {
    engine.clock().fixedDeltaTime = 1.0f;  // keep fixed steps out of this sequence
    LifeRecorder* a = Make("A");
    LifeRecorder* b = Make("B");
    LifeRecorder* c = Make("C");
    Frames(1);
    Take();

    // During A's Update: create D, deactivate B, destroy C.
    a->onUpdate = [&](LifeRecorder*) {
        Make("D");
        b->gameObject()->SetActive(false);
        Object::Destroy(c->gameObject());
        a->onUpdate = nullptr;
    };
    Frames(1);
    // D.Awake, D.OnEnable and B.OnDisable happen inside A's hook, at the calls that cause them. B
    // and C lose their Update in this very frame, while C's farewells wait until its end.
    EXPECT_EQ(Take(), (Calls{"A.Update", "D.Awake", "D.OnEnable", "B.OnDisable",
                             // D joins at the next phase boundary: Start, then its LateUpdate.
                             "D.Start", "A.LateUpdate", "D.LateUpdate", "C.OnDisable", "C.OnDestroy"}));
    Frames(1);
    EXPECT_EQ(Take(), (Calls{"A.Update", "D.Update", "A.LateUpdate", "D.LateUpdate"}));

    // Reactivated B does not start again.
    b->gameObject()->SetActive(true);
    Frames(1);
    // B is back in its place ahead of D, and its OnEnable came from SetActive, before the frame
    // began.
    EXPECT_EQ(Take(), (Calls{"B.OnEnable", "A.Update", "B.Update", "D.Update", "A.LateUpdate", "B.LateUpdate", "D.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectsAwakeOnFirstActivationAndDisabledOnesDoNotStart) {
    engine.clock().fixedDeltaTime = 1.0f;
    GameObject* parent = GameObject::Create("P");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("Child");
    // The child goes under the inactive parent before it gets its component. The other way round,
    // Awake would run at once in AddComponent.
    child->transform()->SetParent(parent->transform());
    child->AddComponent<LifeRecorder>();
    EXPECT_FALSE(child->activeInHierarchy());
    Frames(1);
    EXPECT_TRUE(Take().empty());

    LifeRecorder* disabled = Make("Off");
    disabled->SetEnabled(false);
    // Throws away what creating and disabling Off recorded, so the next list holds only what
    // activating the parent causes.
    Take();
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"Child.Awake", "Child.OnEnable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Calls{"Child.Start", "Child.Update", "Child.LateUpdate"}));
    disabled->SetEnabled(true);
    Frames(1);
    // Off starts only now that it is enabled, and its Start precedes even the Update of the older
    // Child.
    EXPECT_EQ(Take(), (Calls{"Off.OnEnable", "Off.Start", "Child.Update", "Off.Update", "Child.LateUpdate", "Off.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObjectAndOnlyOverridersAreUpdated) {
    GameObject* go = GameObject::Create("G");
    auto* counter = go->AddComponent<UpdateOnly>();
    auto* rec = go->AddComponent<LifeRecorder>();
    EXPECT_EQ(ClassOf<UpdateOnly>().callbacks, static_cast<uint32_t>(kCallUpdate));
    Frames(2);
    EXPECT_EQ(counter->updates, 2);
    Object::Destroy(rec);
    // Taken after the request to destroy, yet it must still turn empty once the frame is over.
    Ref<LifeRecorder> ref(rec);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<LifeRecorder>(), nullptr);
    EXPECT_EQ(go->GetComponent<UpdateOnly>(), counter);
    EXPECT_EQ(counter->updates, 3);
}

TEST_F(LifecycleTest, RefStaysValidUntilTheEndOfTheFrameThenReadsEmpty) {
    GameObject* go = GameObject::Create("Doomed");
    GameObject* child = GameObject::Create("Kid");
    child->transform()->SetParent(go->transform());
    Ref<GameObject> ref(go);
    Ref<Transform> childRef(child->transform());
    Object::Destroy(go);
    ASSERT_TRUE(ref);  // marked, still alive this frame
    EXPECT_TRUE(ref->IsDestroyRequested());
    EXPECT_TRUE(child->IsDestroyRequested());
    EXPECT_EQ(ref->name, "Doomed");
    // Carries out the destruction directly, without running a frame.
    engine.scene().FlushDestroyed();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_EQ(engine.scene().objectCount(), 0u);
    // A fresh object in the freed slot is not reachable through the old handle.
    GameObject* fresh = GameObject::Create("Fresh");
    EXPECT_FALSE(ref);
    EXPECT_NE(Ref<GameObject>(fresh), ref);
}

TEST_F(LifecycleTest, DelayedDestroyFreesAfterTheGameTimePasses) {
    GameObject* go = GameObject::Create("Later");
    Ref<GameObject> ref(go);
    Object::Destroy(go, 0.5f);
    // Half a second is 30 frames of 1/60 s, so the object is still there after 29 and gone after
    // one more.
    Frames(29);
    EXPECT_TRUE(ref);
    Frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyInOnDestroyIsFlushedInTheSameFrame) {
    LifeRecorder* a = Make("A");
    LifeRecorder* b = Make("B");
    Ref<LifeRecorder> bRef(b);
    a->onUpdate = nullptr;
    // Asks for another object's destruction from inside its own, while the engine is already
    // freeing objects.
    struct Chain : Behaviour {
        Ref<GameObject> next;
        void OnDestroy() override { Object::Destroy(next.get()); }
    };
    auto* chain = a->gameObject()->AddComponent<Chain>();
    chain->next = b->gameObject();
    Object::Destroy(a->gameObject());
    // A single frame has to free both: A by the request above, and B by the request that A's
    // destruction makes.
    Frames(1);
    EXPECT_FALSE(bRef);
}

TEST_F(LifecycleTest, QuittingSendsFarewellsToEveryLiveObject) {
    {
        // This engine ends with the block, and its destruction is what sends the farewells. The
        // Take inside drops the calls from creation.
        Engine inner;
        GameObject::Create("Q")->AddComponent<LifeRecorder>();
        Take();
    }
    EXPECT_EQ(Take(), (Calls{"Q.OnDisable", "Q.OnDestroy"}));
}

}  // namespace
