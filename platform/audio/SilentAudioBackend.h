#pragma once
#include "platform/audio/AudioBackend.h"

// No device (headless runs, tests, machines without a sound card): voices are only counted.
class SilentAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    void StartVoice(uint32_t, const AudioClip&, float, float, bool) override { ++startedVoices_; }
    void StopVoice(uint32_t) override {}
    void SetVoiceVolume(uint32_t, float) override {}

    int startedVoices() const { return startedVoices_; }

private:
    int startedVoices_ = 0;
};
