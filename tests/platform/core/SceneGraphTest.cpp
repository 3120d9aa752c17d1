/*
 * Exercises the object layer end to end: cloning with reference remapping, parenting and world
 * poses, lookups, layers, creation by class description, events and log notifications. The two
 * reflected test types provide the fields that cloning and the factory work on. Tests built on the
 * engine fixture create their objects in a scene, whereas the plain event and log tests run
 * without it. The event and log tests depend on the order of subscribing, raising and
 * unsubscribing.
 */
#include "platform/core/ComponentFactory.h"
#include "platform/core/Event.h"
#include "platform/core/LayerMask.h"
#include "tests/platform/EngineFixture.h"

namespace {

enum class Mood { Calm, Angry };
// The unnamed parameter only selects the overload for this enum. The table is a function-local
// static, built on the first call, so the returned reference stays valid afterwards; its numbers
// have to match the enumerators.
const EnumNameTable& ReflectEnum(Mood) {
    static const EnumNameTable names{{"Calm", 0}, {"Angry", 1}};
    return names;
}

// A record that holds a reference and is itself stored in a vector, so remapping has to reach
// through both levels.
struct Waypoint {
    Vector3 offset;
    Ref<Transform> marker;
    static void Reflect(ClassBuilder& r) {
        r.Field("offset", &Waypoint::offset);
        r.Field("marker", &Waypoint::marker);
    }
};

// A component that refers to its own child, to an outside object and to itself.
class Linker : public Behaviour {
public:
    // A clone receives the fields listed here. A member left out keeps its initial value in the
    // copy.
    static void Reflect(ClassBuilder& r) {
        r.Field("m_speed", &Linker::m_speed);
        r.Field("m_mood", &Linker::m_mood);
        r.Field("m_child", &Linker::m_child);
        r.Field("m_outside", &Linker::m_outside);
        r.Field("m_self", &Linker::m_self);
        r.Field("m_way", &Linker::m_way);
    }
    // Awake notes whether the reference was already set, which is the only way for the test to see
    // afterwards in what order the clone was built.
    void Awake() override { awakeSawChild = static_cast<bool>(m_child); }

    float m_speed = 1.0f;
    Mood m_mood = Mood::Calm;
    Ref<Transform> m_child;
    Ref<GameObject> m_outside;
    Ref<Linker> m_self;
    std::vector<Waypoint> m_way;
    int runtimeOnly = 0;  // not reflected: a clone starts from the constructor's value
    bool awakeSawChild = false;
};

using SceneGraphTest = EngineTest;

TEST_F(SceneGraphTest, InstantiateRemapsReferencesInsideTheCloneAndKeepsOutsideOnes) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* root = GameObject::Create("Unit");
    GameObject* child = GameObject::Create("Hand");
    child->transform()->SetParent(root->transform());
    child->transform()->SetLocalPosition({0, 1, 0});
    auto* linker = root->AddComponent<Linker>();
    linker->m_speed = 7.5f;
    linker->m_mood = Mood::Angry;
    linker->m_child = child->transform();
    linker->m_outside = outside;
    linker->m_self = linker;
    // One marker points inside the cloned hierarchy and the other outside it, so a single vector
    // needs both treatments.
    linker->m_way = {{{1, 2, 3}, child->transform()}, {{4, 5, 6}, outside->transform()}};
    linker->runtimeOnly = 42;

    // Passing a component clones the whole object it sits on, children included, and returns the
    // matching component of the copy.
    Linker* copy = Object::Instantiate(linker, Vector3{10, 0, 0}, Quaternion::identity);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, linker);
    GameObject* cloneRoot = copy->gameObject();
    EXPECT_EQ(cloneRoot->name, "Unit(Clone)");
    EXPECT_EQ(copy->m_speed, 7.5f);
    EXPECT_EQ(copy->m_mood, Mood::Angry);
    EXPECT_EQ(copy->runtimeOnly, 0);
    EXPECT_TRUE(copy->awakeSawChild);  // fields are in place before Awake
    ASSERT_TRUE(copy->m_child);
    EXPECT_EQ(copy->m_child->gameObject(), cloneRoot->transform()->GetChild(0)->gameObject());
    // Had the pointer been copied as it is, the clone would be driving the original's hand.
    EXPECT_NE(copy->m_child.get(), child->transform());
    EXPECT_EQ(copy->m_outside.get(), outside);
    EXPECT_EQ(copy->m_self.get(), copy);
    ASSERT_EQ(copy->m_way.size(), 2u);
    // Two separate references to one original must lead to one and the same clone.
    EXPECT_EQ(copy->m_way[0].marker.get(), copy->m_child.get());
    EXPECT_EQ(copy->m_way[1].marker.get(), outside->transform());
    // The child keeps its local (0, 1, 0), and with its new root at x = 10 it ends up at (10, 1,
    // 0).
    EXPECT_EQ(copy->m_child->position(), (Vector3{10, 1, 0}));
    // The original is untouched.
    EXPECT_EQ(linker->m_child.get(), child->transform());
}

TEST_F(SceneGraphTest, InstantiateUnderAParentKeepsLocalPoseAndActiveState) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({5, 0, 0});
    GameObject* original = GameObject::Create("Box");
    original->transform()->SetLocalPosition({1, 0, 0});
    original->SetActive(false);
    GameObject* clone = Object::Instantiate(original, parent->transform());
    EXPECT_EQ(clone->transform()->parent(), parent->transform());
    // The local position of 1 is kept under a parent at 5, giving 6 in the world.
    EXPECT_EQ(clone->transform()->position(), (Vector3{6, 0, 0}));
    EXPECT_FALSE(clone->activeSelf());
    // With the last argument true the world position is kept instead, so the clone stays at x = 1
    // although its parent is at 5.
    GameObject* worldClone = Object::Instantiate(original, parent->transform(), true);
    EXPECT_EQ(worldClone->transform()->position(), (Vector3{1, 0, 0}));
}

TEST_F(SceneGraphTest, SetParentKeepsWorldPoseOrLocalValuesAndRefusesCycles) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->transform()->SetPosition({0, 0, 10});
    a->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    a->transform()->SetLocalScale({2, 2, 2});
    b->transform()->SetPosition({2, 0, 10});

    ASSERT_TRUE(b->transform()->SetParent(a->transform(), true));
    EXPECT_EQ(b->transform()->position(), (Vector3{2, 0, 10}));
    // 2 units along a's forward (world +x after its yaw of 90), halved by a's scale.
    EXPECT_EQ(b->transform()->localPosition(), (Vector3{0, 0, 1}));
    EXPECT_EQ(a->transform()->TransformPoint({0, 0, 1}), (Vector3{2, 0, 10}));

    // The b transform is already a child of a. The refusal is reported through the return value
    // and leaves the parent of a unchanged.
    EXPECT_FALSE(a->transform()->SetParent(b->transform()));  // a cycle
    EXPECT_EQ(a->transform()->parent(), nullptr);

    // Without keeping the world pose, the local (0, 0, 1) is simply read as a world position once
    // the parent is gone.
    b->transform()->SetParent(nullptr, false);
    EXPECT_EQ(b->transform()->position(), (Vector3{0, 0, 1}));
    EXPECT_EQ(b->transform()->forward(), (Vector3{-1, 0, 0}));  // kept its local yaw of -90

    // World values follow a moving parent lazily.
    b->transform()->SetParent(a->transform(), false);
    a->transform()->SetPosition({0, 0, 0});
    // The local (0, 0, 1) is doubled by the scale of a and turned to +x by its yaw, giving (2, 0,
    // 0). The two yaws, 90 and -90, cancel, so b faces +z again.
    EXPECT_EQ(b->transform()->position(), (Vector3{2, 0, 0}));
    EXPECT_EQ(b->transform()->forward(), (Vector3{0, 0, 1}));
}

TEST_F(SceneGraphTest, FindersSeeActiveObjectsInHierarchyOrder) {
    GameObject* level = GameObject::Create("Level");
    GameObject* stage = GameObject::Create("Stage 1");
    GameObject* target = GameObject::Create("Target");
    stage->transform()->SetParent(level->transform());
    target->transform()->SetParent(stage->transform());
    target->tag = "Finish";
    auto* l1 = stage->AddComponent<Linker>();
    auto* l2 = target->AddComponent<Linker>();

    EXPECT_EQ(GameObject::Find("Target"), target);
    EXPECT_EQ(GameObject::Find("Level/Stage 1/Target"), target);
    EXPECT_EQ(level->transform()->Find("Stage 1/Target"), target->transform());
    EXPECT_EQ(GameObject::FindWithTag("Finish"), target);
    EXPECT_EQ(Object::FindObjectOfType<Linker>(), l1);
    // The parent's component comes before the child's, and the vector comparison depends on that
    // order.
    EXPECT_EQ(Object::FindObjectsOfType<Linker>(), (std::vector<Linker*>{l1, l2}));
    EXPECT_EQ(level->GetComponentInChildren<Linker>(), l1);
    // The search upwards starts at the object itself, so it finds l2 and never gets to l1 on the
    // parent.
    EXPECT_EQ(target->GetComponentInParent<Linker>(), l2);
    // The search downwards includes the object too: target has no children, and the one result is
    // its own Transform.
    EXPECT_EQ(target->GetComponentsInChildren<Transform>().size(), 1u);

    // Switching off the parent hides target from the finders while its own flag stays set; passing
    // true makes a search include inactive objects.
    stage->SetActive(false);
    EXPECT_FALSE(target->activeInHierarchy());
    EXPECT_TRUE(target->activeSelf());
    EXPECT_EQ(GameObject::Find("Target"), nullptr);
    EXPECT_EQ(Object::FindObjectOfType<Linker>(), nullptr);
    EXPECT_EQ(Object::FindObjectOfType<Linker>(true), l1);
    EXPECT_EQ(level->GetComponentInChildren<Linker>(true), l1);
}

TEST_F(SceneGraphTest, LayersAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    int raycast = LayerMask::NameToLayer("Raycast");
    // A failed lookup returns -1, and shifting by that below would be undefined, so the test must
    // stop here.
    ASSERT_GE(raycast, 0);
    EXPECT_EQ(LayerMask::LayerToName(raycast), "Raycast");
    // A layer index becomes a bit position: Default is layer 0 and contributes 1. If the other
    // layer were 5, the mask would be 1 + 32 = 33.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Raycast"}), 1u | (1u << raycast));
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    LayerMask mask{LayerMask::GetMask({"Raycast"})};
    EXPECT_TRUE(mask.Contains(raycast));
    EXPECT_FALSE(mask.Contains(0));
}

TEST_F(SceneGraphTest, FactoryCreatesByNameAndRefusesEngineMadeTypes) {
    ComponentFactory::Register<Linker>();
    const ClassInfo* cls = ComponentFactory::Find(ClassOf<Linker>().name);
    ASSERT_NE(cls, nullptr);
    GameObject* go = GameObject::Create("Made");
    // The type is known only at run time, so the result is a base pointer and the cast confirms
    // which class was really built.
    Component* c = go->AddComponent(*cls);
    EXPECT_NE(dynamic_cast<Linker*>(c), nullptr);
    EXPECT_EQ(go->GetComponent(*cls), c);
    EXPECT_EQ(cls->FindField("m_mood")->type->kind, FieldKind::Enum);
    // The vector's type describes its element type in turn, which is how a nested record can be
    // walked.
    EXPECT_EQ(cls->FindField("m_way")->type->element->kind, FieldKind::Record);

    // The platform's own types are registered before the lookup, so that a null result further
    // down means a refusal and not an unknown name.
    RegisterPlatformTypes();
    const ClassInfo* transform = ComponentFactory::Find("Transform");
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(go->AddComponent(*transform), nullptr);  // one Transform per object, made by the engine
}

TEST(EventTest, HandlersMaySubscribeAndUnsubscribeWhileItIsRaised) {
    Event<int> e;
    std::vector<std::string> log;
    // The token is declared ahead of the first handler, which captures it by reference and reads
    // the value assigned later, when second subscribes.
    Event<int>::Token second = 0;
    e.Subscribe([&](int v) {
        log.push_back("first " + std::to_string(v));
        e.Unsubscribe(second);                                               // removes a later handler
        e.Subscribe([&](int w) { log.push_back("late " + std::to_string(w)); });  // heard from the next raise
    });
    second = e.Subscribe([&](int v) { log.push_back("second " + std::to_string(v)); });
    // Declaring the token separately lets the handler refer to its own subscription.
    Event<int>::Token self = 0;
    self = e.Subscribe([&](int v) {
        log.push_back("self " + std::to_string(v));
        e.Unsubscribe(self);
    });
    // During this raise the first handler removes second before its turn and adds late, which has
    // to wait. The self handler still runs once and then removes itself.
    e.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "self 1"}));
    log.clear();
    // The token of second is stale by now, and unsubscribing it again must not disturb the others.
    // The late handler added by this raise waits in turn, so late is logged once.
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first 2", "late 2"}));
}

TEST_F(SceneGraphTest, EventDropsHandlersOfDestroyedOwners) {
    Event<> e;
    int calls = 0;
    GameObject* owner = GameObject::Create("Listener");
    // Naming an owner ties the subscription to that object's lifetime, so no token has to be kept
    // for it.
    e.Subscribe(owner, [&] { ++calls; });
    e.Invoke();
    Object::Destroy(owner);
    Frames(1);
    e.Invoke();
    EXPECT_EQ(calls, 1);
    // The count is read after the second raise: the dead handler must be gone from the list as
    // well as not called.
    EXPECT_EQ(e.subscriberCount(), 0u);
}

TEST(DebugTest, LogNotificationCarriesMessageStackAndType) {
    std::vector<std::pair<std::string, LogType>> seen;
    std::string stack;
    auto token = Debug::logMessageReceived().Subscribe([&](const std::string& m, const std::string& s, LogType t) {
        seen.emplace_back(m, t);
        stack = s;
    });
    // Subscribers are still notified while console output is off, so the test stays quiet without
    // losing messages.
    Debug::SetConsoleOutput(false);
    Debug::Log("hello");
    Debug::LogWarning("careful");
    Debug::LogError("broken");
    Debug::SetConsoleOutput(true);
    // The handler holds references to local variables, and the log event outlives this test, so it
    // must be unsubscribed before they go out of scope.
    Debug::logMessageReceived().Unsubscribe(token);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, LogType>>{
                        {"hello", LogType::Log}, {"careful", LogType::Warning}, {"broken", LogType::Error}}));
    // Each message overwrites the stack, so this looks at the one that came with the error.
    EXPECT_FALSE(stack.empty());
}

}  // namespace
