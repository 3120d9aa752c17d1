/*
 * Opens the SDL backend on the dummy driver, starts and stops two voices, and checks the count of
 * active ones.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SdlAudioBackend.h"

namespace {

// SDL's dummy driver stands in for a sound card: the device opens and pulls samples.
TEST(SdlAudioBackendTest, OpensTheDummyDeviceAndMixesVoices) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string reason;
    {
        // The inner scope destroys the backend before the variable is put back.
        auto backend = SdlAudioBackend::Open(reason);
        ASSERT_TRUE(backend) << reason;
        EXPECT_EQ(backend->driverName(), "dummy");
        AudioClip clip("tone", std::vector<float>(44100, 0.25f), 44100);
        backend->StartVoice(1, clip, 1.0f, 1.0f, true);
        backend->StartVoice(2, clip, 2.0f, 0.5f, false);
        EXPECT_EQ(backend->activeVoices(), 2);
        backend->SetVoiceVolume(2, 0.0f);
        backend->StopVoice(1);
        backend->StopVoice(2);
        EXPECT_EQ(backend->activeVoices(), 0);
    }
    // Null means the variable was not set at all, so it is removed again rather than set to an
    // empty string.
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
