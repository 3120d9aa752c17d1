#pragma once
#include <string>

#include "platform/store/TrustedClock.h"

namespace storetest {

// The device clock under the test's hand: set it to a local time in some zone, move it.
class FakeDevice {
public:
    void SetLocal(const std::string& text, int utcOffsetHours = 0) {
        const auto local = TrustedClock::Parse(text);
        reading.utcOffset = std::chrono::hours(utcOffsetHours);
        reading.utc = TrustedClock::UtcTime(local.value().time_since_epoch() - reading.utcOffset);
    }
    void Advance(std::chrono::milliseconds by) { reading.utc += by; }
    TrustedClock::Source Source() {
        return [this] { return reading; };
    }

    TrustedClock::Reading reading;
};

}  // namespace storetest
