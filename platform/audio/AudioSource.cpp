/*
 * Plays one clip at a time and keeps its timing on the engine clock. PlayDelayed fixes the start
 * and end times, then starts the voice at once or registers with the AudioSystem to wait.
 * StartVoiceIfDue hands the voice to the backend, and isPlaying answers from the clock, not from
 * the backend.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Debug.h"

void AudioSource::Reflect(ClassBuilder& r) {
    r.Field("clip", &AudioSource::clip_);
    r.Field("pitch", &AudioSource::pitch_);
    r.Field("loop", &AudioSource::loop_);
    r.Field("volume", &AudioSource::volume_);
    r.Field("mute", &AudioSource::mute_);
}

void AudioSource::SetClip(const std::string& clipName) {
    if (clipName != clip_) Stop();
    clip_ = clipName;
}

AudioClip* AudioSource::clip() const {
    AudioSystem* audio = AudioSystem::Current();
    return audio && !clip_.empty() ? audio->FindClip(clip_) : nullptr;
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (voiceStarted_)
        if (AudioSystem* audio = AudioSystem::Current()) audio->backend().SetVoiceVolume(voice_, mute_ ? 0.0f : volume_);
}

// SetVolume sends the effective volume to a running voice; volume_ itself is kept for unmuting.
void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    SetVolume(volume_);
}

// A 3 second clip lasts 1.5 seconds at pitch 2 and 6 at -0.5; at 0 the floor of 0.01 gives 300.
float AudioSource::PlayLengthSeconds() const {
    AudioClip* c = clip();
    // A pitch of 0 would never end; the backends play negative pitches forwards.
    return c ? c->length() / std::max(std::fabs(pitch_), 0.01f) : 0.0f;
}

// Stops the current sound first, so a failed call leaves the source silent.
void AudioSource::PlayDelayed(float delaySeconds) {
    Stop();
    AudioSystem* audio = AudioSystem::Current();
    if (!audio || !clip()) {
        Debug::LogWarning("AudioSource on '" + (gameObject() ? gameObject()->name : std::string("?")) + "': no clip named '" +
                          clip_ + "'");
        return;
    }
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource on '" + gameObject()->name + "': cannot play while disabled or inactive");
        return;
    }
    const double now = AudioSystem::Now();
    playing_ = true;
    // Copied so that changing loop_ later does not affect the sound under way.
    playingLoop_ = loop_;
    voice_ = audio->NextVoice();
    startAt_ = now + std::max(0.0f, delaySeconds);
    endAt_ = startAt_ + PlayLengthSeconds();
    if (startAt_ <= now)
        StartVoiceIfDue(now);
    else
        audio->WaitForStart(this);
}

void AudioSource::StartVoiceIfDue(double now) {
    // Repeated calls are harmless: a voice starts once per play, and a stopped source starts none.
    if (!playing_ || voiceStarted_ || now < startAt_ - 1e-9) return;
    AudioSystem* audio = AudioSystem::Current();
    AudioClip* c = clip();
    if (!audio || !c) return;
    voiceStarted_ = true;
    audio->backend().StartVoice(voice_, *c, pitch_, mute_ ? 0.0f : volume_, playingLoop_);
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    // Also true during the delay, since only the end time is tested.
    return playingLoop_ || AudioSystem::Now() < endAt_ - 1e-9;
}

void AudioSource::StopVoice() {
    if (voiceStarted_)
        if (AudioSystem* audio = AudioSystem::Current()) audio->backend().StopVoice(voice_);
    voiceStarted_ = false;
}

void AudioSource::Stop() {
    StopVoice();
    playing_ = false;
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }
