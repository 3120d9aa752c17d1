#pragma once
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

// Mixes voices into one SDL2 audio device (mono float at 44.1 kHz; SDL converts to what
// the device takes). Open returns null when no device opens: the game then goes on with
// the silent backend.
class SdlAudioBackend : public AudioBackend {
public:
    static std::unique_ptr<SdlAudioBackend> Open(std::string& reason);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    const char* name() const override { return "sdl"; }
    void StartVoice(uint32_t voice, const AudioClip& clip, float pitch, float volume, bool loop) override;
    void StopVoice(uint32_t voice) override;
    void SetVoiceVolume(uint32_t voice, float volume) override;

    int activeVoices() const;
    const std::string& driverName() const;

private:
    struct Impl;
    explicit SdlAudioBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
