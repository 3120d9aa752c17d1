/*
 * Tests a console that keeps one text for each numbered channel and shows one channel at a time.
 * The fixture builds its nodes and a template button in code, then activates the root. Tests write
 * through the static functions and read the stored texts, the button labels and the shown text
 * from the instance.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/platform/EngineFixture.h"
#include "tests/ui/WindowKit.h"
#include "ui/OutTo.h"

namespace {

// A console with one button template, as the content makes it.
class OutToTest : public EngineTest {
protected:
    OutToTest() {
        GameObject* root = windowkit::Node(nullptr, "Console", false);
        GameObject* buttons = windowkit::Node(root, "Channels");
        GameObject* channel = windowkit::ButtonNode(buttons, "Channel");
        windowkit::Label(channel, "Label");
        GameObject* core = windowkit::Node(root, "Core");
        console = root->AddComponent<OutTo>();
        console->m_buttons = buttons;
        console->m_core = core;
        console->m_text = windowkit::Label(core, "Text");
        root->SetActive(true);  // it wakes with its fields set, as a loaded console does
    }
    // Labels come in child order, so a comparison checks the number and order of the buttons too.
    std::vector<std::string> Labels() const {
        std::vector<std::string> out;
        for (Transform* b : console->m_buttons->transform()->children())
            out.push_back(b->gameObject()->GetComponentInChildren<Text>()->text());
        return out;
    }

    OutTo* console = nullptr;
};

TEST_F(OutToTest, AChannelWrittenFirstGetsAButtonAndEmptyEntriesBelowIt) {
    EXPECT_EQ(OutTo::Instance(), console);
    OutTo::Out(3, "hello");
    EXPECT_EQ(console->m_listStrings, (std::vector<std::string>{"", "", "", "hello\n"}));
    // The list has four entries, but channels 1 and 2 only fill the gap below 3 and get no button.
    EXPECT_EQ(console->GetChannels(), (std::vector<int>{0, 3}));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"0", "3"}));
    EXPECT_EQ(console->GetStr(1), "");
    // Channel 9 lies past the end of the list and reads as empty text.
    EXPECT_EQ(console->GetStr(9), "");
    EXPECT_EQ(console->m_text->text(), "") << "channel 0 is shown";
}

TEST_F(OutToTest, TheShownChannelRefreshesAndChannelButtonsSwitch) {
    OutTo::Out("zero");
    EXPECT_EQ(console->m_text->text(), "zero\n");
    OutTo::Out(2, "two");
    EXPECT_EQ(console->m_text->text(), "zero\n") << "another channel writes quietly";
    // The last child is the button added by the first write to channel 2.
    console->m_buttons->transform()->children().back()->gameObject()->GetComponent<Button>()->Press();
    EXPECT_EQ(console->m_currChannel, 2);
    EXPECT_EQ(console->m_text->text(), "two\n");
    OutTo::Out(2, "more");
    EXPECT_EQ(console->m_text->text(), "two\nmore\n");
    console->onClickShow();
    EXPECT_FALSE(console->m_core->activeSelf());
    // Clears more than the shown channel 2: channel 0 is empty afterwards as well.
    OutTo::Clear();
    EXPECT_EQ(console->m_text->text(), "");
    EXPECT_EQ(console->GetStr(0), "");
}

TEST_F(OutToTest, AChannelKeepsItsNewestLinesOnly) {
    for (int i = 0; i < OutTo::kMaxLinesPerChannel + 5; ++i) OutTo::Out(1, "line " + std::to_string(i));
    const std::string text = console->GetStr(1);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), OutTo::kMaxLinesPerChannel);
    // Searching backwards from position 0 can match only at the start of the text.
    EXPECT_EQ(text.rfind("line 5\n", 0), 0u);
}

// Uses no fixture, since the fixture would create a console.
TEST(OutToStaticTest, WithoutAConsoleTheStaticFormsDoNothing) {
    Engine engine;
    ASSERT_EQ(OutTo::Instance(), nullptr);
    OutTo::Out(2, "nobody listens");
    OutTo::SelectChannel(2);
    OutTo::Clear();
}

}  // namespace
