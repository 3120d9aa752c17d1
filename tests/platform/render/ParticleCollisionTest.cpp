/*
 * Drops a particle onto a box and checks what the hit does to the particle and who is told of it.
 * The fixture builds a physics world, the ground and a stopped emitter, with a listener on each of
 * the two objects. A test sets the collision options, wakes the emitter, emits one particle by
 * hand and runs frames until the emitter's listener hears something. Without messages nothing is
 * heard, so the last test watches the particle's velocity instead.
 */
#include <functional>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/platform/render/ParticleFixture.h"

namespace {

// Hears OnParticleCollision and, like the game's splat maker, reads the events at once.
class CollisionListener : public Behaviour {
public:
    // Called on both sides of a hit. The ground has no particle system, so its listener notes who
    // hit it and reads no events.
    void OnParticleCollision(GameObject* other) override {
        heard.push_back(other);
        if (auto* ps = GetComponent<ParticleSystem>()) {
            ps->GetCollisionEvents(other, events);
            eventsHeard.insert(eventsHeard.end(), events.begin(), events.end());
        }
    }
    std::vector<GameObject*> heard;
    // Overwritten at each message, while eventsHeard collects the events of all messages for later
    // checks.
    std::vector<ParticleCollisionEvent> events;
    std::vector<ParticleCollisionEvent> eventsHeard;
};

constexpr int kGroundLayer = 8;

// A 20 x 1 x 20 box whose top is the plane y = 0, and a drop of particles from 1 m above it.
class ParticleCollisionTest : public ParticleTest {
protected:
    ParticleCollisionTest() {
        engine.AddSubsystem(std::make_unique<PhysicsWorld>());
        ground = GameObject::Create("ground");
        ground->layer = kGroundLayer;
        // The box is 1 high, so its centre sits at -0.5 to bring its top to y = 0.
        ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
        ground->AddComponent<BoxCollider>()->SetSize(Vector3(20, 1, 20));
        groundEar = ground->AddComponent<CollisionListener>();
        drop = MakeSystem(Vector3(0, 1, 0), "drop");
        // In world space the particle's position and velocity can be compared with the ground
        // directly.
        drop->main.simulationSpace = ParticleSystemSimulationSpace::World;
        drop->main.gravityModifier = 1.0f;
        drop->collision.enabled = true;
        drop->collision.sendCollisionMessages = true;
        dropEar = drop->gameObject()->AddComponent<CollisionListener>();
    }

    // Frames until the first hit is heard (at most two seconds); the frame count or -1.
    int UntilHit() {
        // A fall of 1 m takes about 0.45 s, or 27 frames, so the limit leaves plenty of room. The
        // loop ends in the frame of the hit, before another step can change the particle. The
        // listener must be empty on entry, or the first frame already counts as a hit.
        for (int frame = 1; frame <= 120; ++frame) {
            Frames(1);
            if (!dropEar->heard.empty()) return frame;
        }
        return -1;
    }

    GameObject* ground = nullptr;
    CollisionListener* groundEar = nullptr;
    ParticleSystem* drop = nullptr;
    CollisionListener* dropEar = nullptr;
};

TEST_F(ParticleCollisionTest, HitOnTheGroundReportsPointNormalAndBothObjects) {
    Start(drop)->Emit(1);
    ASSERT_GT(UntilHit(), 0);
    EXPECT_EQ(dropEar->heard, std::vector<GameObject*>{ground});
    EXPECT_EQ(groundEar->heard, std::vector<GameObject*>{drop->gameObject()});
    ASSERT_EQ(dropEar->eventsHeard.size(), 1u);
    const ParticleCollisionEvent& e = dropEar->eventsHeard[0];
    EXPECT_NEAR(e.intersection.x, 0.0f, 1e-4f);
    EXPECT_NEAR(e.intersection.y, 0.0f, 1e-4f);
    EXPECT_NEAR(e.intersection.z, 0.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(e.normal, Vector3::up), 0.0f, 1e-4f);
    // That is about 4.4 m/s downwards; the looser bound allows for the size of the time steps.
    EXPECT_LT(e.velocity.y, -4.0f);  // about sqrt(2 g h) after a 1 m fall
    EXPECT_EQ(e.colliderComponent.get(), ground->GetComponent<BoxCollider>());
    // Events are about the object asked for, and last until the next step.
    std::vector<ParticleCollisionEvent> none{e};
    // The list starts with an old event in it, so finding it empty shows that the call replaces
    // the contents even when it returns 0.
    EXPECT_EQ(drop->GetCollisionEvents(drop->gameObject(), none), 0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(drop->GetCollisionEvents(ground, none), 1);
}

struct ResponseCase {
    const char* name;
    float bounce;
    float dampen;
    // Share of the start lifetime lost at a hit: 0.25 of 10 s costs 2.5 s, and 1 kills the
    // particle.
    float lifetimeLoss;
    int mask;
    bool hits;
    bool survives;
};
// GoogleTest finds this through the argument's type and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const ResponseCase& c, std::ostream* os) { *os << c.name; }

class ParticleResponseTest : public ParticleCollisionTest, public ::testing::WithParamInterface<ResponseCase> {};

TEST_P(ParticleResponseTest, HitBouncesDampensAndCostsLifetime) {
    const ResponseCase& c = GetParam();
    drop->collision.bounce = c.bounce;
    drop->collision.dampen = c.dampen;
    drop->collision.lifetimeLoss = c.lifetimeLoss;
    drop->collision.collidesWith = c.mask;
    drop->main.startLifetime = 10.0f;
    Start(drop)->Emit(1);
    const int frame = UntilHit();
    // With the ground's layer masked out the particle falls for the full 120 frames, nearly 20 m.
    // Its 10 s lifetime keeps it alive, so its position can still be read.
    if (!c.hits) {
        EXPECT_EQ(frame, -1);
        ASSERT_EQ(drop->particleCount(), 1);
        EXPECT_LT(drop->particles()[0].position.y, -1.0f);  // fell through the ground
        return;
    }
    ASSERT_GT(frame, 0);
    ASSERT_EQ(drop->particleCount(), c.survives ? 1 : 0);
    if (!c.survives) return;
    const ParticleSystem::Particle& p = drop->particles()[0];
    const float arriving = dropEar->eventsHeard.at(0).velocity.y;
    // The event holds the velocity before the bounce, which is negative. Arriving at -4.4 with
    // full bounce and a dampen of 0.5, the particle leaves at +2.2.
    EXPECT_NEAR(p.velocity.y, -arriving * c.bounce * (1.0f - c.dampen), 1e-4f);
    EXPECT_GE(p.position.y, 0.0f);  // rests on the surface, not in it
    // The particle exists before the first frame, so it ages in each frame counted. For a hit in
    // frame 27 with a loss of 0.25 that leaves 10 - 0.45 - 2.5 = 7.05 s.
    EXPECT_NEAR(p.remainingLifetime, 10.0f - frame * kFrame - c.lifetimeLoss * 10.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Responses, ParticleResponseTest,
    ::testing::Values(ResponseCase{"FullBounce", 1.0f, 0.0f, 0.0f, -1, true, true},
                      ResponseCase{"HalfBounce", 0.5f, 0.0f, 0.0f, -1, true, true},
                      ResponseCase{"Dampened", 1.0f, 0.5f, 0.0f, -1, true, true},
                      ResponseCase{"PartLifetimeLost", 1.0f, 0.0f, 0.25f, -1, true, true},
                      ResponseCase{"DiesOnHit", 1.0f, 0.0f, 1.0f, -1, true, false},
                      ResponseCase{"GroundLayerMaskedOut", 1.0f, 0.0f, 0.0f, ~(1 << kGroundLayer), false, true}),
    [](const ::testing::TestParamInfo<ResponseCase>& info) { return std::string(info.param.name); });

TEST_F(ParticleCollisionTest, TriggersAreFlownThroughAndSilentSystemsTellNobody) {
    GameObject* zone = GameObject::Create("zone");
    // The trigger spans y = 0.4 to 0.6, right in the path of the fall.
    zone->transform()->SetPosition(Vector3(0, 0.5f, 0));
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetSize(Vector3(4, 0.2f, 4));
    box->SetIsTrigger(true);
    auto* zoneEar = zone->AddComponent<CollisionListener>();
    Start(drop)->Emit(1);
    ASSERT_GT(UntilHit(), 0);
    EXPECT_EQ(dropEar->heard, std::vector<GameObject*>{ground});
    EXPECT_TRUE(zoneEar->heard.empty());

    // Without messages the particle still bounces, but no event is kept or sent.
    dropEar->heard.clear();
    // Both listeners still hold the first hit; left in place it would fail the silence checks at
    // the end.
    groundEar->heard.clear();
    drop->Clear();
    drop->collision.sendCollisionMessages = false;
    drop->Emit(1);
    std::vector<ParticleCollisionEvent> events;
    bool bounced = false;
    for (int frame = 0; frame < 120 && !bounced; ++frame) {
        Frames(1);
        // An upward velocity can come from nothing but a bounce here, since the particle starts at
        // rest and gravity pulls down.
        bounced = drop->particleCount() == 1 && drop->particles()[0].velocity.y > 0.0f;
    }
    ASSERT_TRUE(bounced);
    EXPECT_EQ(drop->GetCollisionEvents(ground, events), 0);
    EXPECT_TRUE(drop->collidedObjects().empty());
    EXPECT_TRUE(dropEar->heard.empty());
    EXPECT_TRUE(groundEar->heard.empty());
}

}  // namespace
