#include "Zentrovia/mainwindow/CZentroviaDlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>

#include "Zentrovia/core/SettingValues.h"
#include "Zentrovia/core/SettingsAccess.h"
#include "Zentrovia/gpu/DriverLoader.h"
#include "Zentrovia/gpu/GpuAccess.h"
#include "Zentrovia/mainwindow/QuickSight.h"
#include "Zentrovia/mainwindow/ScreenshotFile.h"
#include "platform/AtomicFile.h"
#include "platform/DisplayDepth.h"
#include "platform/HotKeyTranslation.h"
#include "platform/MessageBox.h"
#include "platform/SkinFontResource.h"
#include "platform/StayOnTop.h"

using namespace platform;

namespace {

constexpr const char* kSkinFont = "font/NEWSGOTL.ttf";
constexpr const char* kTrayTip = "Zentrovia 1.0.0";

// The program's icon: the eye's first frame.
QIcon ApplicationIcon() {
    const QImage strip("ImageRes/main_eye.png");
    if (strip.isNull()) return {};
    const int frameWidth = strip.width() / 13;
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
    if (const auto value = ReadQuickSight(selector)) readout.value = *value;
}

void SetReadoutRange(CProgressbar& readout, int selector) {
    if (const auto maximum = QuickSightMaximum(selector)) readout.SetScaleMax(*maximum);
}

}  // namespace

CZentroviaDlg::CZentroviaDlg(MainWindowParts parts)
    : CDialogBase("ImageRes/main.png"),
      fanControl(*this, fanDevice_, SettingsAccess::kSettingsFile),
      parts_(std::move(parts)),
      hotKey_([this] { TakeScreenshot(); }) {
    setWindowTitle("Zentrovia");
    // The driver is initialised once more here; the start-up connection already reported any failure.
    gpu::CallDriver<driver::InitializeFn>(driver::kIdInitialize);
}

CZentroviaDlg::~CZentroviaDlg() {
    ReleaseGpuAccess();
    CloseOwnedWindow(gpuInfoWindow);
    CloseOwnedWindow(clockWindow);
    CloseOwnedWindow(monitorWindow);
}

void CZentroviaDlg::CreateControls() {
    eye.CreateIn(this, kEye, false, 149, 132, 323, 280, "", "ImageRes/main_eye.png");
    eye.frameCount = 13;
    StopTimer(kEyeTimer);
    eye.timerId = kEyeTimer;
    StartTimer(kEyeTimer, kEyePeriodMs);

    closeButton.CreateIn(this, kCloseButton, false, 420, 2, 450, 32, "", "ImageRes/main_close.png");
    minimiseButton.CreateIn(this, kMinimiseButton, false, 390, 2, 420, 32, "", "ImageRes/main_min.png");
    settingsButton.CreateIn(this, kSettingsButton, false, 360, 2, 390, 32, "", "ImageRes/main_set.png");
    clockLockButton.CreateIn(this, kClockLockButton, false, 33, 357, 227, 385, "", "ImageRes/main_clock.png");
    gpuInfoButton.CreateIn(this, kGpuInfoButton, false, 249, 357, 443, 385, "", "ImageRes/main_gpu.png");
    overclockButton.CreateIn(this, kOverclockButton, false, 33, 395, 227, 423, "",
                             "ImageRes/main_custmize.png");
    monitorButton.CreateIn(this, kMonitorButton, false, 249, 395, 443, 423, "", "ImageRes/main_monitor.png");
    // The bar images are given but not drawn: the bars fill themselves.
    leftReadout.CreateIn(this, kLeftReadout, true, 51, 73, 61, 329, "", "ImageRes/main_probarleft.png");
    rightReadout.CreateIn(this, kRightReadout, true, 415, 73, 425, 329, "", "ImageRes/main_probargight.png");
    leftReadout.SetScaleX(74);
    rightReadout.SetScaleX(372);
    clockLockButton.SetEnabled(false);
}

void CZentroviaDlg::OnInitDialog() {
    icon_ = ApplicationIcon();
    setWindowIcon(icon_);
    CreateControls();

    const QSize screen = QGuiApplication::primaryScreen()->size();
    resize(kWidth, kHeight);
    MoveToScreen(screen.width() / 2 - 237, screen.height() / 2 - 220);
    show();
    raise();

    AddSkinFont(kSkinFont);
    LoadStartupSettings();
    UpdateQuickSight(false);
    if (startHidden) hide();
}

bool CZentroviaDlg::LoadStartupSettings() {
    SettingsAccess settings;
    std::string text;
    if (!settings.OpenSettings() || !settings.ReadSettingText("/Zentrovia/GeneralDlg/StartMinized", text)) {
        return false;
    }
    if (FlagSetting(text)) {
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            startHidden = true;
            closeToTray = true;
            ShowTrayIcon(true);
        } else {
            // Without a notification area a hidden window could never be reached again: start minimised to
            // the taskbar, and let the close button end the program.
            showMinimized();
        }
    }

    if (!settings.ReadSettingText("/Zentrovia/FanDlg/AutoSystem", text)) return false;
    fanControl.autoEnableFan = FlagSetting(text);
    if (!settings.ReadSettingText("/Zentrovia/FanDlg/EnableFan", text)) return false;
    if (FlagSetting(text)) {
        fanControl.fanControlState = 1;
        fanControl.ApplyFanControl();
    }

    if (!settings.ReadSettingDecimal("/Zentrovia/QuickSightSettingsDlg/Left", quickSightLeft) ||
        !settings.ReadSettingDecimal("/Zentrovia/QuickSightSettingsDlg/Right", quickSightRight)) {
        return false;
    }

    int virtualKeyCode = 0;
    int modifiers = 0;
    if (!settings.ReadSettingDecimalAttribute("/Zentrovia/UIDlg/HotKey", "VirtualKeyCode", virtualKeyCode) ||
        !settings.ReadSettingDecimalAttribute("/Zentrovia/UIDlg/HotKey", "Modifiers", modifiers)) {
        return false;
    }
    RegisterHotKey(virtualKeyCode, modifiers);

    if (!settings.ReadSettingText("/Zentrovia/UIDlg/SaveToFilePath", screenshotFolder)) return false;
    if (parts_.runStartupUpdateCheck) parts_.runStartupUpdateCheck(settings, *this);
    return true;
}

bool CZentroviaDlg::RegisterHotKey(int virtualKeyCode, int storedModifiers) {
    // A refused key leaves the program without a screenshot key, silently.
    return hotKey_.Register(virtualKeyCode, RegistrationModifiers(storedModifiers));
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
    if (!add) {
        if (trayIcon_) trayIcon_->hide();
        trayIcon_.reset();
        trayMenu_.reset();
        return;
    }
    if (trayIcon_) return;
    trayMenu_ = std::make_unique<QMenu>("Zentrovia");
    trayMenu_->addAction("Show", [this] { SendWindowMessage(WM_COMMAND, kMenuShow, 0); });
    trayMenu_->addAction("Close", [this] { SendWindowMessage(WM_COMMAND, kMenuClose, 0); });
    trayIcon_ = std::make_unique<QSystemTrayIcon>(icon_);
    trayIcon_->setToolTip(kTrayTip);
    trayIcon_->setContextMenu(trayMenu_.get());
    QObject::connect(trayIcon_.get(), &QSystemTrayIcon::activated, this,
                     [this](QSystemTrayIcon::ActivationReason r) {
                         if (r == QSystemTrayIcon::DoubleClick) ShowFromTray();
                     });
    trayIcon_->show();
}

bool CZentroviaDlg::SaveAndCleanUp() {
    // No curve step may set the fan after it has been handed back.
    StopTimer(FanController::kTimerId);
    SettingsAccess settings;
    const bool saved = settings.OpenSettings() &&
                       settings.WriteSettingText("/Zentrovia/FanDlg/EnableFan",
                                                 std::string(FlagText(fanControl.autoEnableFan))) &&
                       settings.SaveSettings();
    settings.CloseSettings();
    // The fan goes back to the driver even when the settings file is broken: a fan left at a fixed level
    // by a program that has ended is not watched by anything.
    RestoreFanDefault();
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
            if (gpuInfoWindow == nullptr) OpenOwnedWindow(gpuInfoWindow, parts_.makeGpuInfoWindow);
            break;
        case kOverclockButton:
            if (clockWindow == nullptr && (!parts_.makeClockWindow || !ConfirmOverclockWarning(this))) break;
            OpenOwnedWindow(clockWindow, parts_.makeClockWindow);
            break;
        case kMonitorButton: OpenOwnedWindow(monitorWindow, parts_.makeMonitorWindow); break;
        case kEye: UpdateQuickSight(true); break;
        case kMenuShow: ShowFromTray(); break;
        case kMenuClose: PostWindowMessage(WM_CLOSE, 0, 0); break;
        case kGpuInfoClosing: CloseOwnedWindow(gpuInfoWindow); break;
        case kClockWindowClosing:
            CloseOwnedWindow(clockWindow);
            clockLockButton.SetEnabled(false);
            break;
        case kMonitorClosing: CloseOwnedWindow(monitorWindow); break;
        default: break;
    }
}

void CZentroviaDlg::OnTimer(unsigned timerId) {
    if (timerId == FanController::kTimerId) fanControl.FanControlTick();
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

void CZentroviaDlg::OpenOwnedWindow(CDialogBase*& window,
                                    const std::function<CDialogBase*(CZentroviaDlg*)>& make) {
    if (window == nullptr) {
        if (!make) return;
        window = make(this);
        if (window == nullptr) return;
        if (&window == &clockWindow) clockLockButton.SetEnabled(true);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void CZentroviaDlg::CloseOwnedWindow(CDialogBase*& window) {
    delete window;
    window = nullptr;
}

void CZentroviaDlg::moveEvent(QMoveEvent* event) {
    CDialogBase::moveEvent(event);
    FollowWithOwnedWindows();
}

void CZentroviaDlg::FollowWithOwnedWindows() {
    const WindowRect frame = ScreenRect();
    if (monitorWindow != nullptr) {
        monitorWindow->setGeometry(frame.right - 20, frame.top, 379, 672);
        monitorWindow->show();
        monitorWindow->raise();
    }
    // The clock settings and GPU information windows follow by their own placement rules once they exist.
}

void CZentroviaDlg::TakeScreenshot() {
    const WindowRect frame = ScreenRect();
    KeepAboveOtherWindows(*this);
    if (frame.Width() <= 0 || frame.Height() <= 0) return;
    QScreen* screen = QGuiApplication::primaryScreen();
    const auto area = ClipToScreen({frame.left, frame.top, frame.right, frame.bottom}, screen->size());
    if (!area) return;
    const QImage picture =
        screen->grabWindow(0, area->x(), area->y(), area->width(), area->height()).toImage();
    if (picture.isNull()) return;
    // A folder that does not exist or cannot be written gets no file, and nothing is reported.
    ReplaceFileAtomically(ScreenshotPath(screenshotFolder), EncodeBitmapFile(picture, DisplayBitsPerPixel()));
}
