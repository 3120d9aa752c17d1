/*
 * Checks the debug text of UIProc and its shared instance, with no windows attached. The fixture
 * builds a canvas with the controller and hangs a text object under it, which is the one DebugOut
 * writes to. Text and line count are compared together, since both must start over at once.
 */
#include "platform/ui/Text.h"
#include "tests/platform/EngineFixture.h"
#include "ui/UIProc.h"

namespace {

class UIProcTest : public EngineTest {
protected:
    UIProcTest() {
        GameObject* canvas = GameObject::Create("Canvas");
        ui = canvas->AddComponent<UIProc>();
        text = GameObject::Create("Debug");
        text->transform()->SetParent(canvas->transform());
        label = text->AddComponent<Text>();
        ui->m_txtDebug = Ref<GameObject>(text);
    }
    const std::string& Shown() const { return ui->debugText(); }

    UIProc* ui = nullptr;
    GameObject* text = nullptr;
    Text* label = nullptr;
};

TEST_F(UIProcTest, TheLineAfterThirtyFiveEmptiesTheTextFirst) {
    std::string expected;
    for (int i = 1; i <= 35; ++i) {
        ui->DebugOut("line " + std::to_string(i));
        expected += "line " + std::to_string(i) + "\n";
    }
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(ui->m_txtDebugLines, 35);
    ui->DebugOut("line 36");
    EXPECT_EQ(Shown(), "line 36\n");
    EXPECT_EQ(label->text(), "line 36\n") << "the label shows the debug text";
    EXPECT_EQ(ui->m_txtDebugLines, 1);
}

TEST_F(UIProcTest, NothingIsWrittenWhileTheTextIsHidden) {
    ui->DebugOut("shown");
    text->SetActive(false);
    ui->DebugOut("hidden");
    // The text is switched on again first, so that the canvas alone hides it in the next step.
    text->SetActive(true);
    ui->gameObject()->SetActive(false);  // hidden with its canvas, too
    ui->DebugOut("hidden with the canvas");
    EXPECT_EQ(Shown(), "shown\n");
    EXPECT_EQ(ui->m_txtDebugLines, 1);
}

TEST_F(UIProcTest, TheLastControllerMadeIsTheInstanceWhileItLives) {
    EXPECT_EQ(UIProc::Instance(), ui);
    UIProc* second = GameObject::Create("Second")->AddComponent<UIProc>();
    EXPECT_EQ(UIProc::Instance(), second);
    Object::Destroy(second->gameObject());
    Frames(1);
    // The first controller is still alive here, yet the instance does not fall back to it.
    EXPECT_EQ(UIProc::Instance(), nullptr);
}

}  // namespace
