/*
 * Puts boxes, a two-part body and crowds of capsules on a static floor and checks which objects
 * hear of a contact, and whether the bodies come to rest without sinking, overlapping or being
 * flung away. The tests build their scene with the fixture's helpers, advance it with Steps, then
 * read MessageLog entries or body positions. A log must be attached before the steps it is meant
 * to record, because it stores messages as they arrive. The crowd tests push their bodies again
 * before each single step, so the pressure lasts for the whole run.
 */
#include <cmath>

#include "tests/platform/physics/PhysicsFixture.h"

TEST_F(PhysicsTest, ABoxLandsRestsAndLeavesTheFloor) {
    GameObject* ground = Ground();
    auto* groundLog = ground->AddComponent<MessageLog>();
    GameObject* box = Make("Box", {0, 2, 0});
    AddBox(box, {1, 1, 1});
    Rigidbody* rb = AddBody(box);
    auto* boxLog = box->AddComponent<MessageLog>();
    // The box's underside starts at y = 1.5, so with gravity near 9.8 m/s² it lands after about 28
    // steps at roughly 5.4 m/s. That leaves some 30 steps for the stay messages and for coming to
    // rest.
    Steps(60);

    // An assertion rather than an expectation, because front() on an empty log would be undefined.
    ASSERT_EQ(boxLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(groundLog->Count("CollisionEnter"), 1);
    // This refers to an element of the log's vector. Use it only before the next step, since a new
    // message may reallocate the vector.
    const MessageLog::Entry& landing = boxLog->log.front();
    EXPECT_EQ(landing.other, "Ground");
    EXPECT_GE(landing.contacts, 1);
    EXPECT_NEAR(landing.normal.y, 1.0f, 1e-3f) << "the normal points from the other collider to the receiver";
    EXPECT_NEAR(groundLog->log.front().normal.y, -1.0f, 1e-3f);
    EXPECT_GT(landing.relativeVelocity.y, 4.0f) << "the floor's velocity relative to the falling box points up";
    EXPECT_GT(boxLog->Count("CollisionStay"), 10);
    // Half the box's height above the floor's top at y = 0.
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 0.05f);

    // Lifted well clear of the floor, so a single step is enough to end the contact.
    box->transform()->SetPosition({0, 5, 0});
    Steps(1);
    EXPECT_EQ(boxLog->Count("CollisionExit"), 1);
    EXPECT_EQ(groundLog->Count("CollisionExit"), 1);
    EXPECT_EQ(boxLog->Last("CollisionExit")->contacts, 0);
}

TEST_F(PhysicsTest, ChildCollidersReportToTheirObjectAndToTheBodysObject) {
    Ground();
    GameObject* root = Make("Walker", {0, 1.5f, 0});
    Rigidbody* rb = AddBody(root);
    // Without this the body could tip over, bring the hip to the floor and add contacts that the
    // counts below do not expect.
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto* rootLog = root->AddComponent<MessageLog>();
    GameObject* foot = Make("Foot", {0, 1, 0});
    foot->transform()->SetParent(root->transform());
    AddBox(foot, {1, 1, 1});
    auto* footLog = foot->AddComponent<MessageLog>();
    // The hip's centre is placed 1 above the foot's and its box is smaller, so the foot alone
    // reaches the floor.
    GameObject* hip = Make("Hip", {0, 2, 0});
    hip->transform()->SetParent(root->transform());
    AddBox(hip, {0.5f, 0.5f, 0.5f});
    auto* groundLog = GameObject::Find("Ground")->AddComponent<MessageLog>();
    Steps(60);
    EXPECT_EQ(footLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(rootLog->Count("CollisionEnter"), 1) << "the body's object hears its child's contact";
    ASSERT_EQ(groundLog->Count("CollisionEnter"), 1);
    // The two names differ here: other comes from the collider that touched, otherObject from the
    // object the collision reports.
    EXPECT_EQ(groundLog->log.front().other, "Foot");
    EXPECT_EQ(groundLog->log.front().otherObject, "Walker") << "Collision.gameObject is the other body's object";
    EXPECT_NEAR(foot->transform()->position().y, 0.5f, 0.03f) << "the compound rests on its lowest part";
}

TEST_F(PhysicsTest, KinematicAndStaticSolidsDoNotReportToEachOther) {
    Ground();
    // A cube of size 1 centred at y = 0.5 has its underside exactly on the floor's top, so the two
    // solids touch from the start.
    GameObject* lift = Make("Lift", {0, 0.5f, 0});
    AddBox(lift, {1, 1, 1});
    AddBody(lift, false, true);
    auto* log = lift->AddComponent<MessageLog>();
    Steps(10);
    EXPECT_TRUE(log->log.empty()) << "contacts need a dynamic body";
}

TEST_F(PhysicsTest, FiftyPackedCapsulesStayCalmOnTheFloor) {
    Ground();
    std::vector<Rigidbody*> crowd;
    for (int i = 0; i < 50; ++i) {
        // Rows of seven, 0.9 apart, which leaves 0.1 between capsules 0.8 wide. Member 49 is
        // column 0 of row 7 and stands at x = -2.7, z = 3.3.
        GameObject* m = Make("Member", {static_cast<float>(i % 7) * 0.9f - 2.7f, 0, static_cast<float>(i / 7) * 0.9f - 3.0f});
        auto* capsule = m->AddComponent<CapsuleCollider>();
        capsule->SetCenter({0, 1, 0});
        capsule->SetRadius(0.4f);
        Rigidbody* rb = AddBody(m);
        // Turning about the vertical axis stays free; tilting is what has to be ruled out.
        rb->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
        rb->SetDrag(10.0f);
        crowd.push_back(rb);
    }
    // 300 steps of 0.02 s make 6 s of pressing.
    for (int step = 0; step < 300; ++step) {
        for (Rigidbody* rb : crowd) {
            Vector3 toCentre = -rb->transform()->position();
            toCentre.y = 0;
            // Replaces the horizontal velocity outright but keeps the vertical part, so gravity
            // and the floor still decide the height. Overwriting y as well would hide both sinking
            // and being thrown up.
            rb->SetVelocity(toCentre.normalized() * 7.0f + Vector3{0, rb->velocity().y, 0});
        }
        Steps(1);
    }
    float maxSpeed = 0.0f;
    for (Rigidbody* rb : crowd) {
        const Vector3 p = rb->transform()->position();
        // Stops at the first broken position, which would otherwise fail again in the pair checks
        // below.
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_GT(p.y, -0.1f) << "nobody sinks through the floor";
        EXPECT_LT(p.y, 1.0f) << "nobody is thrown up";
        EXPECT_LT(Vector3::Angle(rb->transform()->up(), Vector3::up), 1.0f) << "still upright";
        maxSpeed = std::max(maxSpeed, rb->velocity().magnitude());
    }
    // Measured after the last step. The bodies are driven at 7, so the limit leaves 3 for what the
    // contacts add.
    EXPECT_LT(maxSpeed, 10.0f) << "the press never explodes";
    // Packed: nobody is far from the centre, and members do not overlap much.
    for (size_t i = 0; i < crowd.size(); ++i)
        for (size_t j = i + 1; j < crowd.size(); ++j) {
            Vector3 d = crowd[i]->transform()->position() - crowd[j]->transform()->position();
            d.y = 0;
            // Two capsules just touching are 0.8 apart, so this tolerates an overlap of 0.1.
            EXPECT_GT(d.magnitude(), 0.7f) << i << " and " << j << " overlap";
        }
    EXPECT_GT(world->touchingPairCount(), 50 + 50) << "floor contacts plus neighbours";
}

// Upright capsules packed on a disk, every one beyond 1 m from the middle pushed towards it
// at 200 m/s² (as an idle crowd is pulled towards its leader): after 3 s they still stand
// side by side instead of sinking into each other.
TEST_F(PhysicsTest, APressingCrowdKeepsItsMembersApart) {
    Ground();
    std::vector<Rigidbody*> bodies;
    for (int r = -12; r <= 12; ++r)
        for (int q = -12; q <= 12; ++q) {
            // Shifting each row by half a spacing gives a triangular lattice in which all nearest
            // neighbours are 0.62 apart: q = 1, r = 0 lies at (0.62, 0) and q = 0, r = 1 at (0.31,
            // 0.537), both 0.62 from the origin.
            const float x = (static_cast<float>(q) + 0.5f * static_cast<float>(r)) * 0.62f;
            const float z = static_cast<float>(r) * 0.8660254f * 0.62f;
            // Cuts the skewed lattice to a disk of radius 6. Its members need q down to -11 and r
            // up to 11, so loops to 12 cover it.
            if (x * x + z * z > 36.0f) continue;
            GameObject* go = Make("Member", {x, 0, z});
            Rigidbody* rb = AddBody(go);
            rb->SetMass(40);
            rb->SetDrag(10);
            rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
            auto* capsule = go->AddComponent<CapsuleCollider>();
            capsule->SetRadius(0.3f);
            capsule->SetHeight(1.8f);
            capsule->SetCenter({0, 0.9f, 0});
            bodies.push_back(rb);
        }
    auto flat = [](const Rigidbody* rb) { return Vector3(rb->position().x, 0, rb->position().z); };
    auto meanRadius = [&] {
        float sum = 0;
        for (const Rigidbody* rb : bodies) sum += flat(rb).magnitude();
        return sum / static_cast<float>(bodies.size());
    };
    // Must be taken before the first step, while the lattice is intact. Shrinking the spacing from
    // 0.62 to 0.6 shrinks all radii by the same factor: a mean of 4 becomes about 3.87, and the
    // lower bound at the end about 3.29.
    const float touching = meanRadius() * 0.6f / 0.62f;  // the same disk with capsules just touching
    for (int step = 0; step < 150; ++step) {
        // One capsule starts exactly at the origin, where there is no direction to push in; the 1
        // m limit leaves it and its neighbours alone.
        for (Rigidbody* rb : bodies)
            if (flat(rb).magnitude() > 1.0f) rb->AddForce(-flat(rb).normalized() * 200.0f, ForceMode::Acceleration);
        Steps(1);
    }
    int deep = 0;  // pairs overlapping by more than a quarter of a width
    // Starting j after i counts a pair once, and the comparison adds 0 or 1. The limit 0.45 is
    // three quarters of the 0.6 width.
    for (size_t i = 0; i < bodies.size(); ++i)
        for (size_t j = i + 1; j < bodies.size(); ++j) deep += Vector3::Distance(flat(bodies[i]), flat(bodies[j])) < 0.45f;
    EXPECT_GT(meanRadius(), 0.85f * touching);
    EXPECT_LT(deep, static_cast<int>(bodies.size()) / 10) << "of " << bodies.size() << " members";
}
