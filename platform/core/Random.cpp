#include "platform/core/Random.h"

#include <cmath>

#include "platform/core/Mathf.h"

namespace {
// Seed expansion with the Mersenne Twister initialisation multiplier: nearby seeds give
// unrelated states, and the result is never all zero (s1 is odd when s0 is 0).
constexpr Random::State Expand(uint32_t seed) {
    Random::State state;
    state.s0 = seed;
    state.s1 = 1812433253u * (state.s0 ^ (state.s0 >> 30)) + 1u;
    state.s2 = 1812433253u * (state.s1 ^ (state.s1 >> 30)) + 2u;
    state.s3 = 1812433253u * (state.s2 ^ (state.s2 >> 30)) + 3u;
    return state;
}

// Constant-initialised, so draws made before any InitState (even from static
// initialisers elsewhere) already see the seed-0 state.
Random::State g_state = Expand(0);

// Marsaglia's xorshift128.
uint32_t Next() {
    uint32_t t = g_state.s0 ^ (g_state.s0 << 11);
    g_state.s0 = g_state.s1;
    g_state.s1 = g_state.s2;
    g_state.s2 = g_state.s3;
    g_state.s3 = g_state.s3 ^ (g_state.s3 >> 19) ^ (t ^ (t >> 8));
    return g_state.s3;
}

constexpr float kTwoPi = 2.0f * Mathf::PI;
}  // namespace

void Random::InitState(uint32_t seed) { g_state = Expand(seed); }

Random::State Random::GetState() { return g_state; }

void Random::SetState(const State& state) { g_state = state == State{} ? Expand(0) : state; }

int Random::Range(int minInclusive, int maxExclusive) {
    if (minInclusive == maxExclusive) return minInclusive;
    // Unsigned spans so even INT_MIN..INT_MAX does not overflow. Plain modulo: the bias is
    // negligible for the small spans gameplay asks for.
    const uint32_t minBits = static_cast<uint32_t>(minInclusive);
    const uint32_t maxBits = static_cast<uint32_t>(maxExclusive);
    if (minInclusive < maxExclusive) return static_cast<int>(minBits + Next() % (maxBits - minBits));
    return static_cast<int>(minBits - Next() % (minBits - maxBits));
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = value();
    // Weighted form so t = 0 and t = 1 land exactly on the ends; the clamp guards rounding
    // in between.
    const float result = (1.0f - t) * minInclusive + t * maxInclusive;
    const float low = Mathf::Min(minInclusive, maxInclusive);
    const float high = Mathf::Max(minInclusive, maxInclusive);
    return Mathf::Clamp(result, low, high);
}

float Random::value() {
    // 23 bits fit a float exactly; dividing by the largest one makes 1 reachable.
    return static_cast<float>(Next() & 0x7FFFFFu) / 8388607.0f;
}

Vector3 Random::insideUnitSphere() {
    // Cube root of the radius fraction keeps the density even through the volume.
    const Vector3 direction = onUnitSphere();
    return direction * std::cbrt(value());
}

Vector2 Random::insideUnitCircle() {
    const float angle = value() * kTwoPi;
    const float radius = std::sqrt(value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

Vector3 Random::onUnitSphere() {
    // Uniform height and longitude are uniform on the sphere (Archimedes' hat-box theorem).
    const float height = Range(-1.0f, 1.0f);
    const float longitude = value() * kTwoPi;
    const float ring = std::sqrt(Mathf::Max(0.0f, 1.0f - height * height));
    return {ring * std::cos(longitude), ring * std::sin(longitude), height};
}

Quaternion Random::rotation() {
    // Shoemake's uniform rotation from three uniform numbers.
    const float u1 = value();
    const float u2 = value() * kTwoPi;
    const float u3 = value() * kTwoPi;
    const float a = std::sqrt(1.0f - u1);
    const float b = std::sqrt(u1);
    return Quaternion::Normalize({a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)});
}
