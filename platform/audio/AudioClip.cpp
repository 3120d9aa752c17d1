/*
 * Builds a sound clip and computes its length.
 */
#include "platform/audio/AudioClip.h"

// A frequency of 0 or less becomes 1, so length() never divides by zero.
AudioClip::AudioClip(const std::string& clipName, std::vector<float> samples, int frequency)
    : samples_(std::make_shared<const std::vector<float>>(std::move(samples))), frequency_(frequency > 0 ? frequency : 1) {
    name = clipName;
}

float AudioClip::length() const { return static_cast<float>(samples_->size()) / static_cast<float>(frequency_); }
