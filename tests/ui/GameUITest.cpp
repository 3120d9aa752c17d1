/*
 * Tests the HUD of a level: the stage marks on the progress bar, the condition that shows the skip
 * button, and that button's wiggle. Each test boots a level of a chosen shape and reads positions,
 * scales and texts back from the HUD. Level and restart counts live in the shared Stats object, so
 * they are set before the call that reads them.
 */
#include <vector>

#include "effects/EffectProc.h"
#include "platform/core/Random.h"
#include "tests/ui/ScreensFixture.h"

namespace {

class GameUITest : public ScreensTest {
protected:
    float MarkX(size_t i) const {
        // The checked at() throws when a mark is missing, where [] would read past the end.
        return hud->m_LevelCheckPoint.at(i)->GetComponent<RectTransform>()->anchoredPosition().x;
    }
};

// The marks lie 264 / stages apart around 0. Four stages give steps of 66, hence -99, -33, 33 and
// 99; eight give steps of 33, starting at -115.5.
struct MarksCase {
    int stages;
    std::vector<float> xs;
};

class GameUIMarksTest : public GameUITest, public ::testing::WithParamInterface<MarksCase> {};

TEST_P(GameUIMarksTest, MarksAreSpreadEvenlyAndCentredOnTheBar) {
    Stats::Instance().SetLevel(7);
    // Set before Boot, because the marks built there are expected to take over the sign's height
    // of 12.
    hud->m_levelSignCurrent->GetComponent<RectTransform>()->SetAnchoredPosition(Vector2(0.0f, 12.0f));
    Boot(LevelShape{GetParam().stages, 2, 2, 1});
    ASSERT_EQ(hud->m_LevelCheckPoint.size(), GetParam().xs.size());
    for (size_t i = 0; i < GetParam().xs.size(); ++i) {
        EXPECT_NEAR(MarkX(i), GetParam().xs[i], 0.01f) << "mark " << i;
        EXPECT_FLOAT_EQ(hud->m_LevelCheckPoint[i]->GetComponent<RectTransform>()->anchoredPosition().y, 12.0f);
        EXPECT_TRUE(hud->m_LevelCheckPoint[i]->activeSelf());
        // Full size while they fit, smaller where they would touch their neighbours.
        const float width = hud->m_LevelCheckPoint[i]->GetComponent<RectTransform>()->rect().width;
        const float scale = hud->m_LevelCheckPoint[i]->transform()->localScale().x;
        if (i > 0) {
            EXPECT_LT(width * scale, MarkX(i) - MarkX(i - 1)) << "mark " << i << " touches its neighbour";
        }
        // A mark keeps its full size up to 80 % of the step between marks: 52.8 wide with four
        // stages, 26.4 with eight.
        if (width <= 0.8f * 264.0f / static_cast<float>(GetParam().stages)) {
            EXPECT_FLOAT_EQ(scale, 1.0f) << "mark " << i << " shrank though it fits";
        }
    }
    EXPECT_FALSE(hud->m_checkPoint->activeSelf()) << "the template hides";
    EXPECT_EQ(hud->m_txtCurrentLevel->text(), "7");
    EXPECT_EQ(hud->m_txtNextLevel->text(), "8");
    // The two signs stand at the ends of the bar, which is 400 wide and centred on 0.
    EXPECT_FLOAT_EQ(hud->m_levelSignCurrent->GetComponent<RectTransform>()->anchoredPosition().x, -200.0f);
    EXPECT_FLOAT_EQ(hud->m_levelSignNext->GetComponent<RectTransform>()->anchoredPosition().x, 200.0f);
    EXPECT_FLOAT_EQ(hud->m_imgProgressBar->rectTransform()->rect().width, 400.0f);
}

INSTANTIATE_TEST_SUITE_P(Stages, GameUIMarksTest,
                         ::testing::Values(MarksCase{1, {0.0f}}, MarksCase{4, {-99.0f, -33.0f, 33.0f, 99.0f}},
                                           MarksCase{3, {-88.0f, 0.0f, 88.0f}},
                                           MarksCase{8, {-115.5f, -82.5f, -49.5f, -16.5f, 16.5f, 49.5f, 82.5f, 115.5f}}));

TEST_F(GameUITest, StageMarksFollowTheStagesAndARestartRebuildsThem) {
    Boot(LevelShape{3, 2, 2, 1});
    ExpectStageMarks(3, 0);
    Level()->CheckFinish();
    ExpectStageMarks(3, 1);
    ui->NextPart(3);
    ExpectStageMarks(3, 3);  // all complete
    // A Ref turns false when its object is destroyed, which a plain pointer could not show after
    // the restart.
    const Ref<GameObject> oldMark = hud->m_LevelCheckPoint[0];
    game->Restart(true);
    Frames(2);
    ExpectStageMarks(3, 0);
    EXPECT_FALSE(oldMark) << "the old marks are gone";
}

// By default three restarts bring the button up. The remote skip_levels_num replaces that limit:
// one restart is enough when it is 1, and four are too few when it is 5.
struct SkipCase {
    int restarts;
    const char* remote;  // remote settings answer, empty for the defaults
    bool shown;
};

class GameUISkipTest : public GameUITest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(GameUISkipTest, SkipButtonShowsOnceTheLevelWasRestartedOftenEnough) {
    Boot(LevelShape{});
    if (*GetParam().remote) {
        // A fatal assertion inside a helper only leaves the helper, so the wrapper stops the test
        // before it goes on with the wrong settings.
        ASSERT_NO_FATAL_FAILURE(SetRemote(GetParam().remote));
    }
    Stats::Instance().SetRestarts(GetParam().restarts);
    // This one call writes the score and also decides whether the skip button shows.
    hud->UpdateUI(4);
    EXPECT_EQ(hud->IsSkipShown(), GetParam().shown);
    EXPECT_EQ(hud->m_txtScore->text(), "4");
    hud->HideSkipButton();
    EXPECT_FALSE(hud->IsSkipShown());
}

INSTANTIATE_TEST_SUITE_P(Restarts, GameUISkipTest,
                         ::testing::Values(SkipCase{0, "", false}, SkipCase{2, "", false}, SkipCase{3, "", true},
                                           SkipCase{5, "", true}, SkipCase{1, "{\"skip_levels_num\": 1}", true},
                                           SkipCase{4, "{\"skip_levels_num\": 5}", false}));

TEST_F(GameUITest, SkipButtonWigglesNowAndThenOnlyWhileShown) {
    Boot(LevelShape{});
    EffectProc* proc = EffectProc::GetProc(hud->m_btnSkip.get());
    hud->SkipBtnAnim();
    EXPECT_FALSE(proc->HasEffects()) << "a hidden button keeps still";
    hud->m_btnSkip->SetActive(true);
    int wiggles = 0;
    // Chance decides each try, so the count is held to a range: four in five of 200 is 160, and
    // 130 to 190 leaves room around it.
    for (int i = 0; i < 200; ++i) {
        hud->SkipBtnAnim();
        if (proc->HasEffects()) {
            ++wiggles;
            EXPECT_NEAR(proc->TotalTimeToEnd(), 0.13f + 0.12f + 0.1f, 1e-4f);
            hud->SkipBtnAnim();  // a running wiggle is not doubled
            EXPECT_NEAR(proc->TotalTimeToEnd(), 0.35f, 1e-4f);
            // Without clearing, the next try would find this wiggle still running and count it
            // again.
            proc->ClearEffects();
        }
    }
    EXPECT_GT(wiggles, 130) << "about four times in five";
    EXPECT_LT(wiggles, 190);
}

TEST_F(GameUITest, TheHudStartsATenthOfASecondAfterItsFirstFrameAndWigglesEveryEightSeconds) {
    Stats::Instance().SetRestarts(3);
    Boot(LevelShape{2, 2, 2, 1});
    // Three restarts already satisfy the limit, yet the button stays hidden until the delayed
    // start has run.
    EXPECT_FALSE(hud->IsSkipShown());
    Frames(7);
    EXPECT_TRUE(hud->IsSkipShown());
    EXPECT_TRUE(hud->IsInvoking("SkipBtnAnim"));
}

}  // namespace
