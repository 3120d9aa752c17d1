#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"

class Component;

// What the UI hands the renderer each frame: a flat list of textured, coloured quads in
// screen pixels (origin bottom-left, y up, like pointer positions), in draw order (first
// quad at the back), and the renderers under screen-space canvases with their places among
// the quads (sceneObjects), which the renderer draws there. UiSystem rebuilds it in its LateUpdate hook; draw it after that (the
// renderer's LateUpdate if it was added after UiSystem, or its EndOfFrame). Read it with
// Engine::Current().GetSubsystem<UiSystem>()->drawList() (platform/ui/UiSystem.h).
//
// Drawing: two triangles per quad, corners 0-1-2 and 0-2-3. Fragment = texture(uv) * colour,
// blended with straight alpha (SRC_ALPHA, ONE_MINUS_SRC_ALPHA). Where hasClip is set,
// scissor to the clip rect. Plain rects are axis aligned; a radially filled image or a
// world-space canvas gives general quadrilaterals, so always use the four corners. Winding
// varies, so draw without face culling.

// Texture ids of UiQuad::texture; also indexes into UiDrawList::textures.
enum : std::uint32_t {
    kUiTextureWhite = 0,        // a 1x1 white pixel: solid colour
    kUiTextureFont = 1,         // the glyph atlas (white, coverage in alpha)
    kUiTextureSpriteFirst = 2,  // procedural sprite pages from here on
};

struct UiVertex {
    float x = 0.0f, y = 0.0f;  // screen pixels
    float u = 0.0f, v = 0.0f;  // 0..1; v = 0 is the first row of UiTextureImage::rgba
};

struct UiRect {
    float xMin = 0.0f, yMin = 0.0f, xMax = 0.0f, yMax = 0.0f;  // screen pixels
};

struct UiQuad {
    // Bottom-left, top-left, top-right, bottom-right for a plain rect.
    UiVertex corners[4];
    // Straight (not premultiplied) RGBA 0..1; alpha already includes every canvas group above.
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    // A vertical blend: corners 1 and 2 (the top edge of a plain rect) take this colour instead.
    bool hasTopColor = false;
    float topR = 1.0f, topG = 1.0f, topB = 1.0f, topA = 1.0f;
    std::uint32_t texture = kUiTextureWhite;
    bool hasClip = false;
    UiRect clip;
};

// CPU copy of an atlas. Upload again whenever version differs from the one uploaded last
// (glyphs added, atlas grown); the size may change with it.
struct UiTextureImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, row 0 first (upload as is)
    std::uint32_t version = 0;
};

// A 3D object under a screen-space canvas (a renderer: a model, a posed person, particles):
// the renderer draws it between the quads, after quads [0, atQuad) and before the rest,
// in that canvas's units (its world position is in screen pixels, z towards the back).
struct UiSceneObject {
    std::uint32_t atQuad = 0;
    Ref<Component> renderer;  // empty once it is gone (freed after the layout)
    std::uint32_t canvas = 0; // the root canvas's place in this frame's drawing order
    std::uint8_t renderMode = 0;  // the root canvas's RenderMode
    float planeDistance = 100.0f;
    bool hasClip = false;
    UiRect clip;
};

struct UiDrawList {
    int screenWidth = 0;   // Screen::width/height the list was laid out for
    int screenHeight = 0;
    std::vector<UiQuad> quads;
    std::vector<UiSceneObject> sceneObjects;  // in drawing order
    // Indexed by texture id; every id a quad uses has an entry (textures[0] is the white pixel).
    const std::vector<UiTextureImage>* textures = nullptr;
};
