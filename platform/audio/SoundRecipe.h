#pragma once
#include <cstdint>
#include <vector>

// A short synthesised sound: one waveform with a pitch sweep and vibrato, some white noise
// mixed in, shaped by an attack-decay-sustain-release envelope. Times in seconds.
struct SoundRecipe {
    enum class Wave { Sine, Square, Triangle, Saw, Noise };  // Noise: a new random level per cycle

    Wave wave = Wave::Sine;
    float frequency = 440.0f;     // Hz at the start
    float frequencyEnd = 440.0f;  // Hz at the end; the sweep is exponential
    float noise = 0.0f;           // share of white noise mixed into the tone, 0..1
    float vibratoHz = 0.0f;
    float vibratoSemitones = 0.0f;
    float length = 0.2f;
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;         // level held after the decay, 0..1
    float release = 0.05f;        // fade to silence over the last seconds of the length
    float volume = 0.8f;

    // The samples at a sample rate; the same seed gives the same noise.
    std::vector<float> Synthesize(int sampleRate, uint32_t noiseSeed) const;
    float EnvelopeAt(float seconds) const;
};
