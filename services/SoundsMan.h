#pragma once
#include <map>
#include <string>

#include "platform/core/Behaviour.h"

class AudioSource;

// Sound effects by name. On its first frame it files every audio source among the direct
// children of its object under the child's name. A busy sound is never restarted: an
// overlapping play goes to a copy of the source that destroys itself 2 s after its delay.
// Every call returns false while sounds are muted or when the name is unknown.
class SoundsMan : public Behaviour {
public:
    SoundsMan();
    void Start() override;

    static bool Play(const std::string& name, float delay = 0.0f);
    // Plays if not playing (the source's own loop setting makes it loop); false if it plays.
    static bool PlayLoop(const std::string& name, float delay = 0.0f);
    // Only while the sound plays: one more copy at once.
    static bool PlayContinius(const std::string& name, float delay = 0.0f);
    // Always on a copy, at the source's pitch times `pitch`.
    static bool PlayPitch(const std::string& name, float pitch, float delay = 0.0f);
    static bool Stop(const std::string& name);
    // Sounds already playing go on.
    static void MuteSFX(bool mute) { m_sfxMute = mute; }

    static SoundsMan* Instance() { return _instance.get(); }
    // Back to a fresh process's state (tests start a fresh engine each).
    static void Reset();

    static inline std::map<std::string, Ref<AudioSource>> m_clips;
    static inline bool m_sfxMute = false;

private:
    static AudioSource* Find(const std::string& name);
    static AudioSource* CloneOf(AudioSource* source, float delay);
    static inline Ref<SoundsMan> _instance;
};
