#pragma once

// End-to-end harness: the installed program under a private X server.
//
// clang-format off
//   InstalledZentrovia install("frozen.xml");     // cmake --install into a temp folder, card from tests/cards
//   install.SetSetting("/Zentrovia/GeneralDlg/StartMinized", "1");
//   XServer x;                                    // Xvfb on a free display; x.StartTrayHost() adds trayer
//   ProgramRun app(install, x);                   // starts <install>/Zentrovia from another folder
//   XWindowInfo w = x.WaitForWindow(app.Pid(), "Zentrovia");
//   x.WaitForPainted(w);
//   x.Click(w, 435, 17);                          // window coordinates, left button
//   std::optional<int> code = app.WaitForExit();
//   install.ReadSetting("/Zentrovia/FanDlg/EnableFan"), install.JournalLines(), x.Grab(rect)
// clang-format on
//
// Every process is started in its own process group, killed when its object goes and also when the test
// process itself dies (a time-out), so a failing test leaves nothing running. Waits poll with a deadline.

#include <sys/types.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

// A child process in its own group, with stdout and stderr sent to `logFile`.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
                 const std::filesystem::path& workingFolder, const std::filesystem::path& logFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    void Signal(int signalNumber) const;
    // The exit code (128 + signal for a killed process), or nothing if it is still running at the deadline.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout = 10s);
    bool Running();

private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};

// Processes whose executable is `program` (by /proc/<pid>/exe), such as an installation's fan guardian.
std::vector<pid_t> ProcessesRunning(const std::filesystem::path& program);

// A temporary installation folder with the simulated card and the shipped settings file.
class InstalledZentrovia {
public:
    explicit InstalledZentrovia(const std::string& card = "default.xml");
    ~InstalledZentrovia();
    InstalledZentrovia(const InstalledZentrovia&) = delete;
    InstalledZentrovia& operator=(const InstalledZentrovia&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path File(const std::string& name) const { return path_ / name; }
    std::string Read(const std::string& name) const;
    void Write(const std::string& name, const std::string& bytes) const;

    // Element text of the installed "Zentrovia.xml"; SetSetting fails the test when the element is missing.
    void SetSetting(const std::string& path, const std::string& text) const;
    void SetSettingAttribute(const std::string& path, const std::string& name,
                             const std::string& value) const;
    std::string ReadSetting(const std::string& path) const;

    std::vector<std::string> JournalLines() const;
    // Lets every user enter and read the folder; only its owner (the test) can write to it.
    void OpenToEveryone() const;
    // The installation's running fan guardians (it ends on its own once its program has gone).
    std::vector<pid_t> Guardians() const { return ProcessesRunning(File("ZentroviaGuardian")); }

private:
    std::filesystem::path path_;
};

struct XWindowInfo {
    unsigned long id = 0;
    QRect frame;  // position on the root window and size
    bool viewable = false;
    std::string title;
};

// Xvfb on a display number it picks itself (-displayfd), one screen of `screenSize` at 24 bits.
class XServer {
public:
    explicit XServer(QSize screenSize = {1024, 768});
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    std::string Display() const { return ":" + std::to_string(number_); }
    QSize ScreenSize() const { return screenSize_; }

    // Starts trayer as the notification-area host and waits until it owns the tray selection.
    void StartTrayHost();
    // Starts openbox with its default configuration (Alt+F4 closes the active window) and waits until it
    // manages the screen. Windows() also finds the windows it has put into frames.
    void StartWindowManager();
    // Ends the server at once, as the end of a session does; nothing else may be asked of it afterwards.
    void Kill();

    // Top-level windows of a process by _NET_WM_PID, or of any client for kAnyProcess; empty title matches
    // any.
    static constexpr pid_t kAnyProcess = 0;
    std::vector<XWindowInfo> Windows(pid_t pid, const std::string& title = "") const;
    // The first viewable window of `pid` with that title; fails the test at the deadline.
    XWindowInfo WaitForWindow(pid_t pid, const std::string& title,
                              std::chrono::milliseconds timeout = 10s) const;

    // Input through xdotool, at window coordinates or as a key chord such as "ctrl+shift+s".
    void Click(const XWindowInfo& window, int x, int y, int button = 1) const;
    void DoubleClick(const XWindowInfo& window, int x, int y) const;
    // Presses the left button at `from`, moves the pointer to `to` in steps and releases it there.
    void Drag(const XWindowInfo& window, QPoint from, QPoint to) const;
    void Key(const std::string& chord) const;
    // Puts the window above the others, as a click on it would under a window manager.
    void Raise(const XWindowInfo& window) const;
    // Maps (shows) a window as a taskbar would when the user restores it.
    void MapWindow(const XWindowInfo& window) const;
    void FocusAndKey(const XWindowInfo& window, const std::string& chord) const;
    // Asks the window manager to activate the window, as a click on it or a taskbar does.
    void Activate(const XWindowInfo& window) const;
    // Asks the window manager to activate the window, then types the chord (window-manager keys such as
    // "alt+F4").
    void ActivateAndKey(const XWindowInfo& window, const std::string& chord) const;
    // Asks the window to close as a window manager does on Alt+F4 (WM_DELETE_WINDOW).
    void AskToClose(const XWindowInfo& window) const;

    // The actions the window manager offers for the window (_NET_WM_ALLOWED_ACTIONS), by atom name.
    std::vector<std::string> AllowedActions(const XWindowInfo& window) const;

    // The root window's pixels in `area`.
    QImage Grab(const QRect& area) const;
    // Waits until the window's area shows more than one colour, that is, until it has been painted.
    bool WaitForPainted(const XWindowInfo& window, std::chrono::milliseconds timeout = 5s) const;

private:
    void Xdotool(const std::vector<std::string>& arguments) const;

    std::filesystem::path folder_;
    QSize screenSize_;
    int number_ = -1;
    ChildProcess* server_ = nullptr;
    ChildProcess* trayHost_ = nullptr;
    ChildProcess* windowManager_ = nullptr;
    void* display_ = nullptr;  // Xlib connection for queries and grabs
};

// A launcher that runs the program as the ordinary user "nobody", who cannot write to an installation.
inline const std::vector<std::string> kAsNobody = {"setpriv", "--reuid=nobody", "--regid=nogroup",
                                                   "--clear-groups", "--"};

// A home folder of the user "nobody" with its XDG folders and a folder for screenshots.
class NobodysHome {
public:
    NobodysHome();
    ~NobodysHome();
    NobodysHome(const NobodysHome&) = delete;
    NobodysHome& operator=(const NobodysHome&) = delete;

    std::filesystem::path Path(const std::string& name) const { return path_ / name; }
    // HOME and the XDG folders, "NAME=value" each.
    std::vector<std::string> Environment() const;

private:
    std::filesystem::path path_;
};

// `environment` ("NAME=value" each) with the display of `x` and Qt's X11 platform.
std::vector<std::string> WithDisplay(const XServer& x, std::vector<std::string> environment);

// Where the main window's settings button is, in its window coordinates.
inline constexpr QPoint kMainWindowSettingsButton(375, 17);

// A settings page's section titles, top to bottom, as the skin draws them: red bands. Each band's top row and
// its left and right ends in that row, in the picture's coordinates.
struct TitleBand {
    int top;
    int left;
    int right;
};
std::vector<TitleBand> TitleBands(const QImage& picture);

// The installed program, started with DISPLAY set, from a working folder other than its own.
class ProgramRun {
public:
    // `arguments` follow the program's name on its command line; `extraEnvironment` holds "NAME=value" each;
    // `launcher` comes before the program's path, such as kAsNobody.
    ProgramRun(const InstalledZentrovia& install, const XServer& x,
               const std::vector<std::string>& arguments = {},
               const std::vector<std::string>& extraEnvironment = {},
               const std::vector<std::string>& launcher = {});

    pid_t Pid() const { return process_.Pid(); }
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout = 10s) {
        return process_.WaitForExit(timeout);
    }
    void Signal(int signalNumber) const { process_.Signal(signalNumber); }
    std::string Log() const;

private:
    const InstalledZentrovia& install_;
    ChildProcess process_;
};

// Polls `condition` every 20 ms until it holds or the time is up; returns its last value.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
}
