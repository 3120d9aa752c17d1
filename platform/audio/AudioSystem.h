#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/EngineSubsystem.h"
#include "platform/core/Ref.h"

class AudioClip;
class AudioSource;
struct SoundBank;

// The engine's audio: the clips by name (synthesised from content/sounds.json) and the
// backend that renders voices. Audio runs on the unscaled clock, so a paused game's
// sounds still end on time; delayed plays start from this subsystem's update.
class AudioSystem : public EngineSubsystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    // The current engine's audio, or null when it has none.
    static AudioSystem* Current();
    // The unscaled clock that audio timing uses.
    static double Now();

    AudioBackend& backend() { return *backend_; }

    // A clip of the same name is replaced.
    AudioClip* AddClip(const std::string& name, std::vector<float> samples, int frequency);
    AudioClip* FindClip(const std::string& name) const;
    std::vector<std::string> ClipNames() const;

    // Synthesises every sound of a sounds.json text; false with the reason on bad input.
    bool LoadSounds(const std::string& jsonText, std::string& error);
    // Synthesises every sound of a bank already read.
    void AddSounds(const SoundBank& bank);

    void Update(float deltaTime) override;

private:
    friend class AudioSource;
    uint32_t NextVoice() { return ++lastVoice_; }
    void WaitForStart(AudioSource* source);

    std::map<std::string, std::unique_ptr<AudioClip>> clips_;
    std::unique_ptr<AudioBackend> backend_;  // declared after the clips: closed first
    std::vector<Ref<AudioSource>> waiting_;
    uint32_t lastVoice_ = 0;
};
