/*
 * Checks how an image's material and its own colour combine in the quad it draws. A background
 * material yields a quad with separate bottom and top colours, another material a single tint. The
 * second test also follows ownership, from a shared material to an image's own copy and then to
 * none.
 */
#include <gtest/gtest.h>

#include "platform/render/Material.h"
#include "tests/platform/ui/UiFixture.h"

namespace uitest {
namespace {

class ImageMaterialTest : public UiTest {
public:
    ImageMaterialTest() { canvas = MakeCanvas(); }
    Canvas* canvas;
};

// A background material paints the image's rect from "_Color1" at the bottom to "_Color0" at
// the top; the image's own colour multiplies both.
TEST_F(ImageMaterialTest, ABackgroundMaterialPaintsAVerticalBlend) {
    Material backdrop(Shader::Builtin(ShaderProgram::Background));
    backdrop.SetColor("_Color0", Color(1, 0, 0, 1));
    backdrop.SetColor("_Color1", Color(0, 0, 0, 1));
    Image* image = Panel(canvas, "Backdrop", {0, 0}, {400, 400});
    image->SetSharedMaterial(&backdrop);
    image->SetColor(Color(1, 1, 1, 0.5f));
    const auto quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    const UiQuad& q = quads[0];
    EXPECT_TRUE(q.hasTopColor);
    // The plain fields hold the bottom colour and the top fields the other end. Both alphas are 1
    // * 0.5.
    EXPECT_EQ(q.r, 0.0f);
    EXPECT_EQ(q.a, 0.5f);
    EXPECT_EQ(q.topR, 1.0f);
    EXPECT_EQ(q.topG, 0.0f);
    EXPECT_EQ(q.topA, 0.5f);
    EXPECT_GT(q.corners[1].y, q.corners[0].y) << "corners 1 and 2 are the top edge";
}

TEST_F(ImageMaterialTest, AnotherMaterialTintsAndTheOwnCopyLeavesTheSharedOneAlone) {
    Material tint(Shader::Builtin(ShaderProgram::Unlit));
    tint.SetColor(Color(0.5f, 1, 1, 1));
    Image* a = Panel(canvas, "A", {-200, 0}, {100, 100});
    Image* b = Panel(canvas, "B", {200, 0}, {100, 100});
    a->SetSharedMaterial(&tint);
    b->SetSharedMaterial(&tint);
    EXPECT_EQ(Draw()[0].r, 0.5f);
    EXPECT_FALSE(Draw()[0].hasTopColor);
    // Asking for material() gives this image its own copy and makes it the one in use, so the new
    // colour reaches neither B nor the original.
    a->material()->SetColor(Color(0.25f, 1, 1, 1));
    const auto quads = Draw();
    EXPECT_EQ(quads[0].r, 0.25f);
    EXPECT_EQ(quads[1].r, 0.5f) << "the other image still draws the shared material";
    EXPECT_EQ(tint.color().r, 0.5f);
    EXPECT_EQ(a->sharedMaterial(), a->material());
    a->SetSharedMaterial(nullptr);
    // With nothing assigned, material() returns null and creates no copy.
    EXPECT_EQ(a->material(), nullptr);
    EXPECT_EQ(Draw()[0].r, 1.0f) << "no material: the plain colour";
}

}  // namespace
}  // namespace uitest
