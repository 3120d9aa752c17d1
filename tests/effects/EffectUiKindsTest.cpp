/*
 * Runs the effects that change drawn components and reads back the text, alpha or sprite they
 * leave there. Each test builds an object with the component, queues the effect on a runner and
 * steps to a chosen frame. As the first frame has zero elapsed time, a 0.4 s effect starts in
 * frame 1, is half way in time in frame 13 and ends in frame 25.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "effects/FxChangeTexture.h"
#include "effects/FxOpacity.h"
#include "effects/FxScore.h"
#include "platform/core/Mathf.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/effects/EffectFixture.h"

namespace {

using namespace effects_test;

// Kinds that act on what is drawn: UI graphics, canvas groups, texts and sprites.
class EffectUiKindsTest : public EffectTest {};

// (0, 250, "{0}", 0.4): 24 frames after the first, the k-th showing 250 sin(k/24 pi/2)
// truncated; the game over window counts its score this way.
TEST_F(EffectUiKindsTest, ScoreCountsUpAlongTheEaseFromTheFirstToTheLastFrame) {
    GameObject* label = Make("score");
    auto* text = label->AddComponent<Text>();
    // A placeholder, so that "0" after one frame proves the effect writes in the frame it starts.
    text->SetText("-");
    EffectProc* proc = EffectProc::GetProc(label);
    Effect* fx = proc->AddEffect(std::make_unique<FxScore>(0, 250, "{0}", 0.4f));
    // No flag was passed: this kind sets next by itself, so an effect queued behind a score can
    // start along with it.
    EXPECT_TRUE(fx->IsNext());
    std::vector<std::string> shown;
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        shown.push_back(text->text());
    }
    EXPECT_EQ(shown[0], "0");
    EXPECT_EQ(shown[6], "95");    // 250 sin(pi/8) = 95.67
    EXPECT_EQ(shown[12], "176");  // 250 sin(pi/4) = 176.78
    EXPECT_EQ(shown[18], "230");  // 250 sin(3pi/8) = 230.97
    EXPECT_EQ(shown[24], "250");
    EXPECT_EQ(shown.back(), "250");
    for (size_t k = 1; k <= 24; ++k) EXPECT_GE(std::stoi(shown[k]), std::stoi(shown[k - 1])) << k;
    EXPECT_FALSE(proc->HasEffects());
}

// The offset is truncated towards zero before the start value is added, which matters when
// counting down: 10 to 0 gives 10 + trunc(-7.07) = 3, while truncating the sum 2.93 would show 2.
TEST_F(EffectUiKindsTest, ScoreMasksCountDownAndSkipObjectsWithoutText) {
    struct Case {
        int from, to;
        const char* mask;
        const char* middle;  // 0.2 s in: from + trunc((to - from) sin(pi/4))
        const char* end;
    };
    const Case cases[] = {
        {0, 250, "+{0} coins", "+176 coins", "+250 coins"},
        {100, -100, "{0}", "-41", "-100"},      // 100 + trunc(-141.42)
        {10, 0, "{{{0}}}", "{3}", "{0}"},       // braces doubled stand for themselves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        auto* text = Make("score")->AddComponent<Text>();
        EffectProc::GetProc(text->gameObject())->AddEffect(std::make_unique<FxScore>(c.from, c.to, c.mask, 0.4f));
        Frames(13);
        EXPECT_EQ(text->text(), c.middle);
        Frames(12);
        EXPECT_EQ(text->text(), c.end);
    }
    GameObject* plain = Make("plain");
    EffectProc::GetProc(plain)->AddEffect(std::make_unique<FxScore>(0, 10, "{0}", 0.4f));
    Frames(25);
    EXPECT_FALSE(EffectProc::GetProc(plain)->HasEffects());
}

// A fade-in queued behind a pause has alpha 0 in the very frame it starts, before it is drawn.
TEST_F(EffectUiKindsTest, OpacityWritesItsStartAlphaBeforeTheFirstDrawnFrame) {
    GameObject* panel = Make("panel");
    auto* image = panel->AddComponent<Image>();
    image->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    EffectProc* proc = EffectProc::GetProc(panel);
    proc->AddEffect(std::make_unique<Effect>(0.5f));
    proc->AddEffect(std::make_unique<FxOpacity>(0.0f, 1.0f, 1.0f, false));
    // The pause has run 29/60 s by now, so the fade is still waiting and must not have touched the
    // alpha.
    Frames(30);
    EXPECT_EQ(image->color().a, 1.0f);
    Frames(1);
    EXPECT_EQ(image->color(), Color(0.2f, 0.4f, 0.6f, 0.0f));
}

// One effect fades the text, the group and the sprite of the same object together, and in a colour
// it replaces the alpha alone. Half way in time the alpha is 1 - 0.75 * 0.7071 = 0.47.
TEST_F(EffectUiKindsTest, OpacityFadesEveryFadablePartOfItsTarget) {
    const float mid = 1.0f - 0.75f * 0.70710678f;  // 1 to 0.25, sin(pi/4) of the way
    GameObject* go = Make("hud");
    auto* text = go->AddComponent<Text>();
    text->SetColor({1, 0, 0, 1});
    auto* group = go->AddComponent<CanvasGroup>();
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->SetColor({0, 1, 0, 1});
    EffectProc::GetProc(go)->AddEffect(std::make_unique<FxOpacity>(1.0f, 0.25f, 1.0f, false));
    Frames(31);
    EXPECT_NEAR(text->color().a, mid, 1e-5f);
    EXPECT_NEAR(group->alpha(), mid, 1e-5f);
    EXPECT_NEAR(sprite->color().a, mid, 1e-5f);
    Frames(30);
    EXPECT_EQ(text->color(), Color(1, 0, 0, 0.25f));
    EXPECT_EQ(group->alpha(), 0.25f);
    EXPECT_EQ(sprite->color(), Color(0, 1, 0, 0.25f));
}

TEST_F(EffectUiKindsTest, ChangeTextureSwapsTheSpriteAtTheEndKeepingItsSize) {
    auto* sprite = Make("badge")->AddComponent<SpriteRenderer>();
    sprite->SetSprite("square");
    sprite->SetSize({2, 3});
    const FieldInfo* pivot = sprite->GetClass().FindField("m_pivot");
    ASSERT_NE(pivot, nullptr);
    // A reference into the sprite itself, so the last check sees what the swap did to the field:
    // the off-centre pivot set here goes back to the middle.
    Vector2& pivotValue = *static_cast<Vector2*>(pivot->access(static_cast<Object*>(sprite)));
    pivotValue = {0, 0.5f};
    // The runner sits on an unrelated object: this kind acts on the renderer it is given, not on
    // its runner's object.
    EffectProc::GetProc(Make())->AddEffect(std::make_unique<FxChangeTexture>(sprite, "circle", 0.5f, false));
    Frames(30);
    EXPECT_EQ(sprite->sprite(), "square");
    Frames(1);
    EXPECT_EQ(sprite->sprite(), "circle");
    EXPECT_EQ(sprite->size(), Vector2(2, 3));
    EXPECT_EQ(pivotValue, Vector2(0.5f, 0.5f));
}

}  // namespace
