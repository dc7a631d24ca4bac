#include <gtest/gtest.h>

#include "Zentrovia/controls/CAnimation.h"
#include "Zentrovia/controls/CCheckButtonEx.h"
#include "tests/controls/ControlsTestSupport.h"

using namespace platform;

namespace {

class CheckButtonGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            buttons[i].CreateIn(&host, 100 + i, true, 10 + 40 * i, 10, 40 + 40 * i, 30, QString(), QString());
        }
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                if (i != j) buttons[i].links.push_back(&buttons[j]);
            }
        }
    }
    void ClickButton(int i) { host.Click(20 + 40 * i, 20); }
    std::vector<bool> Checked() const {
        return {buttons[0].isChecked, buttons[1].isChecked, buttons[2].isChecked};
    }

    RecordingHost host;
    CCheckButtonEx buttons[3];
};

TEST_F(CheckButtonGroupTest, ClickMovesTheCheckAndClickingTheCheckedOneKeepsIt) {
    buttons[0].SetChecked(true);
    ClickButton(1);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, true, false}));
    ClickButton(1);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, true, false}));
    ClickButton(2);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(host.posted, (std::vector<PostedMessage>{Command(101), Command(101), Command(102)}));
}

TEST_F(CheckButtonGroupTest, SetCheckedMovesTheCheckAndUncheckingTheOnlyCheckedOneIsRefused) {
    buttons[2].SetChecked(true);
    buttons[0].SetChecked(true);
    EXPECT_EQ(Checked(), (std::vector<bool>{true, false, false}));
    buttons[0].SetChecked(false);
    EXPECT_EQ(Checked(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(host.posted.empty());
}

TEST_F(CheckButtonGroupTest, ReleaseOutsideRunsTheRuleButPostsNothing) {
    host.Send(WM_LBUTTONDOWN, 20 + 40, 20);
    host.Send(WM_LBUTTONUP, 300, 300);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(host.posted.empty());
}

TEST(CheckButtonTest, LoneButtonTogglesOnEveryClickAndIgnoresSetCheckedFalse) {
    RecordingHost host;
    CCheckButtonEx lone;
    lone.CreateIn(&host, 7, true, 0, 0, 20, 20, QString(), QString());
    host.Click(5, 5);
    EXPECT_TRUE(lone.isChecked);
    lone.SetChecked(false);
    EXPECT_TRUE(lone.isChecked);
    host.Send(WM_MOUSEMOVE, 50, 50);
    host.Click(5, 5);
    EXPECT_FALSE(lone.isChecked);
}

TEST(CheckButtonTest, FrameShowsHoverUnlessSuppressedThenTheCheck) {
    SettingsTestFolder folder;
    const QString strip = WriteStrip(folder, "check.png", 20, 20, 3);
    RecordingHost host;
    CCheckButtonEx button;
    button.CreateIn(&host, 7, false, 0, 0, 20, 20, QString(), strip);
    button.isChecked = true;
    EXPECT_EQ(FrameAt(host.Paint(20, 20), 10, 10), 2);
    host.Send(WM_MOUSEMOVE, 5, 5);
    EXPECT_EQ(FrameAt(host.Paint(20, 20), 10, 10), 1);
    button.noHoverFrame = true;
    EXPECT_EQ(FrameAt(host.Paint(20, 20), 10, 10), 2);
    button.isChecked = false;
    EXPECT_EQ(FrameAt(host.Paint(20, 20), 10, 10), 0);
}

TEST(AnimationTest, StartsItsTimerAndWrapsAfterTheLastFrame) {
    SettingsTestFolder folder;
    const QString strip = WriteStrip(folder, "eye.png", 10, 10, 13);
    RecordingHost host;
    CAnimation eye;
    eye.CreateIn(&host, 3008, false, 0, 0, 10, 10, QString(), strip);
    eye.frameCount = 13;
    EXPECT_EQ(host.timers, (std::vector<std::pair<unsigned, unsigned>>{{500, 500}}));
    std::vector<int> shown;
    for (int tick = 0; tick < 14; ++tick) {
        eye.HandleMessage(WM_TIMER, 500, 0);
        shown.push_back(FrameAt(host.Paint(10, 10), 5, 5));
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 1}));
    EXPECT_EQ(host.repaints, 14);
    ASSERT_EQ(host.posted.size(), 14u);
    EXPECT_EQ(host.posted[0], Command(3008, 0x113));
    EXPECT_EQ(LowWord(host.posted[0].wParam), 3008u);
    EXPECT_EQ(HighWord(host.posted[0].wParam), 0x113u);
}

TEST(AnimationTest, OtherTimersDisabledAndHiddenAnimationsDoNotTick) {
    RecordingHost host;
    CAnimation eye;
    eye.CreateIn(&host, 3008, true, 0, 0, 10, 10, QString(), QString());
    eye.HandleMessage(WM_TIMER, 10, 0);
    eye.SetEnabled(false);
    eye.HandleMessage(WM_TIMER, 500, 0);
    eye.SetEnabled(true);
    eye.showState = CControls::kHidden;
    eye.HandleMessage(WM_TIMER, 500, 0);
    EXPECT_EQ(eye.currentFrame, 0);
    EXPECT_TRUE(host.posted.empty());
}

}  // namespace
