/*
 * Keeps sound clips by name and starts delayed voices once the unscaled clock reaches them. A
 * sound bank is parsed into a local SoundBank, and each recipe is synthesised and stored through
 * AddClip. Sources listed by WaitForStart stay in the waiting list until Update finds them due and
 * calls their StartVoiceIfDue.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"

namespace {
uint32_t NameSeed(const std::string& name) {
    uint32_t h = 2166136261u;  // FNV-1a: each sound gets its own, stable noise
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

// Defined here because deleting the clips needs the full AudioClip type, which the header only
// declares.
AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::Current() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSubsystem<AudioSystem>() : nullptr;
}

double AudioSystem::Now() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->clock().unscaledTime : 0.0;
}

AudioClip* AudioSystem::AddClip(const std::string& name, std::vector<float> samples, int frequency) {
    auto& slot = clips_[name];
    // The assignment destroys an earlier clip of that name, so pointers to it from AddClip or
    // FindClip must not be used afterwards.
    slot = std::make_unique<AudioClip>(name, std::move(samples), frequency);
    return slot.get();
}

AudioClip* AudioSystem::FindClip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}

std::vector<std::string> AudioSystem::ClipNames() const {
    std::vector<std::string> names;
    for (const auto& [name, clip] : clips_) names.push_back(name);
    return names;
}

bool AudioSystem::LoadSounds(const std::string& jsonText, std::string& error) {
    SoundBank bank;
    if (!SoundBank::Parse(jsonText, bank, error)) return false;
    AddSounds(bank);
    return true;
}

void AudioSystem::AddSounds(const SoundBank& bank) {
    for (const auto& [name, recipe] : bank.sounds)
        AddClip(name, recipe.Synthesize(bank.sampleRate, NameSeed(name)), bank.sampleRate);
}

void AudioSystem::WaitForStart(AudioSource* source) {
    Ref<AudioSource> ref(source);
    // Listing a source once keeps Update from handing it to StartVoiceIfDue twice in a pass.
    if (std::find(waiting_.begin(), waiting_.end(), ref) == waiting_.end()) waiting_.push_back(ref);
}

void AudioSystem::Update(float) {
    if (waiting_.empty()) return;
    const double now = Now();
    std::vector<Ref<AudioSource>> still;
    std::vector<Ref<AudioSource>> due;
    // WaitsUntil is also false for a source that was stopped or already has its voice, so those
    // leave the list here too.
    for (const Ref<AudioSource>& s : waiting_) {
        if (!s) continue;
        (s->WaitsUntil(now) ? still : due).push_back(s);
    }
    // The new list is in place before any voice starts, so a WaitForStart made during the loop
    // below is kept.
    waiting_ = std::move(still);
    for (const Ref<AudioSource>& s : due)
        if (s) s->StartVoiceIfDue(now);
}
