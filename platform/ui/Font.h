#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One TrueType face, read whole into memory and rasterised with stb_truetype. Metrics are
// in font units; multiply by ScaleForSize(size) for pixels of a `size` pixel em.
class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null, with the reason in `error`, when the file is missing or is not a font.
    static std::unique_ptr<Font> Load(const std::string& path, std::string& error);

    const std::string& path() const { return path_; }
    float ScaleForSize(float pixelSize) const;
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }  // negative: below the baseline
    int lineGap() const { return lineGap_; }
    int lineHeight() const { return ascent_ - descent_ + lineGap_; }
    // Horizontal advance of a code point, font units.
    float Advance(std::uint32_t codepoint) const;

    // A glyph's coverage at `pixelSize`, rows from the top, and where it sits: xOffset from the
    // pen, yTop the rows above the baseline (stb's box). Empty for blank glyphs.
    struct Bitmap {
        int width = 0;
        int height = 0;
        int xOffset = 0;
        int yTop = 0;
        std::vector<std::uint8_t> coverage;
    };
    void Rasterize(std::uint32_t codepoint, int pixelSize, Bitmap& out) const;

private:
    Font();
    struct Face;
    std::unique_ptr<Face> face_;
    std::string path_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
    mutable std::vector<float> asciiAdvance_;  // -1 until asked
};
