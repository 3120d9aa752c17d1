#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiDrawList.h"

// One sprite of the atlas: where it is and how its corners slice.
struct SpriteInfo {
    std::string name;
    std::uint32_t texture = kUiTextureWhite;
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};  // inside its page, 0..1
    Vector2 size;                      // pixels
    // Unstretched border for sliced drawing, pixels: left, bottom, right, top.
    float border[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// The UI's own sprites, drawn on the CPU once into one atlas page at start: the art of
// this game is flat shapes, so no image files. Shapes are white (tinted by the image's
// colour) except the coin, which carries its gold. Edges are antialiased from signed
// distances; each sprite's edge pixels are repeated one pixel outwards so filtering at
// its rim never reads a neighbour.
class SpriteAtlas {
public:
    // Draws every sprite into `page`, which becomes texture `textureId`.
    SpriteAtlas(UiTextureImage& page, std::uint32_t textureId);

    // Null for an unknown name; the empty name and "white" are the plain white pixel.
    const SpriteInfo* Find(std::string_view name) const;
    const std::vector<SpriteInfo>& sprites() const { return sprites_; }

private:
    std::vector<SpriteInfo> sprites_;
    SpriteInfo white_;
};
