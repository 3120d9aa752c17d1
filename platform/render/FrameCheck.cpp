/*
 * Judges a rendered frame from its raw RGBA bytes by counting pixels. Share walks a region and
 * counts the pixels that pass a test; ShareNear tests plain channel distance, ShareLike the hue
 * within a range of brightness. Faults makes its own pass over the whole frame, and CheckScene
 * measures sky, crowd and ground only when Faults finds nothing. The pixels are held by reference,
 * so the caller's vector must outlive the checker.
 */
#include "platform/render/FrameCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

FrameCheck::FrameCheck(const std::vector<uint8_t>& rgba, int width, int height) : rgba_(rgba), width_(width), height_(height) {}

template <class Test>
float FrameCheck::Share(const Region& region, Test test) const {
    // Fractions are truncated to pixel bounds, right and bottom exclusive: on a frame 960 high the
    // sky band, 0 to 0.12, covers rows 0 to 114. Clamping cuts a region that reaches outside the
    // frame down to it.
    const int x0 = std::clamp(static_cast<int>(region.left * static_cast<float>(width_)), 0, width_);
    const int x1 = std::clamp(static_cast<int>(region.right * static_cast<float>(width_)), 0, width_);
    const int y0 = std::clamp(static_cast<int>(region.top * static_cast<float>(height_)), 0, height_);
    const int y1 = std::clamp(static_cast<int>(region.bottom * static_cast<float>(height_)), 0, height_);
    long hits = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = rgba_.data() + (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
            ++total;
            if (test(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f)) ++hits;
        }
    // A region too thin to hold a pixel scores 0 instead of dividing by zero.
    return total ? static_cast<float>(hits) / static_cast<float>(total) : 0.0f;
}

float FrameCheck::ShareNear(const Region& region, const Color& c, float tolerance) const {
    return Share(region, [&](float r, float g, float b) {
        return std::fabs(r - c.r) <= tolerance && std::fabs(g - c.g) <= tolerance && std::fabs(b - c.b) <= tolerance;
    });
}

float FrameCheck::ShareLike(const Region& region, const Color& c, float tolerance) const {
    const float sum = c.r + c.g + c.b;
    // Black has no hue to compare, and the divisions below need a positive sum.
    if (sum <= 0) return 0;
    const float cr = c.r / sum, cg = c.g / sum;
    return Share(region, [&](float r, float g, float b) {
        const float s = r + g + b;
        // Also keeps s above zero for the next line. For (0.8, 0.4, 0.2) the sum is 1.4 and red's
        // part 0.571; the same surface at half light, (0.4, 0.2, 0.1), sums to 0.7 and still has
        // 0.571. Blue needs no test, as the three parts add up to 1.
        if (s < sum * 0.25f || s > sum * 2.0f) return false;
        return std::fabs(r / s - cr) <= tolerance && std::fabs(g / s - cg) <= tolerance;
    });
}

std::vector<std::string> FrameCheck::Faults() const {
    std::vector<std::string> faults;
    const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    if (width_ <= 0 || height_ <= 0 || rgba_.size() < pixels * 4) {
        faults.push_back("no image (" + std::to_string(width_) + " x " + std::to_string(height_) + ")");
        return faults;
    }
    size_t black = 0, edges = 0, pairs = 0;
    std::vector<uint32_t> histogram(4096, 0);  // 4 bits a channel
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const uint8_t* p = rgba_.data() + (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
            if (std::max({p[0], p[1], p[2]}) < 12) ++black;
            // Nearby shades fall into one bin, so slight variation still counts as flat: (255,
            // 128, 16) goes to 15 * 256 + 8 * 16 + 1 = 3969.
            ++histogram[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)];
            // Pairs are horizontal only, and the last column has no right neighbour.
            if (x + 1 < width_) {
                const uint8_t* q = p + 4;
                ++pairs;
                if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 96) ++edges;
            }
        }
    const float n = static_cast<float>(pixels);
    if (static_cast<float>(black) / n >= kBlackShare) {
        faults.push_back("the frame is black");
        // A black frame is also a flat one; returning here reports it once.
        return faults;
    }
    const uint32_t top = *std::max_element(histogram.begin(), histogram.end());
    if (static_cast<float>(top) / n >= kFlatShare) faults.push_back("the frame is one flat colour: nothing but the background was drawn");
    if (pairs && static_cast<float>(edges) / static_cast<float>(pairs) >= kNoiseEdgeShare)
        faults.push_back("the frame is noise: " + std::to_string(100 * edges / pairs) + "% of neighbouring pixels differ sharply");
    return faults;
}

std::vector<std::string> FrameCheck::CheckScene(const SceneColours& expected) const {
    std::vector<std::string> out = Faults();
    if (!out.empty()) return out;
    auto percent = [](float share) { return std::to_string(static_cast<int>(share * 100 + 0.5f)) + "%"; };
    const float sky = ShareNear(kSkyBand, expected.sky, 0.04f);
    if (sky < kSkyShare)
        out.push_back("the top of the frame is not the sky's " + expected.sky.ToHex() + " (" + percent(sky) + " of it, want " + percent(kSkyShare) + ")");
    const float crowd = ShareLike(kCentre, expected.crowd, 0.05f);
    if (crowd < kCrowdShare)
        out.push_back("no crowd of " + expected.crowd.ToHex() + " near the centre (" + percent(crowd) + ", want " + percent(kCrowdShare) + ")");
    const float ground = ShareLike(kGroundBand, expected.ground, 0.05f);
    if (ground < kGroundShare)
        out.push_back("the bottom of the frame is not the ground's " + expected.ground.ToHex() + " (" + percent(ground) + ", want " + percent(kGroundShare) + ")");
    return out;
}
