#include <gtest/gtest.h>

#include "Zentrovia/controls/CButtonEx.h"
#include "tests/controls/ControlsTestSupport.h"

using namespace platform;

namespace {

struct MouseStep {
    unsigned message;
    int x;
    int y;
};

constexpr MouseStep Move(int x, int y) { return {WM_MOUSEMOVE, x, y}; }
constexpr MouseStep Down(int x, int y) { return {WM_LBUTTONDOWN, x, y}; }
constexpr MouseStep Up(int x, int y) { return {WM_LBUTTONUP, x, y}; }
constexpr MouseStep kDisable{0, 0, 0};

// The button lies at (10, 10)-(40, 30); (20, 20) is inside, (60, 60) outside.
struct DispatchCase {
    const char* name;
    int showState;
    std::vector<MouseStep> steps;
    int expectedFrame;  // -1: nothing painted
    std::vector<PostedMessage> expectedPosts;
};

class DispatcherTest : public ::testing::Test {
protected:
    SettingsTestFolder folder;
    QString stripPath = WriteStrip(folder, "button.png", 30, 20, 3);
};

TEST_F(DispatcherTest, MouseSequencesGiveFramesAndCommands) {
    const std::vector<DispatchCase> cases = {
        {"hover", 5, {Move(20, 20)}, 1, {}},
        {"press shows the pressed frame", 5, {Move(20, 20), Down(20, 20)}, 2, {}},
        {"click posts its id and shows frame 0 while still over the button",
         5,
         {Move(20, 20), Down(20, 20), Up(20, 20), Move(22, 21)},
         0,
         {Command(77)}},
        {"hover comes back only after leaving and entering again",
         5,
         {Move(20, 20), Down(20, 20), Up(20, 20), Move(60, 60), Move(20, 20)},
         1,
         {Command(77)}},
        {"release outside posts nothing and shows frame 0",
         5,
         {Move(20, 20), Down(20, 20), Move(60, 60), Up(60, 60)},
         0,
         {}},
        {"leaving while held keeps the pressed frame", 5, {Move(20, 20), Down(20, 20), Move(60, 60)}, 2, {}},
        {"coming back while held shows the hover frame",
         5,
         {Move(20, 20), Down(20, 20), Move(60, 60), Move(20, 20)},
         1,
         {}},
        {"leave ends the hover", 5, {Move(20, 20), Move(60, 60)}, 0, {}},
        {"disabled keeps the frame it had and posts nothing",
         5,
         {Move(20, 20), kDisable, Move(60, 60), Down(20, 20), Up(20, 20)},
         1,
         {}},
        {"hidden is neither painted nor clickable", 0, {Move(20, 20), Down(20, 20), Up(20, 20)}, -1, {}},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        CButtonEx button;
        button.CreateIn(&host, 77, false, 10, 10, 40, 30, QString(), stripPath);
        button.showState = c.showState;
        for (const MouseStep& step : c.steps) {
            if (step.message == 0) {
                button.SetEnabled(false);
            } else {
                host.Send(step.message, step.x, step.y);
            }
        }
        EXPECT_EQ(FrameAt(host.Paint(50, 40), 25, 20), c.expectedFrame);
        EXPECT_EQ(host.posted, c.expectedPosts);
    }
}

TEST_F(DispatcherTest, CaptureIsHeldFromEnterOrPressUntilLeaveOrRelease) {
    RecordingHost host;
    CButtonEx button;
    button.CreateIn(&host, 1, false, 10, 10, 40, 30, QString(), stripPath);
    host.Send(WM_MOUSEMOVE, 20, 20);
    EXPECT_TRUE(host.captured);
    EXPECT_FALSE(button.mouseLeft);
    host.Send(WM_MOUSEMOVE, 60, 60);
    EXPECT_FALSE(host.captured);
    EXPECT_TRUE(button.mouseLeft);
    host.Send(WM_LBUTTONDOWN, 20, 20);
    EXPECT_TRUE(host.captured);
    host.Send(WM_LBUTTONUP, 60, 60);
    EXPECT_FALSE(host.captured);
}

TEST_F(DispatcherTest, PressOnADisabledControlStillKeepsTheWindowFromDragging) {
    RecordingHost host;
    CButtonEx button;
    button.CreateIn(&host, 1, false, 10, 10, 40, 30, QString(), stripPath);
    button.SetEnabled(false);
    host.Send(WM_LBUTTONDOWN, 20, 20);
    EXPECT_FALSE(host.backgroundPressAllowed);
    EXPECT_FALSE(button.buttonDown);
}

// Records the order in which its release hook and the partner notification arrive.
class RecordingPartner : public CControls {
public:
    void OnLButtonUp(unsigned flags, int x, int y) override {
        calls.push_back({flags, x, y, static_cast<RecordingHost*>(host)->posted.size()});
    }
    struct Call {
        unsigned flags;
        int x;
        int y;
        std::size_t postedAtCall;
    };
    std::vector<Call> calls;
};

TEST_F(DispatcherTest, ClickTellsThePartnerWithItsIdRightAfterPostingTheCommand) {
    RecordingHost host;
    RecordingPartner partner;
    partner.CreateIn(&host, 5, true, 200, 200, 210, 210, QString(), QString());
    CButtonEx button;
    button.CreateIn(&host, &partner, 0x13502, false, 10, 10, 40, 30, QString(), stripPath);
    host.Click(20, 20);
    ASSERT_EQ(partner.calls.size(), 1u);
    EXPECT_EQ(partner.calls[0].flags, ControlPartnerMessage);
    EXPECT_EQ(partner.calls[0].x, 0x3502);  // only the low word travels
    EXPECT_EQ(partner.calls[0].postedAtCall, 1u);
    EXPECT_EQ(host.posted, std::vector<PostedMessage>{Command(0x3502)});

    partner.SetEnabled(false);
    host.Click(20, 20);
    EXPECT_EQ(partner.calls.size(), 1u);
}
}  // namespace
