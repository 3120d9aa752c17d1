/*
 * Renders a recipe to samples, one at a time: the swept and vibrated frequency advances a phase,
 * the phase picks the waveform's level, white noise is blended in, and EnvelopeAt and the volume
 * scale the result. The only random source is a generator seeded by the caller.
 */
#include "platform/audio/SoundRecipe.h"

#include <cmath>
#include <numbers>

// The release multiplies whatever stage is active. With the default values, 0.175 s is in the
// sustain at 0.7 and 0.025 s before the end, half of the release, so the level is 0.35. An attack
// or decay of zero skips its branch and so its division.
float SoundRecipe::EnvelopeAt(float t) const {
    float e = sustain;
    if (t < attack)
        e = t / attack;
    else if (t < attack + decay)
        e = 1.0f - (1.0f - sustain) * (t - attack) / decay;
    const float tail = length - t;
    if (release > 0 && tail < release) e *= std::fmax(tail, 0.0f) / release;
    return e;
}

std::vector<float> SoundRecipe::Synthesize(int sampleRate, uint32_t noiseSeed) const {
    const int count = static_cast<int>(std::lround(static_cast<double>(length) * sampleRate));
    std::vector<float> out(static_cast<size_t>(count > 0 ? count : 0));
    // This generator never leaves a state of zero, so a zero seed is swapped for a fixed nonzero
    // one.
    uint32_t state = noiseSeed ? noiseSeed : 0x9e3779b9u;
    auto white = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    };
    const double ratio = static_cast<double>(frequencyEnd) / frequency;
    double phase = 0;
    float held = white();
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // Equal times give equal ratios: a sweep from 440 to 110 Hz is at 220 Hz halfway through.
        double f = frequency * std::pow(ratio, t / length);
        if (vibratoHz > 0 && vibratoSemitones > 0)
            f *= std::pow(2.0, vibratoSemitones / 12.0 * std::sin(2 * std::numbers::pi * vibratoHz * t));
        // Adding up the phase keeps the wave continuous while the frequency changes.
        phase += f / sampleRate;
        // Has to be tested before the next line brings the phase back below 1; the noise wave
        // draws a new level on it.
        const bool wrapped = phase >= 1.0;
        phase -= std::floor(phase);
        float tone = 0;
        switch (wave) {
            case Wave::Sine: tone = static_cast<float>(std::sin(2 * std::numbers::pi * phase)); break;
            case Wave::Square: tone = phase < 0.5 ? 1.0f : -1.0f; break;
            case Wave::Triangle: tone = static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase); break;
            case Wave::Saw: tone = static_cast<float>(2 * phase - 1); break;
            case Wave::Noise:
                if (wrapped) held = white();
                tone = held;
                break;
        }
        const float mixed = noise > 0 ? tone * (1 - noise) + white() * noise : tone;
        out[i] = mixed * EnvelopeAt(static_cast<float>(t)) * volume;
    }
    return out;
}
