#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"

// A sound asset: mono samples in [-1, 1] at a sample frequency. The samples are shared
// with the audio device's mixer, so a clip may go away while a voice still plays it.
class AudioClip : public Object {
public:
    AudioClip(const std::string& clipName, std::vector<float> samples, int frequency);

    const std::vector<float>& samples() const { return *samples_; }
    std::shared_ptr<const std::vector<float>> sharedSamples() const { return samples_; }
    int frequency() const { return frequency_; }
    int channels() const { return 1; }
    int sampleCount() const { return static_cast<int>(samples_->size()); }
    float length() const;  // seconds

private:
    std::shared_ptr<const std::vector<float>> samples_;
    int frequency_;
};
