/*
 * Exercises SoundsMan's static calls against real AudioSource children on a silent audio backend.
 * Each sound is a child object whose name is the key given to Play, Stop and the other calls. A
 * sound that is already busy is played through a copy under the same manager, so the tests count
 * those copies and advance frames to see when they end. Muting and unknown names show up as a
 * false result.
 */
#include "platform/audio/AudioSource.h"
#include "tests/services/ServicesFixture.h"

namespace {

class SoundsManTest : public ServicesTest {
protected:
    SoundsManTest() {
        Start();
        // The clip lengths are samples divided by rate, and the frame counts in the tests depend
        // on them.
        audio->AddClip("coin", std::vector<float>(11025, 0.1f), 22050);  // 0.5 s
        audio->AddClip("run", std::vector<float>(6615, 0.1f), 22050);    // 0.3 s
        manager = GameObject::Create("Sounds");
        manager->AddComponent<SoundsMan>();
        coin = AddSound("coin", false);
        run = AddSound("run", true);
        Frames(1);  // SoundsMan files its children on its first frame
    }
    // The child has to exist before the manager's first frame, when the children are filed, so the
    // constructor adds both sounds before it advances.
    AudioSource* AddSound(const std::string& name, bool loop) {
        GameObject* child = GameObject::Create(name);
        child->transform()->SetParent(manager->transform());
        auto* source = child->AddComponent<AudioSource>();
        source->SetClip(name);
        source->SetLoop(loop);
        return source;
    }
    std::vector<AudioSource*> Copies() const {
        std::vector<AudioSource*> out;
        // Matches copies of "coin" only, in child order, so index 0 is the oldest one still there.
        for (Transform* child : manager->transform()->children())
            if (child->gameObject()->name == "coin(Clone)") out.push_back(child->gameObject()->GetComponent<AudioSource>());
        return out;
    }

    GameObject* manager = nullptr;
    AudioSource* coin = nullptr;
    AudioSource* run = nullptr;
};

TEST_F(SoundsManTest, OverlappingPlaysUseCopiesThatGoTwoSecondsAfterTheirDelay) {
    EXPECT_TRUE(SoundsMan::Play("coin", 0));
    EXPECT_TRUE(SoundsMan::Play("coin", 0));
    EXPECT_TRUE(coin->isPlaying());
    ASSERT_EQ(Copies().size(), 1u) << "the first play takes the source, the second a copy";
    EXPECT_TRUE(Copies()[0]->isPlaying());

    EXPECT_TRUE(SoundsMan::Play("coin", 0.5f));  // busy again: a delayed copy
    ASSERT_EQ(Copies().size(), 2u);
    // A copy waiting out its 0.5 s delay already counts as playing.
    EXPECT_TRUE(Copies()[1]->isPlaying());

    Frames(119);  // 2 s of game time less a frame: the first copy is still there
    EXPECT_EQ(Copies().size(), 2u);
    Frames(2);
    EXPECT_EQ(Copies().size(), 1u);
    // That makes 151 frames in all, just past the delayed copy's 0.5 + 2 = 2.5 s, which is 150
    // frames.
    Frames(30);
    EXPECT_TRUE(Copies().empty());
}

TEST_F(SoundsManTest, MutedOrUnknownSoundsDoNothingAndMakeNoCopy) {
    ASSERT_TRUE(SoundsMan::Play("coin", 0));
    SoundsMan::MuteSFX(true);
    const std::vector<std::function<bool()>> calls{
        [] { return SoundsMan::Play("coin", 0); },           [] { return SoundsMan::PlayLoop("run", 0); },
        [] { return SoundsMan::PlayContinius("coin", 0); },  [] { return SoundsMan::PlayPitch("coin", 2, 0); },
        [] { return SoundsMan::Stop("coin"); },
    };
    // Coin is playing when these run, so PlayContinius would otherwise succeed. Even Stop is
    // refused while muted.
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_FALSE(calls[i]()) << "call " << i;
    EXPECT_TRUE(Copies().empty());
    EXPECT_TRUE(coin->isPlaying()) << "muting leaves a playing sound alone";
    EXPECT_FALSE(run->isPlaying());

    SoundsMan::MuteSFX(false);
    EXPECT_FALSE(SoundsMan::Play("nope", 0));
    EXPECT_FALSE(SoundsMan::Stop("nope"));
    EXPECT_TRUE(SoundsMan::Stop("coin"));
    EXPECT_FALSE(coin->isPlaying());
}

TEST_F(SoundsManTest, LoopPlaysOnceUntilStopped) {
    EXPECT_TRUE(SoundsMan::PlayLoop("run"));
    EXPECT_FALSE(SoundsMan::PlayLoop("run")) << "a playing loop is left alone";
    // 60 frames are 1 s, more than three times the 0.3 s clip, so a sound that did not loop would
    // have ended.
    Frames(60);
    EXPECT_TRUE(run->isPlaying()) << "the source's own loop setting keeps it going";
    EXPECT_TRUE(SoundsMan::Stop("run"));
    EXPECT_FALSE(run->isPlaying());
    EXPECT_TRUE(SoundsMan::PlayLoop("run"));
}

TEST_F(SoundsManTest, PitchPlaysACopyAtThePitchTimesTheSources) {
    coin->SetPitch(1.5f);
    EXPECT_TRUE(SoundsMan::PlayPitch("coin", 2.0f, 0));
    EXPECT_FALSE(coin->isPlaying());
    ASSERT_EQ(Copies().size(), 1u);
    // The source's 1.5 times the requested 2 gives 3. The source itself stays idle although it was
    // free.
    EXPECT_FLOAT_EQ(Copies()[0]->pitch(), 3.0f);
    Frames(9);  // 0.5 s / 3 = 1/6 s: 10 frames
    EXPECT_TRUE(Copies()[0]->isPlaying());
    Frames(2);
    // After 11 frames the sound is over, but the copy's object is still within its 2 s life, so it
    // can be asked.
    EXPECT_FALSE(Copies()[0]->isPlaying());
}

TEST_F(SoundsManTest, ContinuousPlayAddsCopiesOnlyWhileTheSoundPlays) {
    EXPECT_FALSE(SoundsMan::PlayContinius("coin"));
    EXPECT_TRUE(Copies().empty());
    ASSERT_TRUE(SoundsMan::Play("coin"));
    EXPECT_TRUE(SoundsMan::PlayContinius("coin"));
    ASSERT_EQ(Copies().size(), 1u);
    EXPECT_TRUE(Copies()[0]->isPlaying());
}

}  // namespace
