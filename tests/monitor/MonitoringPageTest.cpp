#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "Zentrovia/fan/UpDownControl.h"
#include "Zentrovia/mainwindow/CZentroviaDlg.h"
#include "Zentrovia/mainwindow/MainWindowLayout.h"
#include "Zentrovia/monitor/CMonitorDlg.h"
#include "Zentrovia/monitor/CMonitoringDlg.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "tests/core/SettingsTestFolder.h"
#include "tests/support/CardSession.h"

using namespace platform;

namespace {

constexpr int kFanTachometer = 7;

// `flags` gives each channel's element text in channel order; channel i's limits are Max = 1000 + i and
// Min = i.
std::string MonitoringSettings(const std::array<int, kSensorChannelCount>& flags,
                               const std::string& logFlag = "1") {
    std::string channels;
    for (std::size_t i = 0; i < kSensorChannelCount; ++i) {
        const std::string key(ChannelInfo(ChannelAt(i)).settingsKey);
        channels += "<" + key + " Max=\"" + std::to_string(1000 + i) + "\" Min=\"" + std::to_string(i) +
                    "\">" + std::to_string(flags[i]) + "</" + key + ">";
    }
    return "<Zentrovia><MonitoringDlg><RefreshRate>700</RefreshRate><blLogToFile>" + logFlag +
           "</blLogToFile><LogToFilePath>history.txt</LogToFilePath>" + channels +
           "</MonitoringDlg></Zentrovia>";
}

constexpr std::array<int, kSensorChannelCount> kFirstFour = {1, 1, 1, 1, 0, 0, 0, 0, 0, 0};

class MonitoringPageTest : public ::testing::Test {
protected:
    MonitoringPageTest() {
        SetMessageBoxHandler([this](const MessageBoxRequest& request) {
            messages.push_back(request.text + " | " + request.caption);
            return MessageAnswer::Ok;
        });
    }
    ~MonitoringPageTest() override {
        SetMessageBoxHandler({});
        SetFileDialogHandler({});
    }

    std::unique_ptr<CMonitoringDlg> Open(const std::array<int, kSensorChannelCount>& flags) {
        folder.Write("Zentrovia.xml", MonitoringSettings(flags));
        return std::make_unique<CMonitoringDlg>(folder.File("Zentrovia.xml"));
    }
    static QTreeWidgetItem& Row(CMonitoringDlg& page, int index) {
        return *page.channelList().topLevelItem(index);
    }
    static void Mark(CMonitoringDlg& page, int index) {
        page.channelList().setCurrentItem(&Row(page, index));
    }
    static void SetChecked(CMonitoringDlg& page, int index, bool on) {
        Row(page, index).setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    static std::vector<int> Selected(const CMonitoringDlg& page) {
        std::vector<int> selected;
        for (std::size_t i = 0; i < kSensorChannelCount; ++i) {
            if (page.channelSettings()[i].selected) selected.push_back(static_cast<int>(i));
        }
        return selected;
    }

    SettingsTestFolder folder;
    std::vector<std::string> messages;
};

TEST_F(MonitoringPageTest, LoadsTheStoredValues) {
    const auto page = Open({0, 1, 0, 1, 1, 0, 0, 1, 0, 0});
    EXPECT_EQ(page->periodEdit().text(), "700");
    EXPECT_TRUE(page->logToFileBox().isChecked());
    EXPECT_EQ(page->logPathEdit().text(), "history.txt");
    EXPECT_EQ(Selected(*page), (std::vector<int>{1, 3, 4, 7}));
    EXPECT_EQ(Row(*page, 7).text(0), "Fan tachometer");
    EXPECT_EQ(page->channelSettings()[7].maxText, "1007");
    // The first channel's limits show; it is not graphed, so they cannot be edited yet.
    EXPECT_EQ(page->maxLimitEdit().text(), "1000");
    EXPECT_EQ(page->minLimitEdit().text(), "0");
    EXPECT_FALSE(page->maxLimitEdit().isEnabled());
}

TEST_F(MonitoringPageTest, ClearingOneOfFourIsUndoneWithOneMessage) {
    const auto page = Open(kFirstFour);
    Mark(*page, 2);
    SetChecked(*page, 2, false);
    EXPECT_EQ(messages, (std::vector<std::string>{"Please select at least four | Zentrovia"}));
    EXPECT_EQ(Row(*page, 2).checkState(0), Qt::Checked);
    EXPECT_EQ(Selected(*page), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(MonitoringPageTest, ClearingOneOfFiveLeavesFourWithoutAMessage) {
    const auto page = Open({1, 1, 1, 1, 0, 1, 0, 0, 0, 0});
    Mark(*page, 0);
    SetChecked(*page, 0, false);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Selected(*page), (std::vector<int>{1, 2, 3, 5}));
}

TEST_F(MonitoringPageTest, AFileWithTooFewIsCorrectedOnceARowIsMarked) {
    const auto page = Open({0, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(Selected(*page), (std::vector<int>{2, 9}));
    page->show();  // showing the page marks the first row
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Selected(*page), (std::vector<int>{0, 1, 2, 9}));
}

TEST_F(MonitoringPageTest, LimitsFollowTheMarkedRow) {
    const auto page = Open({1, 1, 1, 0, 0, 0, 0, 1, 0, 0});
    Mark(*page, kFanTachometer);
    EXPECT_EQ(page->maxLimitEdit().text(), "1007");
    EXPECT_EQ(page->minLimitEdit().text(), "7");
    EXPECT_TRUE(page->maxLimitEdit().isEnabled());
    page->maxLimitEdit().setText("12345678901");
    EXPECT_EQ(page->channelSettings()[kFanTachometer].maxText, "123456789");
    EXPECT_EQ(page->channelSettings()[kFanTachometer].minText, "7");
    EXPECT_EQ(page->channelSettings()[0].maxText, "1000");
    page->minLimitUpDown().stepBy(1);
    EXPECT_EQ(page->channelSettings()[kFanTachometer].minText, "8");

    Mark(*page, 4);  // not graphed
    EXPECT_FALSE(page->maxLimitEdit().isEnabled());
    EXPECT_FALSE(page->minLimitUpDown().isEnabled());
    EXPECT_EQ(page->maxLimitEdit().text(), "1004");
}

TEST_F(MonitoringPageTest, TheLogPathIsChosenInASaveDialogAndEditableOnlyWhileLogging) {
    const auto page = Open(kFirstFour);
    page->logToFileBox().click();
    EXPECT_FALSE(page->logPathEdit().isEnabled());
    EXPECT_TRUE(page->logPathButton().isEnabled());

    FileDialogRequest asked;
    SetFileDialogHandler([&asked](const FileDialogRequest& request) -> std::optional<std::string> {
        asked = request;
        return "chosen/log.txt";
    });
    page->logPathButton().click();
    EXPECT_EQ(asked.kind, FileDialogKind::Save);
    EXPECT_EQ(asked.proposedName, "Zentrovia.txt");
    EXPECT_EQ(page->logPathEdit().text(), "chosen/log.txt");
    SetFileDialogHandler([](const FileDialogRequest&) -> std::optional<std::string> { return std::nullopt; });
    page->logPathButton().click();
    EXPECT_EQ(page->logPathEdit().text(), "chosen/log.txt");
}

TEST_F(MonitoringPageTest, WritesEveryRowOfThePage) {
    const auto page = Open(kFirstFour);
    Mark(*page, 5);
    SetChecked(*page, 5, true);
    page->maxLimitEdit().setText("1500");
    page->periodEdit().setText("2500");
    page->logToFileBox().click();

    SettingsAccess settings;
    ASSERT_TRUE(settings.OpenSettings(folder.File("Zentrovia.xml")));
    ASSERT_TRUE(page->WriteSettings(settings));
    ASSERT_TRUE(settings.SaveSettings());
    const std::array<int, kSensorChannelCount> flags = {1, 1, 1, 1, 0, 1, 0, 0, 0, 0};
    std::string expected = MonitoringSettings(flags, "0");
    expected.replace(expected.find("700"), 3, "2500");
    expected.replace(expected.find("Max=\"1005\""), 10, "Max=\"1500\"");
    SettingsTestFolder reference;
    reference.Write("Zentrovia.xml", expected);
    const MonitorSettings written = LoadMonitorSettings(folder.File("Zentrovia.xml"));
    EXPECT_EQ(written.samplingPeriod, 2500);
    EXPECT_FALSE(written.logToFile);
    for (const char* key : {"GPUClock", "GPUVoltage", "FanSpeed"}) {
        SettingsAccess mine, theirs;
        ASSERT_TRUE(mine.OpenSettings(folder.File("Zentrovia.xml")));
        ASSERT_TRUE(theirs.OpenSettings(reference.File("Zentrovia.xml")));
        for (const char* attribute : {"Max", "Min"}) {
            std::string a, b;
            ASSERT_TRUE(mine.ReadSettingAttribute(MonitorSettingPath(key), attribute, a));
            ASSERT_TRUE(theirs.ReadSettingAttribute(MonitorSettingPath(key), attribute, b));
            EXPECT_EQ(a, b) << key << " " << attribute;
        }
        std::string a, b;
        ASSERT_TRUE(mine.ReadSettingText(MonitorSettingPath(key), a));
        ASSERT_TRUE(theirs.ReadSettingText(MonitorSettingPath(key), b));
        EXPECT_EQ(a, b) << key;
    }
}

// The page applied to an open monitor window, as the settings dialog's OK does.
class MonitoringPageApplyTest : public MonitoringPageTest {
protected:
    void SetUp() override { ASSERT_TRUE(card.Connect()); }

    std::unique_ptr<CMonitorDlg> OpenMonitorWithHistory() {
        auto monitor = std::make_unique<CMonitorDlg>(nullptr, folder.File("Zentrovia.xml"));
        for (int tick = 0; tick < 2; ++tick) {
            monitor->SendWindowMessage(WM_TIMER, CMonitorDlg::kSamplingTimer, 0);
            QCoreApplication::processEvents();
        }
        return monitor;
    }
    static std::vector<int> HistoryCounts(const CMonitorDlg& monitor) {
        std::vector<int> counts;
        for (const CWaveformDisplay& graph : monitor.graphs) counts.push_back(graph.History().Count());
        return counts;
    }
    static std::vector<SensorChannel> Channels(const CMonitorDlg& monitor) {
        std::vector<SensorChannel> channels;
        for (const GraphSlot& slot : monitor.Settings().graphSlots) channels.push_back(slot.channel);
        return channels;
    }
    static void Apply(const CMonitoringDlg& page, CMonitorDlg& monitor) {
        monitor.ApplySettings(page.MonitorSettingsFrom(monitor.Settings().graphSlots));
    }

    CardSession card{"frozen.xml", kIdleCard};
};

TEST_F(MonitoringPageApplyTest, AFifthFlaggedChannelGetsNoSlot) {
    const auto page = Open(kFirstFour);
    const auto monitor = OpenMonitorWithHistory();
    Mark(*page, 4);
    SetChecked(*page, 4, true);
    page->periodEdit().setText("300");
    Apply(*page, *monitor);
    using enum SensorChannel;
    EXPECT_EQ(Channels(*monitor), (std::vector{GPUClock, MemoryClock, GPUTemperature, GPUUsage}));
    EXPECT_EQ(HistoryCounts(*monitor), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(monitor->TimerPeriod(CMonitorDlg::kSamplingTimer), 300u);
    EXPECT_EQ(monitor->Settings().logFilePath, "history.txt");
}

TEST_F(MonitoringPageApplyTest, MovingAFlagShiftsEverySlotAndClearsEveryHistory) {
    const auto page = Open(kFirstFour);
    const auto monitor = OpenMonitorWithHistory();
    Mark(*page, 9);
    SetChecked(*page, 9, true);
    page->maxLimitEdit().setText("3000");
    Mark(*page, 0);
    SetChecked(*page, 0, false);
    ASSERT_TRUE(messages.empty());
    Apply(*page, *monitor);
    using enum SensorChannel;
    EXPECT_EQ(Channels(*monitor), (std::vector{MemoryClock, GPUTemperature, GPUUsage, ShaderClock}));
    EXPECT_EQ(HistoryCounts(*monitor), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(monitor->graphs[3].captionLabel.captionText, "Shader Clock,MHz");
    EXPECT_EQ(monitor->graphs[3].History().MaxLimit(), 3000);
    EXPECT_EQ(monitor->graphs[0].History().MinLimit(), 1);
}

TEST_F(MonitoringPageApplyTest, OkReachesTheMonitorTheMainWindowHolds) {
    const auto page = Open(kFirstFour);
    MainWindowParts parts;
    parts.makeMonitorWindow = [this](CZentroviaDlg* owner) -> CDialogBase* {
        return new CMonitorDlg(owner, folder.File("Zentrovia.xml"));
    };
    CZentroviaDlg main(std::move(parts));
    page->ApplyToRunningWindows(main);  // no monitor open: nothing to do
    main.SendWindowMessage(WM_COMMAND, mainlayout::kMonitorButton, 0);
    auto* monitor = dynamic_cast<CMonitorDlg*>(main.ownedWindows.Window(OwnedWindows::Monitor));
    ASSERT_NE(monitor, nullptr);
    Mark(*page, 0);
    SetChecked(*page, 6, true);
    SetChecked(*page, 0, false);
    page->ApplyToRunningWindows(main);
    EXPECT_EQ(monitor->Settings().graphSlots[3].channel, SensorChannel::FanSpeed);
}

}  // namespace
