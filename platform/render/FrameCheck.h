#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Color.h"

// Looks at a rendered frame (RGBA, top row first) for the ways a renderer goes wrong: all
// black, one flat colour, or noise (uninitialised memory, a broken upload); and measures how
// much of a region shows a colour, for the smoke tests' "sky up top, crowd in the middle,
// ground below" checks.
class FrameCheck {
public:
    // A part of the frame in fractions of its size, y from the top.
    struct Region {
        float left = 0, top = 0, right = 1, bottom = 1;
    };

    FrameCheck(const std::vector<uint8_t>& rgba, int width, int height);

    // Empty when the frame looks like a picture; else what is wrong with it.
    std::vector<std::string> Faults() const;

    // Share (0..1) of the region's pixels within `tolerance` (0..1 per channel) of `color`:
    // for flat colours, such as the camera's background.
    float ShareNear(const Region& region, const Color& color, float tolerance) const;
    // Share of pixels of the same hue as `color` under any light: the chromaticity within
    // `tolerance`, the brightness from a quarter to twice the colour's own. For lit surfaces.
    float ShareLike(const Region& region, const Color& color, float tolerance) const;

    // What a screenshot of the game should show: the sky's flat background colour up top, the
    // crowd's colour (lit) around the centre, and the lit ground at the bottom.
    struct SceneColours {
        Color sky;
        Color crowd;
        Color ground;
    };
    // Faults() and then each of the three looks; empty when the frame passes.
    std::vector<std::string> CheckScene(const SceneColours& expected) const;

    // Thresholds of Faults(), as shares of the pixels.
    static constexpr float kBlackShare = 0.98f;      // this much near black: nothing was drawn
    static constexpr float kFlatShare = 0.97f;       // this much of one colour: a blank frame
    static constexpr float kNoiseEdgeShare = 0.35f;  // this many neighbours differ sharply: noise

    // Regions and shares of CheckScene.
    static constexpr Region kSkyBand{0.0f, 0.0f, 1.0f, 0.12f};
    static constexpr Region kCentre{0.3f, 0.35f, 0.7f, 0.7f};
    static constexpr Region kGroundBand{0.0f, 0.88f, 1.0f, 1.0f};
    // A level's road runs up into the sky and a stage may start with the leader alone, so
    // the shares are what a real level frame shows (about 65% sky up top, one person at 1%).
    static constexpr float kSkyShare = 0.5f;
    static constexpr float kCrowdShare = 0.005f;
    static constexpr float kGroundShare = 0.6f;

private:
    template <class Test>
    float Share(const Region& region, Test test) const;

    const std::vector<uint8_t>& rgba_;
    int width_;
    int height_;
};
