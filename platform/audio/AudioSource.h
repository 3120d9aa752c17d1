#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"

class AudioClip;

// Plays a clip of the audio system's bank, named by `clip` in content. Timing is kept
// here on the unscaled clock for every backend: isPlaying() turns false once
// length / pitch has passed since the (delayed) start, unless the source loops.
// Pitch is read when playing starts; volume and mute reach a playing voice at once.
class AudioSource : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    const std::string& clipName() const { return clip_; }
    void SetClip(const std::string& clipName);
    AudioClip* clip() const;  // the bank's clip of that name, or null

    float pitch() const { return pitch_; }
    void SetPitch(float pitch) { pitch_ = pitch; }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to [0, 1]
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    // Restarts from the beginning if already playing.
    void Play() { PlayDelayed(0.0f); }
    void PlayDelayed(float delaySeconds);
    void Stop();
    // True from Play/PlayDelayed (through the delay) until the clip's end or Stop.
    bool isPlaying() const;
    // Seconds of one pass at the current pitch; 0 without a clip.
    float PlayLengthSeconds() const;

    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    bool WaitsUntil(double now) const { return playing_ && !voiceStarted_ && now < startAt_ - 1e-9; }
    void StartVoiceIfDue(double now);
    void StopVoice();

    std::string clip_;
    float pitch_ = 1.0f;
    bool loop_ = false;
    float volume_ = 1.0f;
    bool mute_ = false;

    bool playing_ = false;
    bool playingLoop_ = false;
    bool voiceStarted_ = false;
    uint32_t voice_ = 0;
    double startAt_ = 0;
    double endAt_ = 0;
};
