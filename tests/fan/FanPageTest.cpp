#include <gtest/gtest.h>

#include <ostream>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>

#include "Zentrovia/fan/CFanDlg.h"
#include "Zentrovia/fan/CStaticFanCtl.h"
#include "Zentrovia/fan/FanController.h"
#include "Zentrovia/fan/UpDownControl.h"
#include "Zentrovia/mainwindow/CZentroviaDlg.h"
#include "Zentrovia/overclock/ClockSettingsWindow.h"
#include "core/SettingsAccess.h"
#include "tests/core/SettingsTestFolder.h"

namespace {

class IdleFan : public FanTimer, public FanDevice {
public:
    void StartFanTimer(int) override {}
    void StopFanTimer() override {}
    std::optional<int> ReadTemperature() override { return 50; }
    void SetLevel(int) override {}
    void RestoreDefault() override {}
};

constexpr const char* kFanMap =
    "OneX=\"20\" OneY=\"10\" TwoX=\"30\" TwoY=\"20\" ThreeX=\"40\" ThreeY=\"30\" FourX=\"50\" FourY=\"40\" "
    "FiveX=\"60\" FiveY=\"50\" SixX=\"70\" SixY=\"60\" SeverX=\"80\" SeverY=\"70\" EightX=\"90\" "
    "EightY=\"80\"";

std::string FanSettings(const std::string& enableFan, const std::string& autoSystem,
                        const std::string& blLine, const std::string& updateTime = "2000") {
    return "<Zentrovia><FanDlg><EnableFan>" + enableFan + "</EnableFan><AutoSystem>" + autoSystem +
           "</AutoSystem><UpdateTime>" + updateTime + "</UpdateTime><FanMap " + kFanMap + " blLine=\"" +
           blLine + "\"/></FanDlg></Zentrovia>";
}

class FanPageTest : public ::testing::Test {
protected:
    std::unique_ptr<CFanDlg> Open(const std::string& settings, int fanControlState = -1) {
        folder.Write("Zentrovia.xml", settings);
        controller.fanControlState = fanControlState;
        return std::make_unique<CFanDlg>(controller, folder.File("Zentrovia.xml"));
    }

    static void Mouse(QWidget& target, QEvent::Type type, QPoint at, Qt::MouseButton button) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, target.mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &event);
    }
    static QPoint CentreOf(const CStaticFanCtl& editor, int index) {
        const PlotPoint centre = editor.plot().centres()[index];
        return {centre.x, centre.y};
    }

    SettingsTestFolder folder;
    IdleFan fan;
    FanController controller{fan, fan, folder.File("Zentrovia.xml")};
};

struct EnableCase {
    int fanControlState;
    const char* enableFan;
    bool checked;
};

// Test names say the case, not its bytes.
void PrintTo(const EnableCase& c, std::ostream* out) {
    *out << "state " << c.fanControlState << ", EnableFan " << c.enableFan;
}

class FanPageEnableTest : public FanPageTest, public ::testing::WithParamInterface<EnableCase> {};

TEST_P(FanPageEnableTest, TheRunningStateWinsOverTheFile) {
    const EnableCase& c = GetParam();
    const auto page = Open(FanSettings(c.enableFan, "1", "0"), c.fanControlState);
    EXPECT_EQ(page->enableBox().isChecked(), c.checked);
    EXPECT_EQ(page->curveEditor().isHidden(), !c.checked);
    EXPECT_EQ(page->periodEdit().isHidden(), !c.checked);
}

INSTANTIATE_TEST_SUITE_P(States, FanPageEnableTest,
                         ::testing::Values(EnableCase{1, "0", true}, EnableCase{-1, "1", true},
                                           EnableCase{-1, "0", false}, EnableCase{0, "1", false}));

TEST_F(FanPageTest, LoadingSetsAutoEnableAndShowsTheStoredValues) {
    const auto page = Open(FanSettings("1", "1", "1", "1500"));
    EXPECT_TRUE(controller.autoEnableFan);
    EXPECT_TRUE(page->autoEnableBox().isChecked());
    EXPECT_EQ(page->periodEdit().text(), "1500");
    EXPECT_TRUE(page->curveEditor().stepMode());
    EXPECT_EQ(page->curveEditor().GetCurve().points[6], (FanCurvePoint{80, 70}));
}

TEST_F(FanPageTest, ClearingTheEnableBoxHidesTheCurveAndClearsAutoEnable) {
    const auto page = Open(FanSettings("1", "1", "0"));
    page->enableBox().click();
    EXPECT_TRUE(page->curveEditor().isHidden());
    EXPECT_TRUE(page->autoEnableBox().isHidden());
    EXPECT_FALSE(page->autoEnableBox().isChecked());
    page->enableBox().click();
    EXPECT_FALSE(page->curveEditor().isHidden());
    EXPECT_FALSE(page->autoEnableBox().isChecked());
}

TEST_F(FanPageTest, TheArrowsMoveThePeriodByOneHundredWithinItsRange) {
    const auto page = Open(FanSettings("1", "0", "0", "100"));
    page->periodUpDown().stepBy(1);
    EXPECT_EQ(page->periodEdit().text(), "200");
    page->periodUpDown().stepBy(-1);
    EXPECT_EQ(page->periodEdit().text(), "100");
    page->periodUpDown().stepBy(-1);
    EXPECT_EQ(page->periodEdit().text(), "100");
    page->periodEdit().setText("59950");
    page->periodUpDown().stepBy(3);
    EXPECT_EQ(page->periodEdit().text(), "60000");
}

TEST_F(FanPageTest, AnUntouchedPageWritesTheCurveAsLoaded) {
    const std::string stored = FanSettings("1", "1", "1", "1500");
    const auto page = Open(stored);
    SettingsAccess settings;
    ASSERT_TRUE(settings.OpenSettings(folder.File("Zentrovia.xml")));
    ASSERT_TRUE(page->WriteSettings(settings));
    ASSERT_TRUE(settings.SaveSettings());
    SettingsAccess reread;
    ASSERT_TRUE(reread.OpenSettings(folder.File("Zentrovia.xml")));
    for (const char* name : {"OneX", "ThreeY", "SeverX", "SeverY", "EightY", "blLine"}) {
        std::string before, after;
        SettingsAccess original;
        folder.Write("original.xml", stored);
        ASSERT_TRUE(original.OpenSettings(folder.File("original.xml")));
        ASSERT_TRUE(original.ReadSettingAttribute("/Zentrovia/FanDlg/FanMap", name, before));
        ASSERT_TRUE(reread.ReadSettingAttribute("/Zentrovia/FanDlg/FanMap", name, after));
        EXPECT_EQ(after, before) << name;
    }
    std::string text;
    ASSERT_TRUE(reread.ReadSettingText("/Zentrovia/FanDlg/UpdateTime", text));
    EXPECT_EQ(text, "1500");
    ASSERT_TRUE(reread.ReadSettingText("/Zentrovia/FanDlg/AutoSystem", text));
    EXPECT_EQ(text, "1");
}

TEST_F(FanPageTest, DraggingAPointStopsAtItsNeighbourAndShowsTheReadout) {
    const auto page = Open(FanSettings("1", "0", "0"));
    CStaticFanCtl& editor = page->curveEditor();
    ASSERT_GE(editor.plot().plotRect().Width(), 100);
    const QPoint third = CentreOf(editor, 2);
    Mouse(editor, QEvent::MouseButtonPress, third, Qt::LeftButton);
    EXPECT_EQ(editor.draggedPoint(), 2);
    EXPECT_EQ(editor.readoutText(), "x:40 y:30");
    const QPoint beyondFourth = CentreOf(editor, 3) + QPoint(40, 0);
    Mouse(editor, QEvent::MouseMove, beyondFourth, Qt::NoButton);
    Mouse(editor, QEvent::MouseButtonRelease, beyondFourth, Qt::LeftButton);
    EXPECT_EQ(editor.draggedPoint(), std::nullopt);
    const FanCurve curve = editor.GetCurve();
    EXPECT_EQ(curve.points[2].temperature, curve.points[3].temperature);
    EXPECT_EQ(curve.points[2].fanSpeed, 40);  // the cursor's height, that of the fourth point
    EXPECT_EQ(editor.readoutText(), "x:50 y:40");
}

TEST_F(FanPageTest, APressBesideEveryPointStartsNoDragAndKeepsTheReadout) {
    const auto page = Open(FanSettings("1", "0", "0"));
    CStaticFanCtl& editor = page->curveEditor();
    Mouse(editor, QEvent::MouseButtonPress, CentreOf(editor, 0), Qt::LeftButton);
    Mouse(editor, QEvent::MouseButtonRelease, CentreOf(editor, 0), Qt::LeftButton);
    Mouse(editor, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton);
    EXPECT_EQ(editor.draggedPoint(), std::nullopt);
    EXPECT_EQ(editor.readoutText(), "x:20 y:10");
}

TEST_F(FanPageTest, ADoubleClickSwitchesTheDrawingAndTheStoredRule) {
    const auto page = Open(FanSettings("1", "0", "0"));
    CStaticFanCtl& editor = page->curveEditor();
    Mouse(editor, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton);
    EXPECT_TRUE(editor.stepMode());
    EXPECT_EQ(editor.GetCurve().blLine, 1);
    Mouse(editor, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton);
    EXPECT_EQ(editor.GetCurve().blLine, 0);
}

// A clock settings window as far as the settings dialog drives it: its fan-mode buttons.
class ClockWindowFanModes : public ClockSettingsWindow {
public:
    ClockWindowFanModes() : ClockSettingsWindow("ImageRes/lockset_main.png") {}
    void SetLocked(bool) override {}
    void ShowCurveControl(bool on) override { shown.push_back(on); }
    void ReloadFromCard() override {}
    std::vector<bool> shown;
};

TEST_F(FanPageTest, OkHandsTheEnableBoxToTheRunningFanControlAndTheClockWindow) {
    folder.Write("Zentrovia.xml", FanSettings("0", "1", "0"));
    CZentroviaDlg main;
    FanController& fanControl = main.fanControl();
    fanControl.fanControlState = 0;
    auto* clockWindow = new ClockWindowFanModes;
    ASSERT_TRUE(main.ownedWindows.Open(OwnedWindows::ClockSettings, [clockWindow] { return clockWindow; }));
    CFanDlg page(fanControl, folder.File("Zentrovia.xml"));
    ASSERT_FALSE(page.enableBox().isChecked());

    page.enableBox().click();
    page.autoEnableBox().setChecked(true);
    page.ApplyToRunningWindows(main);
    EXPECT_EQ(fanControl.fanControlState, 1);
    EXPECT_TRUE(fanControl.autoEnableFan);
    EXPECT_EQ(clockWindow->shown, std::vector<bool>{true});

    page.enableBox().click();
    page.ApplyToRunningWindows(main);
    EXPECT_EQ(fanControl.fanControlState, 0);
    EXPECT_FALSE(fanControl.autoEnableFan);
    EXPECT_EQ(clockWindow->shown, (std::vector<bool>{true, false}));
}

}  // namespace
