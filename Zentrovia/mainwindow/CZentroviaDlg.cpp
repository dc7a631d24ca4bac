#include "Zentrovia/mainwindow/CZentroviaDlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>

#include "Zentrovia/controls/SkinImageCache.h"
#include "Zentrovia/controls/ScreenFit.h"
#include "Zentrovia/mainwindow/MainWindowSettings.h"
#include "Zentrovia/mainwindow/QuickSight.h"
#include "core/SettingsAccess.h"
#include "platform/MessageBox.h"
#include "platform/SkinFontResource.h"

using namespace platform;
using namespace mainlayout;

namespace {

constexpr const char* kSkinFont = "font/NEWSGOTL.ttf";

// The program's icon: the eye's first frame, from the strip the eye decodes anyway.
QIcon ApplicationIcon() {
    const QImage strip = SkinImageCache::Load(kControls[kEyeIndex].image);
    if (strip.isNull()) return {};
    const int frameWidth = strip.width() / kEyeFrames;
    return QIcon(QPixmap::fromImage(strip.copy(0, 0, frameWidth, strip.height())));
}

// Asked each time the clock settings window is opened anew.
bool ConfirmOverclockWarning(QWidget* owner) {
    MessageBoxRequest question;
    question.text =
        "Any inappropriate adjusting may cause unpredictable damages to your graphics card. Damages caused "
        "by "
        "customing your graphics card are not covered under any Vantorel product and may not be covered by "
        "your "
        "graphics card or system manufacturer's warranty.";
    question.caption = "Warning";
    question.buttons = MessageButtons::YesNo;
    question.owner = owner;
    return ShowMessageBox(question) == MessageAnswer::Yes;
}

void SetReadoutValue(CProgressbar& readout, int selector) {
    if (const auto value = ReadQuickSight(selector)) readout.SetValue(*value);
}

void SetReadoutRange(CProgressbar& readout, int selector) {
    if (const auto maximum = QuickSightMaximum(selector)) readout.SetScaleMax(*maximum);
}

}  // namespace

CZentroviaDlg::CZentroviaDlg(MainWindowParts parts)
    : CDialogBase("ImageRes/main.png"),
      screenshotKey(*this),
      ownedWindows([this](OwnedWindows::Slot slot) {
          static constexpr unsigned kClosingCommands[] = {kGpuInfoClosing, kClockWindowClosing,
                                                          kMonitorClosing};
          PostWindowMessage(WM_COMMAND, kClosingCommands[slot], 0);
      }),
      parts_(std::move(parts)),
      fan_(*this, SettingsAccess::kSettingsFile),
      tray_([this] { SendWindowMessage(WM_COMMAND, kMenuShow, 0); },
            [this] { SendWindowMessage(WM_COMMAND, kMenuClose, 0); }) {
    setWindowTitle("Zentrovia");
}

CZentroviaDlg::~CZentroviaDlg() = default;

void CZentroviaDlg::CreateControls() {
    CControls* const controls[kControlCount] = {
        &eye,           &closeButton,     &minimiseButton, &settingsButton, &clockLockButton,
        &gpuInfoButton, &overclockButton, &monitorButton,  &leftReadout,    &rightReadout};
    for (int i = 0; i < kControlCount; ++i) CreateAt(*controls[i], this, kControls[i]);
    eye.frameCount = kEyeFrames;
    StopTimer(kEyeTimer);
    eye.timerId = kEyeTimer;
    // Out of sight the eye neither moves nor reads the quick-sight values; the fan curve's timer goes on.
    StartTimer(kEyeTimer, kEyePeriodMs, TimerRun::WhileSeen);
    leftReadout.SetScaleX(kLeftReadoutScaleX);
    rightReadout.SetScaleX(kRightReadoutScaleX);
    clockLockButton.SetEnabled(false);
}

void CZentroviaDlg::OnInitDialog() {
    icon_ = ApplicationIcon();
    setWindowIcon(icon_);
    CreateControls();

    resize(kWidth, kHeight);
    const QRect opening =
        FittedOnScreen(*this, QRect(OpeningPosition(QGuiApplication::primaryScreen()->geometry()), size()));
    MoveToScreen(opening.x(), opening.y());
    show();
    raise();

    AddSkinFont(kSkinFont);
    LoadStartupSettings();
    UpdateQuickSight(false);
    if (startHidden) hide();
}

bool CZentroviaDlg::LoadStartupSettings() {
    SettingsAccess settings;
    const StartupSettings read = settings.OpenSettings() ? ReadStartupSettings(settings) : StartupSettings{};
    if (read.startMinimised.value_or(false)) StartMinimised();
    if (read.autoEnableFan) fanControl().autoEnableFan = *read.autoEnableFan;
    if (read.enableFan.value_or(false)) {
        fanControl().fanControlState = 1;
        fanControl().ApplyFanControl();
    }
    quickSightLeft = read.quickSightLeft.value_or(quickSightLeft);
    quickSightRight = read.quickSightRight.value_or(quickSightRight);
    if (read.hotKey) RegisterHotKey(read.hotKey->virtualKeyCode, read.hotKey->storedModifiers);
    if (!read.Complete()) return false;
    screenshotKey.folder = *read.screenshotFolder;
    if (parts_.runStartupUpdateCheck) parts_.runStartupUpdateCheck(settings, *this);
    return true;
}

void CZentroviaDlg::StartMinimised() {
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        startHidden = true;
        closeToTray = true;
        ShowTrayIcon(true);
    } else {
        // Without a notification area a hidden window could never be reached again: start minimised to the
        // taskbar, and let the close button end the program.
        showMinimized();
    }
}

void CZentroviaDlg::UpdateQuickSight(bool refresh) {
    if (refresh) {
        SetReadoutValue(leftReadout, quickSightLeft);
        SetReadoutValue(rightReadout, quickSightRight);
    } else {
        SetReadoutRange(leftReadout, quickSightLeft);
        SetReadoutRange(rightReadout, quickSightRight);
    }
}

void CZentroviaDlg::ShowTrayIcon(bool add) {
    if (add) {
        tray_.Show(icon_);
    } else {
        tray_.Remove();
    }
}

bool CZentroviaDlg::SaveAndCleanUp() {
    if (cleanedUp_) return true;
    cleanedUp_ = true;
    // No curve step may set the fan after it has been handed back; the fan goes back to the driver even
    // when the settings file is broken, since a fan left at a fixed level by an ended program is not watched
    // by anything. The guardian hears of it only when every fan went back; otherwise it tries once more
    // when the program has gone.
    const bool saved = SaveCloseTimeSettings(SettingsAccess::kSettingsFile, fanControl().autoEnableFan);
    if (fan_.HandBack() && parts_.fanHandedBack) parts_.fanHandedBack();
    RemoveSkinFont();
    return saved;
}

void CZentroviaDlg::CloseToTray() {
    showMinimized();
    hide();
}

void CZentroviaDlg::ShowFromTray() {
    startHidden = false;
    showNormal();
    raise();
}

LResult CZentroviaDlg::WindowProc(unsigned message, WParam wParam, LParam lParam) {
    if (message == WM_CLOSE) {
        if (runEnded_) return 0;
        ShowTrayIcon(false);
        SaveAndCleanUp();
        runEnded_ = true;
        hide();
        QCoreApplication::quit();
        return 0;
    }
    if (startHidden && isVisible()) hide();
    return CDialogBase::WindowProc(message, wParam, lParam);
}

void CZentroviaDlg::OnCommand(WParam wParam, LParam) {
    switch (LowWord(wParam)) {
        case kCloseButton:
            if (closeToTray) {
                CloseToTray();
            } else {
                PostWindowMessage(WM_CLOSE, 0, 0);
            }
            break;
        case kMinimiseButton: showMinimized(); break;
        case kSettingsButton:
            if (parts_.runSettingsDialog) parts_.runSettingsDialog(*this);
            break;
        case kGpuInfoButton:
            if (ownedWindows.Window(OwnedWindows::GpuInfo) == nullptr)
                OpenOwnedWindow(OwnedWindows::GpuInfo, parts_.makeGpuInfoWindow);
            break;
        case kOverclockButton:
            if (ownedWindows.Window(OwnedWindows::ClockSettings) == nullptr &&
                (!parts_.makeClockWindow || !ConfirmOverclockWarning(this))) {
                break;
            }
            OpenOwnedWindow(OwnedWindows::ClockSettings, [this](CZentroviaDlg* owner) -> CDialogBase* {
                return parts_.makeClockWindow(owner);
            });
            break;
        case kClockLockButton:
            if (ClockSettingsWindow* clockWindow = ClockWindow())
                clockWindow->SetLocked(clockLockButton.isChecked);
            break;
        case kMonitorButton: OpenOwnedWindow(OwnedWindows::Monitor, parts_.makeMonitorWindow); break;
        case kEye: UpdateQuickSight(true); break;
        case kMenuShow: ShowFromTray(); break;
        case kMenuClose: PostWindowMessage(WM_CLOSE, 0, 0); break;
        case kGpuInfoClosing: CloseOwnedWindow(OwnedWindows::GpuInfo); break;
        case kClockWindowClosing: CloseOwnedWindow(OwnedWindows::ClockSettings); break;
        case kMonitorClosing: CloseOwnedWindow(OwnedWindows::Monitor); break;
        default: break;
    }
}

ClockSettingsWindow* CZentroviaDlg::ClockWindow() const {
    // Only makeClockWindow fills the slot.
    return static_cast<ClockSettingsWindow*>(ownedWindows.Window(OwnedWindows::ClockSettings));
}

void CZentroviaDlg::closeEvent(QCloseEvent* event) {
    // The system close command (Alt+F4, the window manager): to the tray when that is set, otherwise the
    // same close handling as everything else. The run ends through WM_CLOSE only.
    event->ignore();
    if (closeToTray) {
        CloseToTray();
        return;
    }
    SendWindowMessage(WM_CLOSE, 0, 0);
}

void CZentroviaDlg::OpenOwnedWindow(OwnedWindows::Slot slot,
                                    const std::function<CDialogBase*(CZentroviaDlg*)>& make) {
    const bool opened =
        ownedWindows.Open(slot, [&]() -> CDialogBase* { return make ? make(this) : nullptr; });
    if (opened && slot == OwnedWindows::ClockSettings) clockLockButton.SetEnabled(true);
}

void CZentroviaDlg::CloseOwnedWindow(OwnedWindows::Slot slot) {
    ownedWindows.Close(slot);
    if (slot == OwnedWindows::ClockSettings) clockLockButton.SetEnabled(false);
}

void CZentroviaDlg::moveEvent(QMoveEvent* event) {
    CDialogBase::moveEvent(event);
    ownedWindows.FollowOwner(ScreenRect());
}

void CZentroviaDlg::hideEvent(QHideEvent* event) {
    CDialogBase::hideEvent(event);
    ownedWindows.HideWithOwner();
}

void CZentroviaDlg::showEvent(QShowEvent* event) {
    CDialogBase::showEvent(event);
    ownedWindows.ShowWithOwner();
}
