/*
 * Checks how long an AudioSource counts as playing and when it starts a voice, against a backend
 * that counts the voices it is given. The fixture registers a short clip and points one source at
 * it. The tests then step whole frames and count how many pass before isPlaying turns false, so
 * durations are compared as exact frame counts.
 */
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "tests/platform/EngineFixture.h"

namespace {

class AudioSourceTest : public EngineTest {
protected:
    AudioSourceTest() {
        auto backend = std::make_unique<SilentAudioBackend>();
        // Taken before the move below, which leaves `backend` empty; the audio system owns the
        // object from then on.
        silent = backend.get();
        audio = engine.AddSubsystem(std::make_unique<AudioSystem>(std::move(backend)));
        // At 60 frames a second this clip lasts 30 frames, the number most tests here expect.
        audio->AddClip("half", std::vector<float>(11025, 0.2f), 22050);  // 0.5 s
        source = GameObject::Create("Sound")->AddComponent<AudioSource>();
        source->SetClip("half");
    }
    // Frames until isPlaying turns false, at most `limit`.
    int FramesUntilSilent(int limit = 600) {
        // The check comes before the step, so a source that is already silent gives 0 and one that
        // never stops gives `limit`.
        for (int f = 0; f < limit; ++f) {
            if (!source->isPlaying()) return f;
            Frames(1);
        }
        return limit;
    }

    SilentAudioBackend* silent = nullptr;
    AudioSystem* audio = nullptr;
    AudioSource* source = nullptr;
};

struct PitchCase {
    float pitch;
    int frames;  // length / pitch at 60 frames a second
};

class AudioSourcePitchTest : public AudioSourceTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(AudioSourcePitchTest, PlaysForItsLengthOverPitch) {
    source->SetPitch(GetParam().pitch);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(silent->startedVoices(), 1);
    EXPECT_EQ(FramesUntilSilent(), GetParam().frames);
}

// Pitch -1 lasts as long as pitch 1: only the size of the pitch changes the duration.
INSTANTIATE_TEST_SUITE_P(Pitches, AudioSourcePitchTest,
                         ::testing::Values(PitchCase{1.0f, 30}, PitchCase{2.0f, 15}, PitchCase{0.5f, 60},
                                           PitchCase{-1.0f, 30}));

TEST_F(AudioSourceTest, TimingFollowsTheUnscaledClockSoAPauseDoesNotHoldSounds) {
    Time::SetTimeScale(0);
    source->Play();
    EXPECT_EQ(FramesUntilSilent(), 30);
}

TEST_F(AudioSourceTest, DelayedPlayIsPlayingThroughTheDelayAndStartsItsVoiceAfter) {
    source->PlayDelayed(0.25f);
    EXPECT_TRUE(source->isPlaying());
    // 0.25 s is 15 frames: 14 start no voice, the next one does. The clip's own 30 frames are
    // counted from there.
    Frames(14);
    EXPECT_EQ(silent->startedVoices(), 0);
    Frames(1);
    EXPECT_EQ(silent->startedVoices(), 1);
    EXPECT_EQ(FramesUntilSilent(), 30);
}

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedAndPlayRestarts) {
    source->SetLoop(true);
    source->Play();
    // More than six lengths of the clip.
    Frames(200);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    source->SetLoop(false);
    source->Play();
    // If the second Play carried on instead of restarting, only 10 frames would be left.
    Frames(20);
    source->Play();  // from the beginning again
    EXPECT_EQ(FramesUntilSilent(), 30);
}

TEST_F(AudioSourceTest, DeactivationStopsAndACopyStartsSilentWithTheSameSettings) {
    source->SetPitch(1.25f);
    // Out of range on purpose: the volume is held to 1, as the copy shows below.
    source->SetVolume(3.0f);
    source->SetMute(true);
    source->Play();
    AudioSource* copy = Object::Instantiate(source);
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_EQ(copy->clipName(), "half");
    EXPECT_FLOAT_EQ(copy->pitch(), 1.25f);
    EXPECT_FLOAT_EQ(copy->volume(), 1.0f);
    EXPECT_TRUE(copy->mute());
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, AnUnknownClipDoesNotPlay) {
    source->SetClip("nothing");
    Debug::SetConsoleOutput(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(silent->startedVoices(), 0);
}

}  // namespace
