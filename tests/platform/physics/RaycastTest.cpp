/*
 * Casts rays at a stack of three slabs, and at single shapes, to check what a query reports and
 * what it passes over: layers, triggers, distance limits, and colliders that hold the ray's
 * origin. The slabs lie on different layers, so the name of the object hit shows which filter
 * applied. Queries see the physics world's own copy of the scene, so a collider moved through its
 * transform is found at its new place only after a sync.
 */
#include "platform/core/LayerMask.h"
#include "platform/physics/MeshCollider.h"
#include "tests/platform/physics/PhysicsFixture.h"

class RaycastTest : public PhysicsTest {
protected:
    // Three slabs over each other at x = 0: Default on top, then Ignore Raycast, then the
    // walkable "Raycast" layer; the top of each is at y = 3, 2 and 1.
    void SetUp() override {
        AddSlab("Top", 2.5f, 0);
        AddSlab("Hidden", 1.5f, 2);
        AddSlab("Walkway", 0.5f, LayerMask::NameToLayer("Raycast"));
    }
    // A slab is 1 high, so its top is at y + 0.5 and neighbouring slabs share a face.
    static void AddSlab(const char* name, float y, int layer) {
        GameObject* go = Make(name, {0, y, 0});
        go->layer = layer;
        AddBox(go, {4, 1, 4});
    }
    // Turns a query into the name of the object hit, or "none", so that a failed comparison says
    // what was found.
    static std::string Hit(const Vector3& origin, const Vector3& direction, float maxDistance, int mask) {
        RaycastHit hit;
        if (!Physics::Raycast(origin, direction, hit, maxDistance, mask)) return "none";
        return hit.collider->gameObject()->name;
    }
};

TEST_F(RaycastTest, LayerMasksPickTheLayersThatCount) {
    struct Case {
        int mask;
        const char* expected;
    };
    // A mask has one bit per layer number. Default is layer 0, so "& ~1" in the table takes it
    // out.
    const int walkable = 1 << LayerMask::NameToLayer("Raycast");
    // Where the default mask loses layer 0, the ray passes two slabs: Top through the cleared bit
    // and Hidden because its layer is not among the default ones.
    const Case cases[] = {
        {Physics::DefaultRaycastLayers, "Top"},
        {walkable, "Walkway"},
        {Physics::AllLayers, "Top"},
        {Physics::AllLayers & ~1, "Hidden"},  // everything but Default
        {Physics::DefaultRaycastLayers & ~1, "Walkway"},
        {1 << 20, "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hit({0, 10, 0}, Vector3::down, Mathf::Infinity, c.mask), c.expected) << "mask " << c.mask;
}

TEST_F(RaycastTest, ReportsPointNormalDistanceAndRespectsMaxDistance) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 10, 1}, Vector3::down, hit));
    EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);
    EXPECT_EQ(hit.point, (Vector3{1, 3, 1}));
    EXPECT_EQ(hit.normal, Vector3::up);
    EXPECT_EQ(hit.rigidbody(), nullptr);
    // The top is 7 away, so limits of 6.99 and 7.01 bracket it closely.
    EXPECT_FALSE(Physics::Raycast({1, 10, 1}, Vector3::down, 6.99f));
    EXPECT_TRUE(Physics::Raycast({1, 10, 1}, Vector3::down, 7.01f));
    EXPECT_FALSE(Physics::Raycast({1, 10, 1}, Vector3::up)) << "nothing above";
}

TEST_F(RaycastTest, ARayStartingInsideAColliderDoesNotHitIt) {
    // The origin is the centre of Top, which the mask includes; the slab is passed over because
    // the ray starts inside it.
    EXPECT_EQ(Hit({0, 2.5f, 0}, Vector3::down, Mathf::Infinity, Physics::AllLayers), "Hidden");
    EXPECT_EQ(Hit({0, 3.0f, 0}, Vector3::down, Mathf::Infinity, Physics::AllLayers), "Hidden") << "nor from its surface";
}

TEST_F(RaycastTest, RaycastAllListsEveryHitNearestFirst) {
    const std::vector<RaycastHit> hits = Physics::RaycastAll({0, 10, 0}, Vector3::down, Mathf::Infinity, Physics::AllLayers);
    // Stops here if the count is wrong, since the lines below index the result.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject()->name, "Top");
    EXPECT_EQ(hits[1].collider->gameObject()->name, "Hidden");
    EXPECT_EQ(hits[2].collider->gameObject()->name, "Walkway");
    EXPECT_LT(hits[0].distance, hits[1].distance);
}

TEST_F(RaycastTest, TriggersAreHitUnlessTheQueryIgnoresThem) {
    // The zone spans y = 5.5 to 6.5, between the ray's origin and Top, so it is the nearest hit
    // whenever triggers count.
    GameObject* zone = Make("Zone", {0, 6, 0});
    AddBox(zone, {1, 1, 1}, true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down, hit));
    EXPECT_EQ(hit.collider->gameObject(), zone);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down, hit, Mathf::Infinity, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name, "Top");
    // Changes the default for queries that do not say how to treat triggers, so it comes after the
    // checks that rely on the old one.
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Top");
}

TEST_F(RaycastTest, MovedStaticCollidersAreSeenAfterTheStepOrASync) {
    Steps(1);
    GameObject* top = GameObject::Find("Top");
    top->transform()->SetPosition({50, 0, 0});
    EXPECT_EQ(Hit({0, 10, 0}, Vector3::down, Mathf::Infinity, Physics::DefaultRaycastLayers), "Top") << "not synced yet";
    Physics::SyncTransforms();
    // Top has left the column and Hidden is not in the default layers, which leaves Walkway.
    EXPECT_EQ(Hit({0, 10, 0}, Vector3::down, Mathf::Infinity, Physics::DefaultRaycastLayers), "Walkway");
    EXPECT_EQ(Hit({50, 10, 0}, Vector3::down, Mathf::Infinity, Physics::DefaultRaycastLayers), "Top");
}

namespace {
struct ShapeCase {
    const char* shape;
    // That is 5 minus the shape's reach towards the ray: 5 - 3 / 2 = 3.5 for the scaled box and 5
    // - 4 / 2 = 3.0 for the capsule lying along x.
    float expectedDistance;  // from x = -5 along +x to a shape centred at the origin
};
}  // namespace

class ShapeRayTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeRayTest, HitsTheSurfaceFacingTheRay) {
    GameObject* go = Make("Shape", {0, 0, 0});
    const std::string shape = GetParam().shape;
    if (shape == "box") {
        AddBox(go, {2, 2, 2});
    } else if (shape == "scaled box") {
        go->transform()->SetLocalScale({3, 1, 1});
        AddBox(go, {1, 1, 1});
    } else if (shape == "sphere") {
        go->AddComponent<SphereCollider>()->SetRadius(1.5f);
    } else if (shape == "capsule x") {
        auto* c = go->AddComponent<CapsuleCollider>();
        c->SetDirection(0);
        c->SetHeight(4);
    } else if (shape == "hull") {
        // A prism whose left side slopes from (-2, -1) to (0, 1). At the ray's height y = 0 that
        // side is at x = -1, hence the distance 4.0.
        go->AddComponent<MeshCollider>()->SetPoints({{-2, -1, -1}, {2, -1, -1}, {0, 1, -1}, {-2, -1, 1}, {2, -1, 1}, {0, 1, 1}});
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, Vector3::right, hit)) << shape;
    EXPECT_NEAR(hit.distance, GetParam().expectedDistance, 1e-3f) << shape;
    // The hull's sloping side has a normal x of about -0.71, so the limit cannot ask for -1.
    EXPECT_LT(hit.normal.x, -0.4f) << shape << ": the normal faces the ray";
    EXPECT_NEAR(hit.normal.magnitude(), 1.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({-5, 0, 0}, Vector3::right, GetParam().expectedDistance - 0.01f)) << shape;
    // No shape here reaches higher than 1.5, the sphere's radius, so a ray at y = 5 misses them
    // all.
    EXPECT_FALSE(Physics::Raycast({-5, 5, 0}, Vector3::right)) << shape << ": passes above";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeRayTest,
                         ::testing::Values(ShapeCase{"box", 4.0f}, ShapeCase{"scaled box", 3.5f}, ShapeCase{"sphere", 3.5f},
                                           ShapeCase{"capsule x", 3.0f}, ShapeCase{"hull", 4.0f}));
