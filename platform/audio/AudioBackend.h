#pragma once
#include <cstdint>

class AudioClip;

// Where voices are heard. The game's timing (isPlaying, delays) is kept by AudioSource on
// the engine clock, the same for every backend; a backend only renders.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // The voice starts now at `pitch` times the clip's rate; it ends by itself after the
    // clip unless it loops, or on StopVoice.
    virtual void StartVoice(uint32_t voice, const AudioClip& clip, float pitch, float volume, bool loop) = 0;
    virtual void StopVoice(uint32_t voice) = 0;
    virtual void SetVoiceVolume(uint32_t voice, float volume) = 0;
};
