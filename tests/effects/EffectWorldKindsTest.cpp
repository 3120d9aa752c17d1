#include <memory>
#include <vector>

#include "effects/FxMoveRigidTo.h"
#include "effects/FxPlaySound.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "services/SoundsMan.h"
#include "tests/effects/EffectFixture.h"

namespace {

using namespace effects_test;

// Kinds that act through the engine's physics and the game's sound player.
class EffectWorldKindsTest : public EffectTest {
protected:
    EffectWorldKindsTest() {
        engine.AddSubsystem(std::make_unique<PhysicsWorld>());
        audio = engine.AddSubsystem(std::make_unique<AudioSystem>(std::make_unique<SilentAudioBackend>()));
        SoundsMan::Reset();
    }
    ~EffectWorldKindsTest() override { SoundsMan::Reset(); }

    AudioSystem* audio = nullptr;
};

// The body is moved at the physics steps, so the object trails the requested point until
// the steps after the effect's last frame land it on the goal.
TEST_F(EffectWorldKindsTest, MoveRigidToDrivesTheBodyToItsGoal) {
    GameObject* box = Make("box");
    box->transform()->SetPosition({0, 1, 0});
    box->AddComponent<BoxCollider>();
    auto* body = box->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    GameObject* bare = Make("bare");  // no body: left where it is
    bare->transform()->SetPosition({0, 1, 0});
    auto* fx = EffectProc::GetProc(box)->AddEffect(std::make_unique<FxMoveRigidTo>(Vector3(10, 1, 0), 1.0f, false));
    EffectProc::GetProc(bare)->AddEffect(std::make_unique<FxMoveRigidTo>(Vector3(10, 1, 0), 1.0f, false));
    EXPECT_EQ(fx->endPos(), Vector3(10, 1, 0));
    Frames(1);
    EXPECT_EQ(fx->startPos(), Vector3(0, 1, 0));
    Frames(30);  // half way the request is 10 sin(pi/4) = 7.07; the body is a few steps behind
    const float x = box->transform()->position().x;
    EXPECT_GT(x, 5.0f);
    EXPECT_LT(x, 7.0f);
    Frames(35);
    EXPECT_FALSE(EffectProc::GetProc(box)->HasEffects());
    ExpectNear(box->transform()->position(), {10, 1, 0});
    EXPECT_EQ(bare->transform()->position(), Vector3(0, 1, 0));
}

TEST_F(EffectWorldKindsTest, PlaySoundPlaysOnceWhenItsTimeIsUp) {
    audio->AddClip("coin", std::vector<float>(22050, 0.1f), 22050);  // 1 s
    GameObject* sounds = Make("Sounds");
    sounds->AddComponent<SoundsMan>();
    auto* coin = Make("coin", sounds)->AddComponent<AudioSource>();
    coin->SetClip("coin");
    Frames(1);  // the sound player files its sources on its first frame
    auto& backend = static_cast<SilentAudioBackend&>(audio->backend());

    EffectProc::GetProc(Make())->AddEffect(std::make_unique<FxPlaySound>("coin", 0.5f, false));
    Frames(30);
    EXPECT_FALSE(coin->isPlaying());
    Frames(1);
    EXPECT_TRUE(coin->isPlaying());
    Frames(30);
    EXPECT_EQ(backend.startedVoices(), 1);
}

}  // namespace
