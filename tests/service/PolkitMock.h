#pragma once

// A private D-Bus daemon with python3-dbusmock's polkit authority on it, standing for the system bus: the
// authority allows exactly the actions given. Debian's own python3, where python3-dbusmock is installed.

#include <string>
#include <vector>

#include "tests/e2e/E2eHarness.h"

class PolkitMock {
public:
    PolkitMock(const std::filesystem::path& folder, const std::vector<std::string>& allowed)
        : address_("unix:path=" + (folder / "system_bus").string()),
          daemon_({"dbus-daemon", "--session", "--nofork", "--address=" + address_}, {}, folder,
                  folder / "dbus-daemon.log"),
          authority_({"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "polkitd"},
                     Environment(), folder, folder / "polkitd.log") {
        ready_ = WaitUntil([&] { return Send({"org.freedesktop.DBus.Peer.Ping"}) == 0; });
        for (const std::string& action : allowed) {
            ready_ = ready_ && Send({"org.freedesktop.DBus.Mock.SetAllowed", "array:string:" + action}) == 0;
        }
    }
    bool Ready() const { return ready_; }
    std::vector<std::string> Environment() const { return {"DBUS_SYSTEM_BUS_ADDRESS=" + address_}; }

private:
    int Send(std::vector<std::string> call) const {
        std::vector<std::string> argv = {"dbus-send", "--system", "--print-reply",
                                         "--dest=org.freedesktop.PolicyKit1",
                                         "/org/freedesktop/PolicyKit1/Authority"};
        argv.insert(argv.end(), call.begin(), call.end());
        ChildProcess send(argv, Environment(), "/", "/dev/null");
        return send.WaitForExit().value_or(-1);
    }

    std::string address_;
    ChildProcess daemon_;
    ChildProcess authority_;
    bool ready_ = false;
};
