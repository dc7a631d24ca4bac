#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <string>

#include "Zentrovia/monitor/MonitorSettings.h"
#include "Zentrovia/settings/SettingsPage.h"
#include "core/SettingsAccess.h"

class CZentroviaDlg;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class UpDownControl;

// The settings dialog's "Monitoring" page: the monitor's sampling period, the history log and its file, the
// graphed channels (at least four stay selected, one per graph) and each channel's graph limits. The page
// loads the settings file when it is built; its edits reach the file and an open monitor window only
// through the dialog's OK (WriteSettings, then ApplyToRunningWindows).
class CMonitoringDlg : public SettingsPage {
public:
    enum ControlId {
        kPeriodEdit = 1019,
        kMaxLimitEdit = 1021,
        kMinLimitEdit = 1022,
        kPeriodUpDown = 1028,
        kLogToFileBox = 1030,
        kMaxLimitUpDown = 1031,
        kMinLimitUpDown = 1032,
        kChannelList = 1038,
        kLogPathEdit = 1066,
        kLogPathButton = 1067,
    };
    static constexpr int kLimitTextLength = 9;

    // A channel as the page holds it: its check box and its limits as typed.
    struct ChannelSetting {
        bool selected = false;
        QString maxText;
        QString minText;
    };

    explicit CMonitoringDlg(std::string settingsFile = SettingsAccess::kSettingsFile,
                            QWidget* parent = nullptr);

    // False when the settings file failed at some key: what was read before it stays.
    bool LoadMonitoringPage();
    // The period and log path as typed, the log flag and every channel's flag and limits.
    bool WriteSettings(SettingsAccess& settings) override;
    // An open monitor window takes the new period, log settings and graph slots.
    void ApplyToRunningWindows(CZentroviaDlg& mainWindow) override;
    // What an open monitor window becomes from the page's choices and its current slots.
    MonitorSettings MonitorSettingsFrom(const GraphSlots& currentSlots) const;

    const std::array<ChannelSetting, kSensorChannelCount>& channelSettings() const {
        return channelSettings_;
    }
    QTreeWidget& channelList() const { return *channelList_; }
    QLineEdit& periodEdit() const { return *periodEdit_; }
    QCheckBox& logToFileBox() const { return *logToFileBox_; }
    QLineEdit& logPathEdit() const { return *logPathEdit_; }
    QPushButton& logPathButton() const { return *logPathButton_; }
    QLineEdit& maxLimitEdit() const { return *maxLimitEdit_; }
    QLineEdit& minLimitEdit() const { return *minLimitEdit_; }
    UpDownControl& maxLimitUpDown() const { return *maxLimitUpDown_; }
    UpDownControl& minLimitUpDown() const { return *minLimitUpDown_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void FillChannelList();
    QTreeWidgetItem* Row(std::size_t index) const;
    int MarkedRow() const;
    void OnRowChanged();
    void OnLimitEdited(QString ChannelSetting::*limit, const QString& text);
    void OnBrowseLogPath();

    std::string settingsFile_;
    std::array<ChannelSetting, kSensorChannelCount> channelSettings_{};
    bool keepingMinimum_ = false;
    QLineEdit* periodEdit_ = nullptr;
    UpDownControl* periodUpDown_ = nullptr;
    QCheckBox* logToFileBox_ = nullptr;
    QLineEdit* logPathEdit_ = nullptr;
    QPushButton* logPathButton_ = nullptr;
    QTreeWidget* channelList_ = nullptr;
    QLineEdit* maxLimitEdit_ = nullptr;
    QLineEdit* minLimitEdit_ = nullptr;
    UpDownControl* maxLimitUpDown_ = nullptr;
    UpDownControl* minLimitUpDown_ = nullptr;
};
