/*
 * Checks sounds that are synthesised from JSON recipes instead of being read as recordings. The
 * game's own sounds.json must load and give a usable clip for each name in a list, a recipe built
 * by hand must give samples that match its numbers, and bad JSON must be refused with an error
 * that starts at the offending key.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/audio/SoundBank.h"
#include "tests/platform/EngineFixture.h"

namespace {

// A file that cannot be opened gives an empty string here, not an error.
std::string GameSounds() {
    std::ifstream in(std::string(THRONGWAY_SOURCE_CONTENT_DIR) + "/sounds.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Takes the sign away, so a negative swing counts as much as a positive one. No samples give 0,
// which fails the audible check.
float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

class SoundBankTest : public EngineTest {};

TEST_F(SoundBankTest, EverySoundTheGamePlaysIsSynthesisedAudibleAndInRange) {
    AudioSystem audio(std::make_unique<SilentAudioBackend>());
    std::string error;
    ASSERT_TRUE(audio.LoadSounds(GameSounds(), error)) << error;
    for (const char* name : {"4pok", "run", "join_crowd", "start_final_fight", "level_win", "car_crash", "fight_kick2",
                             "fight_kick", "shot_pistol", "weapon_collect", "car_police", "car_finish", "car_brake",
                             "prop_trigger", "coin", "money", "car_coin", "car_unlock"}) {
        const AudioClip* clip = audio.FindClip(name);
        // An assertion that ends the test, since the lines below dereference the clip.
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->length(), 0.05f) << name;
        EXPECT_LE(clip->length(), 2.0f) << name;
        EXPECT_GT(Peak(clip->samples()), 0.05f) << name << " is silent";
        EXPECT_LE(Peak(clip->samples()), 1.0f) << name;
    }
}

TEST(SoundRecipeTest, ToneSweepAndEnvelopeShapeTheSamples) {
    SoundRecipe r;
    r.wave = SoundRecipe::Wave::Square;
    // The same frequency at both ends means no sweep.
    r.frequency = r.frequencyEnd = 100;
    r.length = 0.5f;
    r.attack = 0.1f;
    r.decay = 0.1f;
    r.sustain = 0.5f;
    r.release = 0.1f;
    r.volume = 1.0f;
    const std::vector<float> s = r.Synthesize(1000, 1);
    // 0.5 s at 1000 samples a second.
    ASSERT_EQ(s.size(), 500u);
    // The attack climbs from 0 to 1 in 0.1 s, the decay falls to 0.5 by 0.2 s, and the release
    // takes the last 0.1 s, from 0.4 s to 0.5 s, down to 0.
    EXPECT_FLOAT_EQ(r.EnvelopeAt(0.05f), 0.5f);   // half-way up the attack
    EXPECT_FLOAT_EQ(r.EnvelopeAt(0.15f), 0.75f);  // half-way down the decay
    EXPECT_FLOAT_EQ(r.EnvelopeAt(0.3f), 0.5f);    // sustain
    EXPECT_NEAR(r.EnvelopeAt(0.45f), 0.25f, 1e-5);  // half-way through the release
    // Sample 300 lies at 0.3 s, in the sustain. The sign depends on the phase, so only the size is
    // compared.
    EXPECT_NEAR(std::fabs(s[300]), 0.5f, 1e-5);   // a square wave is the envelope itself

    // Zero crossings: 100 Hz gives 2 per cycle; a sweep to 400 Hz gives more.
    auto crossings = [](const std::vector<float>& v) {
        int n = 0;
        // Counts changes of sign between neighbours; a sample of exactly 0 counts as positive.
        for (size_t i = 1; i < v.size(); ++i) n += (v[i - 1] < 0) != (v[i] < 0);
        return n;
    };
    SoundRecipe flat = r;
    flat.attack = flat.decay = flat.release = 0;
    flat.sustain = 1;
    // 100 Hz for 0.5 s is 50 cycles, so about 100 crossings; the margin allows for the two ends.
    EXPECT_NEAR(crossings(flat.Synthesize(8000, 1)), 100, 2);
    SoundRecipe sweep = flat;
    sweep.frequencyEnd = 400;
    EXPECT_GT(crossings(sweep.Synthesize(8000, 1)), 150);

    SoundRecipe noise = flat;
    noise.wave = SoundRecipe::Wave::Noise;
    noise.frequency = 4000;
    EXPECT_EQ(noise.Synthesize(8000, 7), noise.Synthesize(8000, 7)) << "the same seed, the same noise";
    EXPECT_NE(noise.Synthesize(8000, 7), noise.Synthesize(8000, 8));
}

TEST(SoundBankParseTest, BadRecipesAreRefusedNamingSoundAndKey) {
    // Each pair holds a text and the start of the error it must give.
    const std::pair<const char*, const char*> cases[] = {
        {"{}", "/sounds:"},
        {R"({"sounds": {}})", "/sounds:"},
        {R"({"sample_rate": 100, "sounds": {"a": {"wave": "sine", "freq": 1, "length": 1}}})", "/sample_rate:"},
        {R"({"sounds": {"a": {"freq": 1, "length": 1}}})", "/sounds/a/wave: missing"},
        {R"({"sounds": {"a": {"wave": "organ", "freq": 1, "length": 1}}})", "/sounds/a/wave:"},
        {R"({"sounds": {"a": {"wave": "sine", "freq": 20000, "length": 1}}})", "/sounds/a/freq:"},
        {R"({"sounds": {"a": {"wave": "sine", "freq": 100, "length": 9}}})", "/sounds/a/length:"},
        {R"({"sounds": {"a": {"wave": "sine", "freq": 100, "length": 1, "volume": 2}}})", "/sounds/a/volume:"},
        {R"({"sounds": {"a": {"wave": "sine", "freq": 100, "length": 1, "pitch": 2}}})", "/sounds/a/pitch: unknown key"},
        {R"({"sounds": {"a": 3}})", "/sounds/a: expected an object"},
        {"not json", "not a JSON object"},
    };
    for (const auto& [text, message] : cases) {
        SoundBank bank;
        std::string error;
        EXPECT_FALSE(SoundBank::Parse(text, bank, error)) << text;
        // rfind with position 0 matches only at the very start, so the message must begin with the
        // key's path.
        EXPECT_EQ(error.rfind(message, 0), 0u) << text << " -> " << error;
    }
}

}  // namespace
