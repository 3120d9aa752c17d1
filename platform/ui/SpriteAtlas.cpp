/*
 * Paints a fixed set of shapes by asking, for each pixel, how far its centre lies from the shape's
 * edge and turning that distance into alpha. Recipes pairs each name with a shading function built
 * from the distance helpers, and Drawn runs them all once, packing the results in rows on one
 * square page and noting where each went. The constructor then copies that shared page and sprite
 * list and stamps its own texture id on the copies, so several atlases can be built from one
 * drawing.
 */
#include "platform/ui/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

constexpr int kPageSize = 512;

float Length(Vector2 v) { return v.magnitude(); }

float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a;
    // The ends a and b must differ, because the squared length is the divisor. Clamping t keeps
    // the nearest point on the segment, which gives strokes round ends.
    float t = std::clamp(Vector2::Dot(p - a, ab) / ab.sqrMagnitude(), 0.0f, 1.0f);
    return Length(p - (a + ab * t));
}

// Signed distance to a rounded box around `centre` (negative inside).
float RoundedBox(Vector2 p, Vector2 centre, Vector2 halfSize, float radius) {
    // The box is shrunk by the radius, measured with square corners, then grown back by
    // subtracting the radius. For the panel, pixel (0.5, 32) gives q = (19.5, -12) and a distance
    // of 19.5 - 20 = -0.5, just fully covered.
    Vector2 q{std::abs(p.x - centre.x) - halfSize.x + radius, std::abs(p.y - centre.y) - halfSize.y + radius};
    Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Circle(Vector2 p, Vector2 centre, float radius) { return Length(p - centre) - radius; }

// Signed distance to a closed polygon: the nearest edge, negative inside (even-odd rule).
float Polygon(Vector2 p, const std::vector<Vector2>& points) {
    float best = 1e9f;
    bool inside = false;
    // j trails i and starts at the last point, so the closing edge is tested too.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Vector2 a = points[j], b = points[i];
        best = std::min(best, SegmentDistance(p, a, b));
        // The uneven comparison counts a vertex level with p for only one of two edges that cross
        // there, and skips horizontal edges before the division by their zero height.
        if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
    }
    return inside ? -best : best;
}

// The edge fades over one pixel: a distance of -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
float Coverage(float signedDistance) { return std::clamp(0.5f - signedDistance, 0.0f, 1.0f); }

struct Rgba {
    float r, g, b, a;
};

// Straight-alpha "over".
Rgba Over(Rgba top, Rgba under) {
    float a = top.a + under.a * (1.0f - top.a);
    // Nothing visible in either layer, and mix would divide by zero.
    if (a <= 0.0f) return {0, 0, 0, 0};
    auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1.0f - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

Rgba White(float coverage) { return {1.0f, 1.0f, 1.0f, coverage}; }

std::vector<Vector2> StarPoints(Vector2 centre, float outer, float inner) {
    std::vector<Vector2> points;
    for (int i = 0; i < 10; ++i) {
        // Starts at 90 degrees so that the first tip points up, then turns 36 degrees a step, tips
        // at even i and notches at odd.
        float angle = std::numbers::pi_v<float> * 0.5f + static_cast<float>(i) * std::numbers::pi_v<float> / 5.0f;
        float r = (i % 2 == 0) ? outer : inner;
        points.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
    }
    return points;
}

struct Recipe {
    const char* name;
    int size;
    float border;  // sliced border on every side, pixels
    std::function<Rgba(Vector2)> shade;  // sprite pixels, y up, pixel centres at +0.5
};

std::vector<Recipe> Recipes() {
    std::vector<Recipe> recipes;
    recipes.push_back({"panel", 64, 24.0f, [](Vector2 p) {
                           // The corner radius of 20 stays inside the 24 pixel border, so slicing
                           // never stretches the curve; 64 - 2 * 24 leaves 16 pixels in the middle
                           // to stretch.
                           return White(Coverage(RoundedBox(p, {32, 32}, {32, 32}, 20.0f)));
                       }});
    recipes.push_back({"circle", 128, 0.0f, [](Vector2 p) { return White(Coverage(Circle(p, {64, 64}, 63.0f))); }});
    recipes.push_back({"coin", 128, 0.0f, [](Vector2 p) {
                           const Vector2 c{64, 64};
                           // Kept static because this function runs for each of the 128 x 128
                           // pixels.
                           static const auto star = StarPoints(c, 26.0f, 12.0f);
                           Rgba out{0.80f, 0.55f, 0.08f, Coverage(Circle(p, c, 63.0f))};
                           out = Over({1.00f, 0.80f, 0.18f, Coverage(Circle(p, c, 53.0f))}, out);
                           // Taking the absolute distance from a circle of radius 42 and
                           // subtracting 2 makes a ring from radius 40 to 44.
                           out = Over({0.90f, 0.64f, 0.10f, Coverage(std::abs(Length(p - c) - 42.0f) - 2.0f)}, out);
                           out = Over({0.93f, 0.68f, 0.12f, Coverage(Polygon(p, star))}, out);
                           return out;
                       }});
    recipes.push_back({"star", 128, 0.0f, [](Vector2 p) {
                           static const auto points = StarPoints({64, 60}, 62.0f, 27.0f);
                           return White(Coverage(Polygon(p, points)));
                       }});
    recipes.push_back({"check", 128, 0.0f, [](Vector2 p) {
                           float d = std::min(SegmentDistance(p, {22, 66}, {52, 34}), SegmentDistance(p, {52, 34}, {106, 96}));
                           return White(Coverage(d - 11.0f));
                       }});
    recipes.push_back({"lock", 128, 0.0f, [](Vector2 p) {
                           const Vector2 arc{64, 82};
                           // A half ring above the arc's centre and two straight legs below it;
                           // the legs stand at x = 64 - 27 and 64 + 27, so they meet the ring's
                           // ends. They run down to y = 60, inside the body, whose top is at 76,
                           // so no gap shows.
                           float shackle = p.y >= arc.y ? std::abs(Length(p - arc) - 27.0f)
                                                        : std::min(SegmentDistance(p, {37, arc.y}, {37, 60}),
                                                                   SegmentDistance(p, {91, arc.y}, {91, 60}));
                           shackle -= 8.0f;
                           float body = RoundedBox(p, {64, 40}, {46, 36}, 10.0f);
                           float keyhole = std::min(Circle(p, {64, 48}, 9.0f), RoundedBox(p, {64, 34}, {4.0f, 12.0f}, 2.0f));
                           // The smaller distance joins two shapes, and the larger one with a
                           // negated distance cuts a shape out. The hole is cut from the body
                           // before the shackle is joined.
                           return White(Coverage(std::min(shackle, std::max(body, -keyhole))));
                       }});
    return recipes;
}

void Put(UiTextureImage& page, int x, int y, Rgba c) {
    std::uint8_t* px = &page.rgba[(static_cast<size_t>(y) * page.width + x) * 4];
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    px[0] = byte(c.r);
    px[1] = byte(c.g);
    px[2] = byte(c.b);
    px[3] = byte(c.a);
}

void Copy(UiTextureImage& page, int fromX, int fromY, int toX, int toY) {
    std::uint8_t* from = &page.rgba[(static_cast<size_t>(fromY) * page.width + fromX) * 4];
    std::uint8_t* to = &page.rgba[(static_cast<size_t>(toY) * page.width + toX) * 4];
    std::copy(from, from + 4, to);
}

}  // namespace

namespace {
struct DrawnPage {
    std::vector<std::uint8_t> rgba;
    std::vector<SpriteInfo> sprites;
};

// Drawn once per process: the shapes never change, and drawing them is the slow part of
// starting a UI.
const DrawnPage& Drawn() {
    static const DrawnPage drawn = [] {
        DrawnPage out;
        UiTextureImage page;
        page.width = page.height = kPageSize;
        page.rgba.assign(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
        // Shelves, two pixels apart: one for the repeated edge, one left empty.
        int x = 1, y = 1, shelfHeight = 0;
        for (const Recipe& recipe : Recipes()) {
            // The extra 1 reserves the column for the right rim. Four sprites fit the first row;
            // the fifth would need 457 + 128 + 1 = 586, so it starts a second row at y = 1 + 128 +
            // 2 = 131.
            if (x + recipe.size + 1 > kPageSize) {
                x = 1;
                y += shelfHeight + 2;
                shelfHeight = 0;
            }
            for (int py = 0; py < recipe.size; ++py)
                for (int px = 0; px < recipe.size; ++px)
                    Put(page, x + px, y + py, recipe.shade({static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f}));
            // Running one step past both ends with a clamped source fills the four rim corners as
            // well as the sides.
            for (int i = -1; i <= recipe.size; ++i) {
                const int cx = x + std::clamp(i, 0, recipe.size - 1), cy = y + std::clamp(i, 0, recipe.size - 1);
                Copy(page, cx, y, x + i, y - 1);
                Copy(page, cx, y + recipe.size - 1, x + i, y + recipe.size);
                Copy(page, x, cy, x - 1, y + i);
                Copy(page, x + recipe.size - 1, cy, x + recipe.size, y + i);
            }
            SpriteInfo info;
            info.name = recipe.name;
            const float inv = 1.0f / static_cast<float>(kPageSize);
            // The rect leaves out the rim, so the panel at x = 1 starts at 1/512 and is 64/512 =
            // 0.125 wide.
            info.uv = {static_cast<float>(x) * inv, static_cast<float>(y) * inv, static_cast<float>(recipe.size) * inv,
                       static_cast<float>(recipe.size) * inv};
            info.size = {static_cast<float>(recipe.size), static_cast<float>(recipe.size)};
            std::fill(std::begin(info.border), std::end(info.border), recipe.border);
            out.sprites.push_back(info);
            // The two-pixel step holds this sprite's right rim and the next one's left rim: the
            // panel fills columns 1 to 64, its rim is 65, and the circle's rim is 66.
            x += recipe.size + 2;
            shelfHeight = std::max(shelfHeight, recipe.size);
        }
        out.rgba = std::move(page.rgba);
        return out;
    }();
    return drawn;
}
}  // namespace

SpriteAtlas::SpriteAtlas(UiTextureImage& page, std::uint32_t textureId) {
    const DrawnPage& drawn = Drawn();
    page.width = kPageSize;
    page.height = kPageSize;
    page.rgba = drawn.rgba;
    ++page.version;
    sprites_ = drawn.sprites;
    // The cached sprites carry no page id of their own, since the id belongs to each atlas; only
    // the copies are changed.
    for (SpriteInfo& s : sprites_) s.texture = textureId;
    white_.name = "white";
    white_.size = {1.0f, 1.0f};
}

// A linear search over a short list. The pointer leads into this atlas, so it must not outlive it.
const SpriteInfo* SpriteAtlas::Find(std::string_view name) const {
    if (name.empty() || name == "white") return &white_;
    for (const SpriteInfo& s : sprites_)
        if (s.name == name) return &s;
    return nullptr;
}
