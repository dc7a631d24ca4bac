#pragma once

// A private session bus and the tests' stand-in desktop portal on it (tests/support/stand_in_portal.py; its
// options are listed there).
//
//   PrivateSessionBus bus;                        // dbus-daemon on a socket in a scratch folder
//   StandInPortal portal(bus, {"--screenshot", "refuse"});
//   portal.Press();                               // the desktop reports the bound shortcut pressed
//   portal.Record()                               // what the portal was asked, one line each
//   SpinUntil([&] { return ...; })                // runs the application's events until it holds
//
// A test program whose application talks to the bus adds PortalTestEnvironment<QCoreApplication or
// QApplication>: the bus must be there before the application first connects, and stays for the whole run.
//
// Needs the harness's ChildProcess (links zentrovia_e2e_harness) and the definition
// ZENTROVIA_STAND_IN_PORTAL, the stand-in's path.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/E2eHarness.h"

// A scratch folder under the system's temporary folder, removed again with its object.
class PortalScratchFolder {
public:
    PortalScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zentrovia-portal-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
        path_ = pattern;
    }
    ~PortalScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    PortalScratchFolder(const PortalScratchFolder&) = delete;
    PortalScratchFolder& operator=(const PortalScratchFolder&) = delete;

    std::filesystem::path File(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// dbus-daemon with a configuration of its own: no service activation, so no real portal can start in the
// stand-in's place.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        std::ofstream(folder_.File("bus.conf"))
            << "<busconfig><type>session</type><listen>unix:path=" << folder_.File("bus").string()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
               "<allow receive_sender=\"*\"/>"
               "<allow own=\"*\"/></policy></busconfig>\n";
        daemon_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"dbus-daemon", "--nofork",
                                     "--config-file=" + folder_.File("bus.conf").string()},
            std::vector<std::string>{}, folder_.File(""), folder_.File("bus.log"));
        if (!WaitUntil([&] { return std::filesystem::exists(folder_.File("bus")); }, 10s))
            ADD_FAILURE() << "the session bus did not start";
    }

    std::string Address() const { return "unix:path=" + folder_.File("bus").string(); }

private:
    PortalScratchFolder folder_;
    std::unique_ptr<ChildProcess> daemon_;
};

class StandInPortal {
public:
    StandInPortal(const PrivateSessionBus& bus, const std::vector<std::string>& options) {
        std::vector<std::string> command = {"/usr/bin/python3", ZENTROVIA_STAND_IN_PORTAL,
                                            "--ready",          folder_.File("ready").string(),
                                            "--record",         folder_.File("record").string()};
        command.insert(command.end(), options.begin(), options.end());
        process_ = std::make_unique<ChildProcess>(
            command, std::vector<std::string>{"DBUS_SESSION_BUS_ADDRESS=" + bus.Address()}, folder_.File(""),
            folder_.File("portal.log"));
        if (!WaitUntil([&] { return std::filesystem::exists(folder_.File("ready")); }, 10s))
            ADD_FAILURE() << "the stand-in portal did not start: " << Log();
    }

    // Emits Activated for the last bound session; ShortcutsChanged with the option --changed-trigger.
    void Press() const { process_->Signal(SIGUSR1); }
    void ChangeTrigger() const { process_->Signal(SIGUSR2); }

    std::vector<std::string> Record() const {
        std::vector<std::string> lines;
        std::ifstream in(folder_.File("record"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::string Log() const {
        std::ifstream in(folder_.File("portal.log"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path File(const std::string& name) const { return folder_.File(name); }

private:
    PortalScratchFolder folder_;
    std::unique_ptr<ChildProcess> process_;
};

template <typename Application>
class PortalTestEnvironment : public ::testing::Environment {
public:
    // "NAME=value" each, set before the application is made.
    explicit PortalTestEnvironment(std::vector<std::string> environment = {})
        : environment_(std::move(environment)) {}

    void SetUp() override {
        bus_ = std::make_unique<PrivateSessionBus>();
        setenv("DBUS_SESSION_BUS_ADDRESS", bus_->Address().c_str(), 1);
        for (const auto& entry : environment_) {
            const size_t equals = entry.find('=');
            setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
        static int argc = 1;
        static char name[] = "portal_tests";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<Application>(argc, argv);
        bus = bus_.get();
    }
    void TearDown() override {
        application_.reset();
        bus_.reset();
    }

    // The run's bus, while the environment is set up.
    static inline PrivateSessionBus* bus = nullptr;

private:
    std::vector<std::string> environment_;
    std::unique_ptr<PrivateSessionBus> bus_;
    std::unique_ptr<Application> application_;
};

// Runs the application's events until `condition` holds or the time is up; returns whether it held.
inline bool SpinUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
