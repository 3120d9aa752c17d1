#include "platform/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace {
constexpr int kDeviceRate = 44100;

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card libasound writes a dozen lines of its own to stderr while SDL looks
// for a device; the game says once that it plays silent instead (the SDL error names the
// cause). SDL loads libasound at run time, so it is looked up the same way, no build
// dependency: the handler set here is the one SDL's copy uses, since a library loaded twice
// is one copy. It stays loaded for the process. Without libasound there is nothing to quiet.
bool QuietAlsa() {
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!library) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"));
    return set && set(&IgnoreAlsaError) == 0;
}

struct Voice {
    uint32_t id;
    std::shared_ptr<const std::vector<float>> samples;
    double step;      // source samples per device sample
    double position;  // in source samples
    float volume;
    bool loop;
};
}  // namespace

struct SdlAudioBackend::Impl {
    SDL_AudioDeviceID device = 0;
    int rate = kDeviceRate;
    std::string driver;
    std::vector<Voice> voices;  // touched by the callback: only under the device lock

    static void Mix(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<Impl*>(user);
        float* out = reinterpret_cast<float*>(stream);
        const int frames = bytes / static_cast<int>(sizeof(float));
        std::fill(out, out + frames, 0.0f);
        for (Voice& v : self->voices) {
            const auto& s = *v.samples;
            const double size = static_cast<double>(s.size());
            for (int i = 0; i < frames && v.position < size; ++i) {
                const size_t at = static_cast<size_t>(v.position);
                const double frac = v.position - static_cast<double>(at);
                const float next = at + 1 < s.size() ? s[at + 1] : (v.loop ? s[0] : 0.0f);
                out[i] += v.volume * static_cast<float>(s[at] + (next - s[at]) * frac);
                v.position += v.step;
                if (v.loop && v.position >= size) v.position = std::fmod(v.position, size);
            }
        }
        std::erase_if(self->voices, [](const Voice& v) { return v.samples->empty() || v.position >= static_cast<double>(v.samples->size()); });
        for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
};

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& reason) {
    [[maybe_unused]] static const bool alsaQuiet = QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &Impl::Mix;
    want.userdata = impl.get();
    SDL_AudioSpec have{};
    // Without a sound card the subsystem starts but no device opens; the caller goes silent.
    impl->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (impl->device == 0) {
        reason = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    impl->rate = have.freq;
    if (const char* driver = SDL_GetCurrentAudioDriver()) impl->driver = driver;
    SDL_PauseAudioDevice(impl->device, 0);
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(std::move(impl)));
}

SdlAudioBackend::SdlAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlAudioBackend::~SdlAudioBackend() {
    SDL_CloseAudioDevice(impl_->device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::StartVoice(uint32_t voice, const AudioClip& clip, float pitch, float volume, bool loop) {
    const double rate = std::max(std::fabs(static_cast<double>(pitch)), 0.01);
    Voice v{voice, clip.sharedSamples(), rate * clip.frequency() / impl_->rate, 0.0, volume, loop};
    SDL_LockAudioDevice(impl_->device);
    impl_->voices.push_back(std::move(v));
    SDL_UnlockAudioDevice(impl_->device);
}

void SdlAudioBackend::StopVoice(uint32_t voice) {
    SDL_LockAudioDevice(impl_->device);
    std::erase_if(impl_->voices, [voice](const Voice& v) { return v.id == voice; });
    SDL_UnlockAudioDevice(impl_->device);
}

void SdlAudioBackend::SetVoiceVolume(uint32_t voice, float volume) {
    SDL_LockAudioDevice(impl_->device);
    for (Voice& v : impl_->voices)
        if (v.id == voice) v.volume = volume;
    SDL_UnlockAudioDevice(impl_->device);
}

int SdlAudioBackend::activeVoices() const {
    SDL_LockAudioDevice(impl_->device);
    const int n = static_cast<int>(impl_->voices.size());
    SDL_UnlockAudioDevice(impl_->device);
    return n;
}

const std::string& SdlAudioBackend::driverName() const { return impl_->driver; }
