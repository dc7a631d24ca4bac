#include "tests/e2e/E2eHarness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/SettingsAccess.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on

extern char** environ;

namespace {

// A window the program destroys while it is being looked at answers BadWindow: the query is skipped instead
// of Xlib's default handler ending the test process.
int SkipVanishedWindows(::Display*, XErrorEvent* error) {
    if (error->error_code != BadWindow) std::fprintf(stderr, "X error %d\n", error->error_code);
    return 0;
}

std::filesystem::path MakeTempFolder(const char* prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs a helper program to its end and returns its exit code.
int RunToEnd(const std::vector<std::string>& argv, const std::filesystem::path& log) {
    ChildProcess child(argv, {}, std::filesystem::current_path(), log);
    return child.WaitForExit(60s).value_or(-1);
}

::Display* Dpy(void* display) { return static_cast<::Display*>(display); }

}  // namespace

// ---- ChildProcess ----

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& extraEnvironment,
                           const std::filesystem::path& workingFolder, const std::filesystem::path& logFile) {
    // The extra variables replace inherited ones of the same name.
    std::vector<std::string> environment = extraEnvironment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string inherited = *entry;
        const std::string name = inherited.substr(0, inherited.find('=') + 1);
        bool replaced = false;
        for (const auto& extra : extraEnvironment) replaced = replaced || extra.starts_with(name);
        if (!replaced) environment.push_back(inherited);
    }
    std::vector<char*> args, env;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);

    const pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("cannot start " + argv[0]);
    if (child == 0) {
        // Only async-signal-safe calls from here to exec. The child dies with the test process, so a test
        // killed by a time-out leaves no server or program behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        setpgid(0, 0);
        struct sigaction defaults = {};
        defaults.sa_handler = SIG_DFL;
        for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
            sigaction(signalNumber, &defaults, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const int input = open("/dev/null", O_RDONLY);
        const int output = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (input < 0 || output < 0 || chdir(workingFolder.c_str()) != 0) _exit(127);
        dup2(input, 0);
        dup2(output, 1);
        dup2(output, 2);
        execvpe(args[0], args.data(), env.data());
        _exit(127);
    }
    setpgid(child, child);  // also here, so a kill of the group cannot come before the child made it
    pid_ = child;
}

ChildProcess::~ChildProcess() {
    if (exitCode_) return;
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

void ChildProcess::Signal(int signalNumber) const {
    if (!exitCode_) kill(pid_, signalNumber);
}

bool ChildProcess::Running() {
    WaitForExit(0ms);
    return !exitCode_;
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    WaitUntil(
        [&] {
            if (exitCode_) return true;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            kill(-pid_, SIGKILL);  // anything the process left behind in its group
            return true;
        },
        timeout);
    return exitCode_;
}

std::vector<pid_t> ProcessesRunning(const std::filesystem::path& program) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code unreadable;  // another user's process, or one that just ended
        if (std::filesystem::read_symlink(entry.path() / "exe", unreadable) == program)
            found.push_back(std::stoi(name));
    }
    return found;
}

// ---- NobodysHome ----

namespace {
constexpr uid_t kNobody = 65534;
}  // namespace

NobodysHome::NobodysHome() : path_(MakeTempFolder("zentrovia-home")) {
    for (const char* folder : {"config", "state", "shots"}) std::filesystem::create_directory(path_ / folder);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
        if (chown(entry.path().c_str(), kNobody, kNobody) != 0) throw std::runtime_error("chown");
    }
    if (chown(path_.c_str(), kNobody, kNobody) != 0) throw std::runtime_error("chown");
}

NobodysHome::~NobodysHome() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> NobodysHome::Environment() const {
    return {"HOME=" + path_.string(), "XDG_CONFIG_HOME=" + Path("config").string(),
            "XDG_STATE_HOME=" + Path("state").string()};
}

// ---- TitleBands ----

std::vector<TitleBand> TitleBands(const QImage& picture) {
    constexpr QRgb kTitleRed = 0xC00000;
    std::vector<TitleBand> bands;
    bool inBand = false;
    for (int y = 0; y < picture.height(); ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < picture.width(); ++x) {
            if ((picture.pixel(x, y) & 0xFFFFFF) != kTitleRed) continue;
            if (left < 0) left = x;
            right = x;
        }
        if (left >= 0 && !inBand) bands.push_back({y, left, right});
        inBand = left >= 0;
    }
    return bands;
}

// ---- InstalledZentrovia ----

InstalledZentrovia::InstalledZentrovia(const std::string& card) : path_(MakeTempFolder("zentrovia-e2e")) {
    const int installed = RunToEnd({"cmake", "--install", ZENTROVIA_BUILD_DIR, "--prefix", path_.string()},
                                   path_ / "install.log");
    if (installed != 0) throw std::runtime_error("cmake --install failed: " + Read("install.log"));
    std::filesystem::copy_file(std::filesystem::path(ZENTROVIA_CARDS) / card, File("simgpu.xml"),
                               std::filesystem::copy_options::overwrite_existing);
    // No test may reach out for an update.
    SetSetting("/Zentrovia/GeneralDlg/UpadteCheck", "0");
}

InstalledZentrovia::~InstalledZentrovia() {
    // A guardian whose program was killed still writes to the card's files; let it finish first.
    WaitUntil([&] { return Guardians().empty(); });
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string InstalledZentrovia::Read(const std::string& name) const { return ReadWholeFile(File(name)); }

void InstalledZentrovia::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary | std::ios::trunc) << bytes;
}

void InstalledZentrovia::SetSetting(const std::string& path, const std::string& text) const {
    SettingsAccess access;
    const bool written = access.OpenSettings(File("Zentrovia.xml").string()) &&
                         access.WriteSettingText(path, text) && access.SaveSettings();
    ASSERT_TRUE(written) << path;
}

void InstalledZentrovia::SetSettingAttribute(const std::string& path, const std::string& name,
                                             const std::string& value) const {
    SettingsAccess access;
    const bool written = access.OpenSettings(File("Zentrovia.xml").string()) &&
                         access.WriteSettingAttribute(path, name, value) && access.SaveSettings();
    ASSERT_TRUE(written) << path << "@" << name;
}

std::string InstalledZentrovia::ReadSetting(const std::string& path) const {
    SettingsAccess access;
    std::string text;
    if (!access.OpenSettings(File("Zentrovia.xml").string()) || !access.ReadSettingText(path, text))
        return "<missing>";
    return text;
}

std::vector<std::string> InstalledZentrovia::JournalLines() const {
    std::vector<std::string> lines;
    std::istringstream journal(Read("simgpu.journal"));
    for (std::string line; std::getline(journal, line);) lines.push_back(line);
    return lines;
}

void InstalledZentrovia::OpenToEveryone() const {
    std::filesystem::permissions(
        path_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                   std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                   std::filesystem::perms::others_exec);
}

// ---- XServer ----

XServer::XServer(QSize screenSize) : folder_(MakeTempFolder("zentrovia-x")), screenSize_(screenSize) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
    // Xvfb writes the display number it took to the pipe once it accepts connections.
    server_ = new ChildProcess(
        {"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
         std::to_string(screenSize.width()) + "x" + std::to_string(screenSize.height()) + "x24", "-nolisten",
         "tcp", "-noreset"},
        {}, folder_, folder_ / "xvfb.log");
    close(pipeFds[1]);
    std::string digits;
    char c = 0;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') digits += c;
    close(pipeFds[0]);
    if (digits.empty())
        throw std::runtime_error("Xvfb did not start: " + ReadWholeFile(folder_ / "xvfb.log"));
    number_ = std::stoi(digits);
    display_ = XOpenDisplay(Display().c_str());
    if (display_ == nullptr) throw std::runtime_error("cannot connect to " + Display());
    XSetErrorHandler(SkipVanishedWindows);
}

XServer::~XServer() {
    if (display_) XCloseDisplay(Dpy(display_));
    delete trayHost_;
    delete windowManager_;
    delete server_;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void XServer::Kill() {
    if (display_) XCloseDisplay(Dpy(display_));
    display_ = nullptr;
    delete trayHost_;
    trayHost_ = nullptr;
    delete windowManager_;
    windowManager_ = nullptr;
    delete server_;
    server_ = nullptr;
}

void XServer::StartTrayHost() {
    trayHost_ = new ChildProcess({"trayer", "--edge", "top", "--align", "left", "--widthtype", "pixel",
                                  "--width", "200", "--heighttype", "pixel", "--height", "32"},
                                 {"DISPLAY=" + Display()}, folder_, folder_ / "tray.log");
    const Atom selection = XInternAtom(Dpy(display_), "_NET_SYSTEM_TRAY_S0", False);
    ASSERT_TRUE(WaitUntil([&] { return XGetSelectionOwner(Dpy(display_), selection) != None; }))
        << ReadWholeFile(folder_ / "tray.log");
}

void XServer::StartWindowManager() {
    windowManager_ = new ChildProcess({"openbox", "--sm-disable"}, {"DISPLAY=" + Display()}, folder_,
                                      folder_ / "openbox.log");
    ::Display* d = Dpy(display_);
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    ASSERT_TRUE(WaitUntil([&] {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        const bool present = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                                                &format, &items, &left, &data) == Success &&
                             data != nullptr && items == 1;
        if (data) XFree(data);
        return present;
    })) << ReadWholeFile(folder_ / "openbox.log");
}

namespace {

// The top-level windows: the root's children and, under a window manager, the windows in its frames.
std::vector<::Window> TopLevelWindows(::Display* d) {
    std::vector<::Window> windows;
    ::Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return windows;
    for (unsigned int i = 0; i < count; ++i) {
        windows.push_back(children[i]);
        ::Window* framed = nullptr;
        unsigned int framedCount = 0;
        ::Window frameRoot = 0, frameParent = 0;
        if (XQueryTree(d, children[i], &frameRoot, &frameParent, &framed, &framedCount)) {
            windows.insert(windows.end(), framed, framed + framedCount);
            if (framed) XFree(framed);
        }
    }
    if (children) XFree(children);
    return windows;
}

}  // namespace

std::vector<XWindowInfo> XServer::Windows(pid_t pid, const std::string& title) const {
    ::Display* d = Dpy(display_);
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    const Atom nameAtom = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    std::vector<XWindowInfo> found;
    const ::Window root = DefaultRootWindow(d);
    const std::vector<::Window> children = TopLevelWindows(d);
    for (std::size_t i = 0; i < children.size(); ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        long windowPid = kAnyProcess;  // clients that do not name their process
        if (XGetWindowProperty(d, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &left, &data) == Success &&
            data != nullptr) {
            windowPid = *reinterpret_cast<long*>(data);
            XFree(data);
        }
        if (pid != kAnyProcess && windowPid != pid) continue;
        XWindowInfo info;
        info.id = children[i];
        if (XGetWindowProperty(d, children[i], nameAtom, 0, 256, False, utf8, &type, &format, &items, &left,
                               &data) == Success &&
            data != nullptr) {
            info.title.assign(reinterpret_cast<char*>(data), items);
            XFree(data);
        } else if (char* name = nullptr; XFetchName(d, children[i], &name) && name != nullptr) {
            info.title = name;  // a client that gives only the older WM_NAME
            XFree(name);
        }
        if (!title.empty() && info.title != title) continue;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(d, children[i], &attributes)) continue;
        info.viewable = attributes.map_state == IsViewable;
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(d, children[i], root, 0, 0, &x, &y, &child);
        info.frame = QRect(x, y, attributes.width, attributes.height);
        found.push_back(info);
    }
    return found;
}

XWindowInfo XServer::WaitForWindow(pid_t pid, const std::string& title,
                                   std::chrono::milliseconds timeout) const {
    XWindowInfo result;
    const bool seen = WaitUntil(
        [&] {
            for (const auto& w : Windows(pid, title)) {
                if (w.viewable) result = w;
            }
            return result.id != 0;
        },
        timeout);
    EXPECT_TRUE(seen) << "no viewable window \"" << title << "\" of process " << pid;
    return result;
}

void XServer::Xdotool(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess tool(argv, {"DISPLAY=" + Display()}, folder_, folder_ / "xdotool.log");
    EXPECT_EQ(tool.WaitForExit(10s), 0) << ReadWholeFile(folder_ / "xdotool.log");
}

void XServer::Click(const XWindowInfo& window, int x, int y, int button) const {
    Xdotool({"mousemove", std::to_string(window.frame.x() + x), std::to_string(window.frame.y() + y), "click",
             std::to_string(button)});
}

void XServer::DoubleClick(const XWindowInfo& window, int x, int y) const {
    Xdotool({"mousemove", std::to_string(window.frame.x() + x), std::to_string(window.frame.y() + y), "click",
             "--repeat", "2", "--delay", "80", "1"});
}

void XServer::Drag(const XWindowInfo& window, QPoint from, QPoint to) const {
    constexpr int kSteps = 4;
    const QPoint start = window.frame.topLeft() + from;
    std::vector<std::string> arguments = {"mousemove", std::to_string(start.x()), std::to_string(start.y()),
                                          "mousedown", "1"};
    for (int step = 1; step <= kSteps; ++step) {
        const QPoint at = start + (to - from) * step / kSteps;
        arguments.insert(arguments.end(),
                         {"mousemove", std::to_string(at.x()), std::to_string(at.y()), "sleep", "0.05"});
    }
    arguments.insert(arguments.end(), {"mouseup", "1"});
    Xdotool(arguments);
}

void XServer::Key(const std::string& chord) const { Xdotool({"key", chord}); }

void XServer::Raise(const XWindowInfo& window) const { Xdotool({"windowraise", std::to_string(window.id)}); }

void XServer::MapWindow(const XWindowInfo& window) const {
    Xdotool({"windowmap", std::to_string(window.id)});
}

void XServer::FocusAndKey(const XWindowInfo& window, const std::string& chord) const {
    Xdotool({"windowfocus", "--sync", std::to_string(window.id), "key", chord});
}

void XServer::Activate(const XWindowInfo& window) const {
    Xdotool({"windowactivate", "--sync", std::to_string(window.id)});
}

void XServer::ActivateAndKey(const XWindowInfo& window, const std::string& chord) const {
    Xdotool({"windowactivate", "--sync", std::to_string(window.id), "key", chord});
}

void XServer::AskToClose(const XWindowInfo& window) const {
    ::Display* d = Dpy(display_);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.id;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window.id, False, NoEventMask, &event);
    XFlush(d);
}

std::vector<std::string> XServer::AllowedActions(const XWindowInfo& window) const {
    ::Display* d = Dpy(display_);
    std::vector<std::string> names;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window.id, XInternAtom(d, "_NET_WM_ALLOWED_ACTIONS", False), 0, 64, False,
                           XA_ATOM, &type, &format, &items, &left, &data) != Success ||
        data == nullptr)
        return names;
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < items; ++i) {
        if (char* name = XGetAtomName(d, atoms[i])) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    XFree(data);
    return names;
}

QImage XServer::Grab(const QRect& area) const {
    ::Display* d = Dpy(display_);
    XImage* image = XGetImage(d, DefaultRootWindow(d), area.x(), area.y(), area.width(), area.height(),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    QImage result(area.width(), area.height(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) result.setPixel(x, y, 0xFF000000 | XGetPixel(image, x, y));
    }
    XDestroyImage(image);
    return result;
}

// ---- ProgramRun ----

std::vector<std::string> WithDisplay(const XServer& x, std::vector<std::string> environment) {
    environment.insert(environment.begin(), {"DISPLAY=" + x.Display(), "QT_QPA_PLATFORM=xcb"});
    return environment;
}

namespace {

std::vector<std::string> CommandLine(const InstalledZentrovia& install,
                                     const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& launcher) {
    std::vector<std::string> command = launcher;
    command.push_back(install.File("Zentrovia").string());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

}  // namespace

ProgramRun::ProgramRun(const InstalledZentrovia& install, const XServer& x,
                       const std::vector<std::string>& arguments,
                       const std::vector<std::string>& extraEnvironment,
                       const std::vector<std::string>& launcher)
    : install_(install),
      process_(CommandLine(install, arguments, launcher), WithDisplay(x, extraEnvironment),
               std::filesystem::temp_directory_path(), install.File("program.log")) {}

std::string ProgramRun::Log() const { return install_.Read("program.log"); }

bool XServer::WaitForPainted(const XWindowInfo& window, std::chrono::milliseconds timeout) const {
    return WaitUntil(
        [&] {
            const QImage picture = Grab(window.frame);
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    if (picture.pixel(x, y) != picture.pixel(0, 0)) return true;
                }
            }
            return false;
        },
        timeout);
}
