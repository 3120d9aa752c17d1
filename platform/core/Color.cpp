/*
 * Converts colours to and from hex text, two digits per channel in the order red, green, blue,
 * alpha. Parsing divides each byte by 255 and ToHex multiplies and rounds it back, so parsed
 * digits print unchanged apart from upper case.
 */
#include "platform/core/Color.h"

#include <cmath>

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// NaN goes to 0 so a broken colour can never index past the digit table.
int ToByte(float channel) {
    // Negated on purpose: every comparison with NaN is false, so a plain "channel <= 0" would let
    // it through.
    if (!(channel > 0.0f)) return 0;
    if (channel >= 1.0f) return 255;
    // For example, 0.5 gives 127.5, which rounds to 128 and prints as "80".
    return static_cast<int>(std::lround(channel * 255.0f));
}
}  // namespace

bool Color::TryParseHex(std::string_view text, Color& out) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;

    // Alpha stays 1 when the text has only six digits.
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

std::string Color::ToHex() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex = "#";
    const float channels[4] = {r, g, b, a};
    for (const float channel : channels) {
        const int byte = ToByte(channel);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}
