/*
 * Tests bullets in flight and the effects of punch and shot events. BulletTest fires from a muzzle
 * at the origin along a line of standing targets, runs enough frames for the bullet to arrive and
 * then compares hit points and the bullets left. PunchEventTest moves the game clock to chosen
 * moments and counts light pulses, or the punches that reach a listener. Distances and frame
 * counts fit together at 60 frames a second, so changing one means checking the other.
 */
#include "combat/IPunchListener.h"
#include "platform/physics/BoxCollider.h"
#include "tests/combat/CombatFixture.h"

namespace {

// Shots fired along +Z at 70 units a second from z = 0, one unit up.
class BulletTest : public CombatTest {
protected:
    BulletTest() { Ground(); }

    // A unit shooting `damage` once at `target`; `crowdSide` makes it a crowd member's shot.
    void Shoot(const Vector3& target, float damage, bool crowdSide) {
        // Made on the first shot and reused, so one test can fire several times and stops adds up
        // over them.
        if (!shooter) {
            shooter = GameObject::Create("Shooter");
            // The shooter's body is far behind the muzzle, out of the bullet's way.
            shooter->transform()->SetPosition({0, 0, -50});
            muzzle = GameObject::Create("Muzzle");
            muzzle->transform()->SetPosition({0, 1, 0});
            shooterUnit = shooter->AddComponent<Unit>();
        }
        // The owner stands off the line of fire. It is set here but not cleared, so a test should
        // keep to one side for all its shots.
        if (crowdSide) shooterUnit->m_follower = Ref<Follower>(Person({20, 0, -50}, "Owner"));
        shooterUnit->m_Stopfight = [this] { ++stops; };
        shooterUnit->BulletShot(target, muzzle, damage);
    }
    Gunman* StandingGunman(float z) {
        Gunman* g = MakeGunman({0, 0, z});
        // Kinematic, so the target stays at its z while the bullet is on its way.
        g->m_rb->SetIsKinematic(true);
        return g;
    }
    Follower* StandingPerson(float z) {
        Follower* f = Person({0, 0, z});
        f->m_rb->SetIsKinematic(true);
        return f;
    }
    int Bullets() const {
        int n = 0;
        // A bullet already marked for destruction may still be found, so it is left out of the
        // count.
        for (const Bullet* b : Object::FindObjectsOfType<Bullet>()) n += !b->IsDestroyRequested();
        return n;
    }

    GameObject* shooter = nullptr;
    GameObject* muzzle = nullptr;
    Unit* shooterUnit = nullptr;
    int stops = 0;
};

TEST_F(BulletTest, ACrowdShotPassesThroughTheCrowdAndHitsTheFirstGunman) {
    Follower* mate = StandingPerson(4.0f);
    Gunman* first = StandingGunman(9.0f);
    Gunman* second = StandingGunman(12.0f);
    Frames(1);
    Shoot({0, 0, 30}, 25.0f, true);
    // Half a second at 70 units a second is 35 units, well past both gunmen, so the second is
    // spared by the hit on the first and not by distance.
    Frames(30);
    EXPECT_EQ(mate->GetUnit()->m_hpAmount, 350.0f);
    EXPECT_EQ(first->GetUnit()->m_hpAmount, 300.0f - 25.0f);
    EXPECT_EQ(second->GetUnit()->m_hpAmount, 300.0f) << "one bullet hurts one man";
    EXPECT_EQ(Bullets(), 0);
}

TEST_F(BulletTest, AnEnemyShotPassesThroughGunmenAndItsKillStopsTheShootersFight) {
    Gunman* mate = StandingGunman(4.0f);
    Follower* target = StandingPerson(9.0f);
    // Equal to the damage, to check that reaching exactly zero finishes the target.
    target->GetUnit()->m_hpAmount = 20.0f;
    Frames(1);
    Shoot({0, 0, 30}, 20.0f, false);
    Frames(30);
    EXPECT_EQ(mate->GetUnit()->m_hpAmount, 300.0f);
    EXPECT_FALSE(target->Alive()) << "20 of 20 left finishes";
    EXPECT_EQ(stops, 1) << "the shooter's stop callback";
}

TEST_F(BulletTest, AWallEatsTheShotAndAMissGoesAfterTwoSeconds) {
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({0, 1, 6});
    // The wall is 0.2 thick while a bullet covers about 1.17 units a frame, so it could be on one
    // side in one frame and on the other in the next.
    wall->AddComponent<BoxCollider>()->SetSize({4, 4, 0.2f});
    Gunman* behind = StandingGunman(9.0f);
    Frames(1);
    Shoot({0, 0, 30}, 25.0f, true);
    Frames(30);
    EXPECT_EQ(behind->GetUnit()->m_hpAmount, 300.0f);
    EXPECT_EQ(Bullets(), 0);

    Shoot({30, 0, 0}, 25.0f, true);  // off to the side: nothing in the way
    // 115 frames are 1.92 s, just short of the two seconds; the 10 more below make 2.08 s, just
    // past them.
    Frames(115);
    EXPECT_EQ(Bullets(), 1);
    Frames(10);
    EXPECT_EQ(Bullets(), 0);
}

TEST_F(BulletTest, AVolumeInTheWayLetsTheShotThrough) {
    GameObject* volume = GameObject::Create("Coin");
    volume->transform()->SetPosition({0, 1, 6});
    auto* box = volume->AddComponent<BoxCollider>();
    box->SetSize({1.6f, 1.6f, 1.6f});
    // As a trigger it must not stop the bullet, although the box spans heights 0.2 to 1.8 and the
    // shot flies at 1.
    box->SetIsTrigger(true);
    Gunman* behind = StandingGunman(9.0f);
    Frames(1);
    Shoot({0, 0, 30}, 25.0f, true);
    Frames(30);
    EXPECT_EQ(behind->GetUnit()->m_hpAmount, 300.0f - 25.0f);
    EXPECT_EQ(Bullets(), 0);
}

TEST_F(BulletTest, ShotsFlyLevelAtTheMuzzleHeightWhateverTheTargetsHeight) {
    Frames(1);
    Shoot({0, 5, 30}, 25.0f, true);
    // Looked up with no frame in between, so the velocity is the one it was launched with.
    const Bullet* b = Object::FindObjectOfType<Bullet>();
    ASSERT_NE(b, nullptr);
    const Vector3 v = b->GetComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(v.y, 0.0f, 1e-5f);
    EXPECT_NEAR(v.magnitude(), 70.0f, 1e-3f);
    // With gravity on, the shot would start level but drop on the way.
    EXPECT_FALSE(b->GetComponent<Rigidbody>()->useGravity());
}

TEST_F(BulletTest, WithoutAMuzzleNothingIsFired) {
    GameObject* go = GameObject::Create("Unarmed");
    go->AddComponent<Unit>()->BulletShot({0, 0, 10}, nullptr, 25.0f);
    EXPECT_EQ(Bullets(), 0);
}

// ---- Punch and shot events ----

// The boss's side of a punch, reduced to a count.
struct PunchCounter : Behaviour, IPunchListener {
    int punches = 0;
    void Punch() override { ++punches; }
};

class PunchEventTest : public CombatTest {
protected:
    PunchEventTest() {
        body = GameObject::Create("Body");
        GameObject* model = GameObject::Create("Model");
        model->transform()->SetParent(body->transform(), false);
        events = model->AddComponent<PunchEvent>();
    }
    // Runs frames until the game clock reaches the given second. The small margin absorbs rounding
    // in the summed frame times, which could otherwise cost an extra frame.
    void At(float seconds) {
        while (Time::time() + 1e-4f < seconds) Frames(1);
    }
    GameObject* body = nullptr;
    PunchEvent* events = nullptr;
};

TEST_F(PunchEventTest, AShotSilencesPunchesForAMomentButPunchesNeverSilenceEachOther) {
    At(1.0f);
    events->FightFx();
    EXPECT_EQ(LightPulses(), 1);
    At(1.1f);
    events->FightFx();
    EXPECT_EQ(LightPulses(), 2) << "two punches 0.1 s apart both sound";
    At(2.0f);
    events->PistolShootFx();
    EXPECT_EQ(LightPulses(), 3);
    At(2.1f);
    events->FightFx();
    EXPECT_EQ(LightPulses(), 3) << "a punch 0.1 s after a shot is silent";
    events->PistolShootFx();
    EXPECT_EQ(LightPulses(), 3) << "and so is a second pistol shot within 0.3 s";
    At(2.25f);
    // 0.25 s after the shot at 2.0. The silent pistol shot at 2.1 did not restart the wait, or
    // only 0.15 s would have passed and the rifle would be silent too.
    events->RifleShootFx();
    EXPECT_EQ(LightPulses(), 4) << "a rifle waits only 0.2 s";
    At(2.6f);
    // 0.35 s after the rifle shot, so the punch sounds again.
    events->FightFx();
    EXPECT_EQ(LightPulses(), 5);
}

TEST_F(PunchEventTest, EveryPunchReachesTheListenerAboveTheModelEvenWhenSilent) {
    // The listener is on the parent of the object that holds the PunchEvent, so the event has to
    // look upwards for it.
    auto* listener = body->AddComponent<PunchCounter>();
    At(1.0f);
    // Silences the two punches that follow at the same moment. The count of 2 shows that they
    // still arrive and that the shot itself is not passed on as a punch.
    events->PistolShootFx();
    events->FightFx();
    events->FightFx();
    EXPECT_EQ(listener->punches, 2);
}

}  // namespace
