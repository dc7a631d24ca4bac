#include "Zentrovia/monitor/CMonitoringDlg.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

#include "Zentrovia/controls/CStaticEx.h"
#include "Zentrovia/fan/UpDownControl.h"
#include "Zentrovia/mainwindow/CZentroviaDlg.h"
#include "Zentrovia/monitor/CMonitorDlg.h"
#include "core/SettingValues.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

namespace {

// Positions and sizes in dialog units.
constexpr QRect kPeriodEditRect(151, 29, 70, 12);
constexpr QRect kPeriodUpDownRect(221, 28, 11, 14);
constexpr QRect kLogToFileBoxRect(5, 71, 71, 10);
constexpr QRect kLogPathEditRect(5, 88, 216, 12);
constexpr QRect kLogPathButtonRect(219, 87, 13, 14);
constexpr QRect kChannelListRect(5, 130, 227, 110);
constexpr QRect kMaxLimitEditRect(172, 265, 49, 13);
constexpr QRect kMaxLimitUpDownRect(221, 265, 11, 14);
constexpr QRect kMinLimitEditRect(172, 281, 49, 13);
constexpr QRect kMinLimitUpDownRect(221, 281, 11, 14);

struct PageText {
    const char* text;
    QRect rect;
    bool sectionTitle;
};

constexpr PageText kTexts[] = {
    {"Hardware monitoring properties", QRect(3, 7, 229, 14), true},
    {"Hardware polling period(in milliseconds) ", QRect(5, 31, 128, 8), false},
    {"Hardware monitoring history", QRect(3, 49, 229, 14), true},
    {"Active hardware monitoring graphs", QRect(3, 108, 229, 14), true},
    // It keeps this title whichever channel is marked.
    {"GPU clock graphs properties", QRect(3, 246, 229, 14), true},
    {"Maxinum limit", QRect(3, 267, 43, 8), false},
    {"Mininum limit", QRect(3, 284, 40, 8), false},
};

constexpr const char* kChannelRows[kSensorChannelCount] = {
    "GPU clock",   "Memory clock", "GPU temperature", "GPU usage",    "Memory usage",
    "GPU voltage", "Fan speed",    "Fan tachometer",  "Power Target", "Shader clock"};
constexpr int kChannelColumnWidth = 350;

constexpr int kInitialPeriod = 100;
constexpr int kMinPeriod = 100;
constexpr int kMaxPeriod = 60000;
constexpr int kPeriodStep = 100;
constexpr int kMinLimit = 0;
constexpr int kMaxLimit = 1000000;
constexpr int kLimitStep = 1;

constexpr const char* kRefreshRateKey = "RefreshRate";
constexpr const char* kLogToFileKey = "blLogToFile";
constexpr const char* kLogPathKey = "LogToFilePath";
constexpr const char* kMaxAttribute = "Max";
constexpr const char* kMinAttribute = "Min";

constexpr const char* kTooFewChannels = "Please select at least four";
constexpr const char* kProgramName = "Zentrovia";
constexpr const char* kProposedLogName = "Zentrovia.txt";
constexpr const char* kLogFilter = "txt (*.txt);;All fils (*.*)";

QRegularExpressionValidator* DigitsOnly(QObject* parent) {
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), parent);
}

QString LimitText(const std::string& stored) {
    return QString::fromStdString(stored).left(CMonitoringDlg::kLimitTextLength);
}

}  // namespace

CMonitoringDlg::CMonitoringDlg(std::string settingsFile, QWidget* parent)
    : SettingsPage(parent), settingsFile_(std::move(settingsFile)) {
    CreateControls();
    FillChannelList();
    LoadMonitoringPage();
    logPathEdit_->setEnabled(logToFileBox_->isChecked());
}

void CMonitoringDlg::CreateControls() {
    for (const PageText& text : kTexts) {
        const QString caption = QString::fromLatin1(text.text);
        Place(text.sectionTitle ? static_cast<QWidget*>(new CStaticEx(caption, this))
                                : new QLabel(caption, this),
              text.rect);
    }
    periodEdit_ = new QLineEdit(QString::number(kInitialPeriod), this);
    periodEdit_->setValidator(DigitsOnly(periodEdit_));
    Place(periodEdit_, kPeriodEditRect);
    periodUpDown_ = new UpDownControl(*periodEdit_, kMinPeriod, kMaxPeriod, kPeriodStep, this);
    Place(periodUpDown_, kPeriodUpDownRect);

    logToFileBox_ = new QCheckBox(QStringLiteral("Log history to file"), this);
    Place(logToFileBox_, kLogToFileBoxRect);
    logPathEdit_ = new QLineEdit(this);
    Place(logPathEdit_, kLogPathEditRect);
    logPathButton_ = new QPushButton(QStringLiteral("..."), this);
    Place(logPathButton_, kLogPathButtonRect);
    connect(logToFileBox_, &QCheckBox::clicked, this,
            [this] { logPathEdit_->setEnabled(logToFileBox_->isChecked()); });
    connect(logPathButton_, &QPushButton::clicked, this, &CMonitoringDlg::OnBrowseLogPath);

    channelList_ = new QTreeWidget(this);
    Place(channelList_, kChannelListRect);
    channelList_->setRootIsDecorated(false);
    channelList_->setSelectionMode(QAbstractItemView::SingleSelection);
    channelList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    channelList_->setHeaderLabels({QStringLiteral("Graph")});
    channelList_->header()->setStretchLastSection(false);
    channelList_->setColumnWidth(0, kChannelColumnWidth);

    maxLimitEdit_ = new QLineEdit(this);
    minLimitEdit_ = new QLineEdit(this);
    for (QLineEdit* limit : {maxLimitEdit_, minLimitEdit_}) {
        limit->setValidator(DigitsOnly(limit));
        limit->setMaxLength(kLimitTextLength);
    }
    Place(maxLimitEdit_, kMaxLimitEditRect);
    Place(minLimitEdit_, kMinLimitEditRect);
    maxLimitUpDown_ = new UpDownControl(*maxLimitEdit_, kMinLimit, kMaxLimit, kLimitStep, this);
    minLimitUpDown_ = new UpDownControl(*minLimitEdit_, kMinLimit, kMaxLimit, kLimitStep, this);
    Place(maxLimitUpDown_, kMaxLimitUpDownRect);
    Place(minLimitUpDown_, kMinLimitUpDownRect);
    connect(maxLimitEdit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { OnLimitEdited(&ChannelSetting::maxText, text); });
    connect(minLimitEdit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { OnLimitEdited(&ChannelSetting::minText, text); });
}

void CMonitoringDlg::FillChannelList() {
    for (const char* row : kChannelRows) {
        auto* item = new QTreeWidgetItem(channelList_, {QString::fromLatin1(row)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    connect(channelList_, &QTreeWidget::itemChanged, this, &CMonitoringDlg::OnRowChanged);
    connect(channelList_, &QTreeWidget::itemSelectionChanged, this, &CMonitoringDlg::OnRowChanged);
}

QTreeWidgetItem* CMonitoringDlg::Row(std::size_t index) const {
    return channelList_->topLevelItem(static_cast<int>(index));
}

int CMonitoringDlg::MarkedRow() const {
    const QList<QTreeWidgetItem*> selected = channelList_->selectedItems();
    return selected.isEmpty() ? -1 : channelList_->indexOfTopLevelItem(selected.front());
}

bool CMonitoringDlg::LoadMonitoringPage() {
    SettingsAccess settings;
    std::string text;
    if (!settings.OpenSettings(settingsFile_) ||
        !settings.ReadSettingText(MonitorSettingPath(kRefreshRateKey), text))
        return false;
    periodEdit_->setText(QString::fromStdString(text));
    if (!settings.ReadSettingText(MonitorSettingPath(kLogToFileKey), text)) return false;
    logToFileBox_->setChecked(FlagSetting(text, FlagForm::ReadAsDecimal));
    if (!settings.ReadSettingText(MonitorSettingPath(kLogPathKey), text)) return false;
    logPathEdit_->setText(QString::fromStdString(text));

    bool complete = true;
    {
        // The list's own notifications wait until every row is loaded.
        const QSignalBlocker quiet(channelList_);
        for (std::size_t index = 0; index < kSensorChannelCount && complete; ++index) {
            const std::string key = MonitorSettingPath(ChannelInfo(ChannelAt(index)).settingsKey);
            ChannelSetting& channel = channelSettings_[index];
            std::string maxText;
            std::string minText;
            complete = settings.ReadSettingText(key, text) &&
                       settings.ReadSettingAttribute(key, kMaxAttribute, maxText) &&
                       settings.ReadSettingAttribute(key, kMinAttribute, minText);
            if (!complete) break;
            channel.selected = DecimalSetting(text) != 0;
            Row(index)->setCheckState(0, channel.selected ? Qt::Checked : Qt::Unchecked);
            channel.maxText = LimitText(maxText);
            channel.minText = LimitText(minText);
        }
    }
    // The first channel's limits show until a row is marked; they can be edited only for a graphed channel.
    const ChannelSetting& first = channelSettings_.front();
    for (QWidget* limit :
         std::initializer_list<QWidget*>{maxLimitEdit_, minLimitEdit_, maxLimitUpDown_, minLimitUpDown_})
        limit->setEnabled(first.selected);
    const QString firstMax = first.maxText;
    const QString firstMin = first.minText;
    maxLimitEdit_->setText(firstMax);
    minLimitEdit_->setText(firstMin);
    return complete;
}

void CMonitoringDlg::OnRowChanged() {
    const int marked = MarkedRow();
    // The correction below checks rows, which comes back here; that nested run has nothing to add.
    if (marked < 0 || keepingMinimum_) return;
    const bool graphed = Row(marked)->checkState(0) == Qt::Checked;
    for (QWidget* limit :
         std::initializer_list<QWidget*>{maxLimitEdit_, minLimitEdit_, maxLimitUpDown_, minLimitUpDown_})
        limit->setEnabled(graphed);

    std::array<bool, kSensorChannelCount> selected{};
    for (std::size_t index = 0; index < kSensorChannelCount; ++index) {
        selected[index] = Row(index)->checkState(0) == Qt::Checked;
        channelSettings_[index].selected = selected[index];
    }
    if (!KeepMinimumSelected(selected)) {
        keepingMinimum_ = true;
        platform::MessageBoxRequest request;
        request.text = kTooFewChannels;
        request.caption = kProgramName;
        request.owner = this;
        platform::ShowMessageBox(request);
        for (std::size_t index = 0; index < kSensorChannelCount; ++index) {
            channelSettings_[index].selected = selected[index];
            Row(index)->setCheckState(0, selected[index] ? Qt::Checked : Qt::Unchecked);
        }
        keepingMinimum_ = false;
    }
    // Copies first: showing the maximum writes it back into the marked row before the minimum is shown.
    const QString maxText = channelSettings_[marked].maxText;
    const QString minText = channelSettings_[marked].minText;
    maxLimitEdit_->setText(maxText);
    minLimitEdit_->setText(minText);
}

void CMonitoringDlg::OnLimitEdited(QString ChannelSetting::*limit, const QString& text) {
    const int marked = MarkedRow();
    if (marked < 0) return;
    channelSettings_[marked].*limit = text.left(kLimitTextLength);
}

void CMonitoringDlg::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing the page marks the first row, as a press on it would, which also brings the selection back to
    // four when the file had fewer.
    if (MarkedRow() < 0) Row(0)->setSelected(true);
}

void CMonitoringDlg::OnBrowseLogPath() {
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::Save;
    request.filter = kLogFilter;
    request.proposedName = kProposedLogName;
    request.owner = this;
    if (const auto path = platform::ShowFileDialog(request))
        logPathEdit_->setText(QString::fromStdString(*path));
}

bool CMonitoringDlg::WriteSettings(SettingsAccess& settings) {
    if (!settings.WriteSettingText(MonitorSettingPath(kRefreshRateKey), periodEdit_->text().toStdString()) ||
        !settings.WriteSettingText(MonitorSettingPath(kLogToFileKey),
                                   std::string(FlagText(logToFileBox_->isChecked()))) ||
        !settings.WriteSettingText(MonitorSettingPath(kLogPathKey), logPathEdit_->text().toStdString())) {
        return false;
    }
    for (std::size_t index = 0; index < kSensorChannelCount; ++index) {
        const std::string key = MonitorSettingPath(ChannelInfo(ChannelAt(index)).settingsKey);
        const ChannelSetting& channel = channelSettings_[index];
        if (!settings.WriteSettingText(key, DecimalText(channel.selected ? 1 : 0)) ||
            !settings.WriteSettingAttribute(key, kMaxAttribute, channel.maxText.toStdString()) ||
            !settings.WriteSettingAttribute(key, kMinAttribute, channel.minText.toStdString())) {
            return false;
        }
    }
    return true;
}

MonitorSettings CMonitoringDlg::MonitorSettingsFrom(const GraphSlots& currentSlots) const {
    MonitorSettings settings;
    settings.samplingPeriod = DecimalSetting(periodEdit_->text().toStdString());
    settings.logToFile = logToFileBox_->isChecked();
    settings.logFilePath = logPathEdit_->text().toStdString();
    ChannelChoices choices;
    for (std::size_t index = 0; index < kSensorChannelCount; ++index) {
        const ChannelSetting& channel = channelSettings_[index];
        choices[index] = {channel.selected, DecimalSetting(channel.maxText.toStdString()),
                          DecimalSetting(channel.minText.toStdString())};
    }
    settings.graphSlots = ReassignGraphSlots(currentSlots, choices);
    return settings;
}

void CMonitoringDlg::ApplyToRunningWindows(CZentroviaDlg& mainWindow) {
    auto* monitor = dynamic_cast<CMonitorDlg*>(mainWindow.ownedWindows.Window(OwnedWindows::Monitor));
    if (monitor != nullptr) monitor->ApplySettings(MonitorSettingsFrom(monitor->Settings().graphSlots));
}
