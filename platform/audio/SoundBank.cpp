/*
 * Turns the JSON text of a sound bank into recipes and stops at the first problem. Parse checks
 * the top level and settles the sample rate, then passes each sound to ParseRecipe, which uses
 * that rate to limit frequencies. Everything is collected in a local bank that is moved to the
 * caller at the end, so a failed parse leaves the caller's bank as it was.
 */
#include "platform/audio/SoundBank.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

#include "platform/core/JsonReader.h"

namespace {
using nlohmann::ordered_json;

const std::map<std::string, SoundRecipe::Wave>& Waves() {
    static const std::map<std::string, SoundRecipe::Wave> waves{{"sine", SoundRecipe::Wave::Sine},
                                                                {"square", SoundRecipe::Wave::Square},
                                                                {"triangle", SoundRecipe::Wave::Triangle},
                                                                {"saw", SoundRecipe::Wave::Saw},
                                                                {"noise", SoundRecipe::Wave::Noise}};
    return waves;
}

// On failure the error starts with the path below the sound, and Parse puts the sound's own path
// in front: for a sound "hit" without a frequency, "/freq: missing" becomes "/sounds/hit/freq:
// missing".
bool ParseRecipe(const ordered_json& v, int sampleRate, SoundRecipe& r, std::string& error) {
    if (!v.is_object()) {
        error = ": expected an object";
        return false;
    }
    for (const char* required : {"wave", "freq", "length"})
        if (!v.contains(required)) {
            error = std::string("/") + required + ": missing";
            return false;
        }
    // A new recipe key must be added here as well as read below, or the loop rejects it as
    // unknown.
    static const char* const known[] = {"wave",   "freq",  "freq_end", "noise",   "vibrato_hz", "vibrato_semitones",
                                        "length", "attack", "decay",   "sustain", "release",    "volume"};
    for (auto it = v.begin(); it != v.end(); ++it)
        if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known)) {
            error = "/" + it.key() + ": unknown key";
            return false;
        }
    const auto& wave = v["wave"];
    if (!wave.is_string() || !Waves().count(wave.get<std::string>())) {
        error = "/wave: expected one of sine, square, triangle, saw, noise";
        return false;
    }
    r.wave = Waves().at(wave.get<std::string>());

    // An absent key counts as success and leaves the field at its current value, so optional keys
    // keep the defaults of SoundRecipe. Both bounds are allowed values.
    auto number = [&](const char* key, float& out, double min, double max) {
        if (!v.contains(key)) return true;
        const auto& n = v[key];
        if (!n.is_number() || n.get<double>() < min || n.get<double>() > max) {
            error = std::string("/") + key + ": expected a number from " + std::to_string(min) + " to " + std::to_string(max);
            return false;
        }
        out = n.get<float>();
        return true;
    };
    // Samples can't carry a frequency above half their rate; at the default 22050 the limit is
    // 11025 Hz.
    const double nyquist = sampleRate / 2.0;
    // The length has to be read first because it is the upper bound for attack, decay and release
    // below.
    if (!number("length", r.length, 0.01, 5.0) || !number("freq", r.frequency, 1.0, nyquist)) return false;
    // Without freq_end the pitch stays flat. Leaving the field at its default would make a 200 Hz
    // sound sweep to 440 Hz.
    r.frequencyEnd = r.frequency;
    return number("freq_end", r.frequencyEnd, 1.0, nyquist) && number("noise", r.noise, 0, 1) &&
           number("vibrato_hz", r.vibratoHz, 0, 50) && number("vibrato_semitones", r.vibratoSemitones, 0, 24) &&
           number("attack", r.attack, 0, r.length) && number("decay", r.decay, 0, r.length) &&
           number("sustain", r.sustain, 0, 1) && number("release", r.release, 0, r.length) &&
           number("volume", r.volume, 0, 1);
}
}  // namespace

bool SoundBank::Parse(const std::string& jsonText, SoundBank& out, std::string& error) {
    ordered_json root;
    if (std::string problem; !JsonReader::Parse(jsonText, root, problem)) {
        error = "not a JSON object: " + problem;
        return false;
    }
    if (!root.is_object()) {
        error = "not a JSON object";
        return false;
    }
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "sample_rate" && it.key() != "sounds") {
            error = "/" + it.key() + ": unknown key";
            return false;
        }
    // Read before the sounds, since the rate sets their highest frequency; without the key the
    // default rate of SoundBank applies.
    SoundBank bank;
    if (root.contains("sample_rate")) {
        const auto& rate = root["sample_rate"];
        if (!rate.is_number_integer() || rate.get<int>() < 8000 || rate.get<int>() > 48000) {
            error = "/sample_rate: expected a whole number from 8000 to 48000";
            return false;
        }
        bank.sampleRate = rate.get<int>();
    }
    if (!root.contains("sounds") || !root["sounds"].is_object() || root["sounds"].empty()) {
        error = "/sounds: expected an object of sounds by name";
        return false;
    }
    for (auto it = root["sounds"].begin(); it != root["sounds"].end(); ++it) {
        // A fresh recipe for each sound keeps optional values of one sound from carrying over into
        // the next.
        SoundRecipe recipe;
        std::string problem;
        if (it.key().empty() || !ParseRecipe(it.value(), bank.sampleRate, recipe, problem)) {
            error = "/sounds/" + it.key() + (it.key().empty() ? ": a sound needs a name" : problem);
            return false;
        }
        bank.sounds.emplace_back(it.key(), recipe);
    }
    out = std::move(bank);
    return true;
}
