#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>

#include "Zentrovia/overclock/CClockSetDlg.h"
#include "Zentrovia/overclock/CVoltageSetDlg.h"
#include "tests/controls/SkinnedWindowSupport.h"
#include "tests/overclock/OverclockTestSupport.h"

using namespace platform;

namespace {

class ClockWindowTest : public OverclockTest {
protected:
    void SetUp() override {
        Connect("frozen.xml");
        owner.setGeometry(400, 100, 475, 440);
        window = std::make_unique<CClockSetDlg>(&owner, fan, SettingsFile());
    }
    void Command(unsigned id) {
        window->SendWindowMessage(WM_COMMAND, id, 0);
        QCoreApplication::processEvents();
    }
    CVoltageSetDlg& OpenVoltageWindow() {
        window->voltageButton.isChecked = true;  // the button's click rule
        Command(clocklayout::kVoltageButton);
        EXPECT_NE(window->VoltageWindow(), nullptr);
        return *window->VoltageWindow();
    }

    RecordingOwner owner;
    std::unique_ptr<CClockSetDlg> window;
};

TEST_F(ClockWindowTest, OpensLeftOfTheOwnerWithItsControlsWhereTheLayoutSays) {
    EXPECT_EQ(window->ScreenRect(), (WindowRect{42, 100, 42 + 379, 100 + 671}));
    EXPECT_TRUE(window->isVisible());

    struct Expected {
        unsigned id;
        WindowRect rect;
        const char* image;
    };
    const Expected expected[] = {
        {3000, {27, 0, 57, 30}, "lockset_close"},          {3001, {45, 597, 125, 624}, "lockset_apply"},
        {3002, {157, 597, 237, 624}, "lockset_default"},   {3010, {269, 597, 349, 624}, "lockset_cancel"},
        {3014, {209, 553, 261, 580}, "lockset_no"},        {3015, {278, 553, 330, 580}, "lockset_off"},
        {3016, {342, 456, 355, 483}, "lockset_link"},      {3017, {21, 175, 40, 268}, "lockset_voltage"},
        {3003, {115, 636, 132, 652}, "lockset_one"},       {3004, {142, 636, 159, 652}, "lockset_two"},
        {3005, {169, 636, 186, 652}, "lockset_three"},     {3006, {196, 636, 246, 652}, "lockset_save"},
        {3007, {256, 636, 273, 652}, "lockset_one"},       {3008, {283, 636, 300, 652}, "lockset_two"},
        {3009, {310, 636, 327, 652}, "lockset_three"},     {3011, {48, 324, 126, 351}, "lockset_auto"},
        {3012, {152, 324, 229, 351}, "lockset_manual"},    {3013, {255, 324, 333, 351}, "lockset_userdefine"},
        {2000, {54, 55, 330, 102}, "lockset_sliderfill"},  {2000, {54, 160, 330, 207}, "lockset_sliderfill"},
        {2000, {54, 266, 330, 314}, "lockset_sliderfill"}, {3019, {54, 399, 330, 445}, "lockset_sliderfill"},
        {3018, {54, 506, 330, 552}, "lockset_sliderfill"},
    };
    // The window's own controls in creation order; the sliders' buttons and labels follow each slider.
    std::vector<CControls*> own;
    for (CControls* control : window->controls) {
        if (control->controlId < 3500 && !(control->controlId == 2000 && control->imagePath.isEmpty()))
            own.push_back(control);
    }
    ASSERT_EQ(own.size(), std::size(expected));
    for (size_t i = 0; i < own.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(own[i]->controlId, expected[i].id);
        EXPECT_EQ(own[i]->rect, expected[i].rect);
        EXPECT_EQ(own[i]->imagePath, QString("ImageRes/%1.png").arg(expected[i].image));
    }
    const ClockControls& c = window->settingControls;
    const CSuperSliders* sliders[] = {&c.gpuClock, &c.memoryClock, &c.fan, &c.powerTarget,
                                      &c.temperatureTarget};
    const char* captions[] = {"GPU Clock Offset,MHz", "Memory Clock Offset,MHz", "Fan Speed,%",
                              "Power Target,%", "GPU Temp Target,C"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sliders[i]->captionLabel.captionText, captions[i]);
        EXPECT_EQ(sliders[i]->thumbPath, "ImageRes/lockset_slider.png");
        EXPECT_EQ(sliders[i]->childNoLoad, i != 0);
        EXPECT_EQ(sliders[i]->step, 1.0f);
    }
    EXPECT_EQ(c.save.showState, CControls::kHidden);
    for (const CButtonEx& slot : c.saveSlots) EXPECT_EQ(slot.showState, CControls::kHidden);
    EXPECT_TRUE(c.link.isChecked);
    EXPECT_EQ(c.gpuClock.value, kBaseGpuClock);
}

TEST_F(ClockWindowTest, FollowsTheOwnerAndTakesTheVoltageWindowAlong) {
    // Its place, 353 pixels left of the clock window, lies past the screen's left edge: it moves onto it.
    CVoltageSetDlg& voltage = OpenVoltageWindow();
    EXPECT_EQ(voltage.ScreenRect(), (WindowRect{0, 100 + 78, 366, 100 + 78 + 288}));
    EXPECT_TRUE(voltage.isVisible());

    owner.setGeometry(900, 60, 475, 440);
    window->FollowOwner(owner.ScreenRect());
    EXPECT_EQ(window->ScreenRect().left, 542);
    EXPECT_EQ(window->ScreenRect().top, 60);
    EXPECT_EQ(voltage.ScreenRect().left, 542 - 353);
    EXPECT_EQ(voltage.ScreenRect().top, 60 + 78);

    // Hidden with the clock window (the main window went to the notification area), and back with it.
    window->hide();
    EXPECT_FALSE(voltage.isVisible());
    window->show();
    EXPECT_TRUE(voltage.isVisible());
}

TEST_F(ClockWindowTest, BackgroundDoesNotDragTheWindow) {
    const WindowRect before = window->ScreenRect();
    const QPoint background(200, 20);
    ASSERT_FALSE(window->IsPointOnControl(background));
    SendMouse(*window, QEvent::MouseButtonPress, background, Qt::LeftButton);
    SendMouse(*window, QEvent::MouseMove, background + QPoint(60, 40), Qt::LeftButton);
    SendMouse(*window, QEvent::MouseButtonRelease, background + QPoint(60, 40), Qt::NoButton);
    EXPECT_EQ(window->ScreenRect(), before);
}

// The close button and a close through the window manager both end in the owner's 1026.
TEST_F(ClockWindowTest, ClosingIsReportedToTheOwner) {
    EXPECT_EQ(window->CloseButton(), 3000u);
    Command(clocklayout::kCloseButton);
    EXPECT_EQ(owner.commands, std::vector<WParam>{1026});
}

// The main window's clock lock: everything but the close button and the save slots, and the voltage
// window's four controls.
TEST_F(ClockWindowTest, LockDisablesTheLockSetAndTheVoltageWindow) {
    CVoltageSetDlg& voltage = OpenVoltageWindow();
    window->settingControls.fan.SetEnabled(true);
    window->SetLocked(true);
    for (CControls* control : window->controls) {
        const unsigned id = control->controlId;
        const bool alwaysUsable = id == 3000 || (id >= 3007 && id <= 3009);
        EXPECT_EQ(control->enabled, alwaysUsable) << id;  // the sliders' buttons and labels with them
    }
    for (CControls* control : voltage.controls) EXPECT_FALSE(control->enabled);

    // A locked control ignores the mouse: a click on Apply asks nothing.
    SendMouse(*window, QEvent::MouseMove, QPoint(80, 610), Qt::NoButton);
    SendMouse(*window, QEvent::MouseButtonPress, QPoint(80, 610), Qt::LeftButton);
    SendMouse(*window, QEvent::MouseButtonRelease, QPoint(80, 610), Qt::NoButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.empty());

    window->SetLocked(false);
    for (CControls* control : window->controls) EXPECT_TRUE(control->enabled) << control->controlId;
    for (CControls* control : voltage.controls) EXPECT_TRUE(control->enabled);
}

// The voltage button opens and closes the voltage window; the window manager's close takes the same path.
TEST_F(ClockWindowTest, VoltageWindowClosesByOnePath) {
    OpenVoltageWindow();
    window->settingControls.gpuClock.SetValue(kBaseGpuClock + 10);
    Command(clocklayout::kVoltageButton);
    EXPECT_EQ(window->VoltageWindow(), nullptr);

    CVoltageSetDlg& voltage = OpenVoltageWindow();
    QCloseEvent close;
    QCoreApplication::sendEvent(&voltage, &close);
    EXPECT_EQ(window->VoltageWindow(), nullptr);
    EXPECT_FALSE(window->voltageButton.isChecked);
    // With the voltage window gone, Apply sends no voltage.
    ClearJournal();
    window->Settings().ApplySettings(nullptr);
    for (const std::string& set : Sets("SetPstates20"))
        EXPECT_EQ(set.find("voltage"), std::string::npos) << set;
}

TEST_F(ClockWindowTest, FanControlChosenElsewhereShowsInTheFanModes) {
    window->ShowCurveControl(true);
    EXPECT_TRUE(window->settingControls.FanModeButton(FanMode::UserDefined).isChecked);
    EXPECT_FALSE(window->settingControls.FanModeButton(FanMode::Automatic).isChecked);
    window->ShowCurveControl(false);
    EXPECT_TRUE(window->settingControls.FanModeButton(FanMode::Automatic).isChecked);
    EXPECT_TRUE(Journal().empty());
}

}  // namespace
