#pragma once

// zentroviad of a temporary installation, running as root on a socket of its own, over the bridge and the
// fake management library that refuses every setting to a user other than root; and its clients as "nobody".

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/E2eHarness.h"
#include "tests/nvidia/VendorDoubles.h"

inline const std::vector<std::string> kRunAsNobody = {"runuser", "-u", "nobody", "--", "env"};

// The installation without the simulated card, so that the bridge drives the fake library, and the vendor
// folder open to "nobody" (its journal written by the service and the clients alike).
struct TuningSetup {
    explicit TuningSetup(const std::string& nvml = "device\nrootOnly=1\n") : vendor(nvml, std::nullopt) {
        std::filesystem::remove(install.File("libzentrovia-simgpu.so"));
        std::filesystem::copy_file(TUNE_TEST_CLIENT, install.File("tune_test_client"));
        install.OpenToEveryone();
        chmod(vendor.Path().c_str(), 0755);
        std::ofstream(vendor.Path() / "fakenvml.journal", std::ios::app).close();
        chmod((vendor.Path() / "fakenvml.journal").c_str(), 0666);
    }
    std::string LibraryPath() const { return "LD_LIBRARY_PATH=" + vendor.Path().string(); }
    std::filesystem::path Socket() const { return install.File("tune.sock"); }
    // The fake library's set calls that it took (status 0), oldest first: those the service made.
    std::vector<std::string> TakenSets() const {
        std::vector<std::string> taken;
        for (const std::string& line : vendor.NvmlSets()) {
            std::size_t space = line.find(' ', line.find(' ') + 1);
            if (line.compare(space, 3, " 0 ") == 0 || line.size() == space + 2) taken.push_back(line);
        }
        return taken;
    }

    InstalledZentrovia install;
    VendorDoubles vendor;
};

class RunningService {
public:
    // `config`: the configuration file's text. `environment`: "NAME=value" each; by default a system bus that
    // does not exist, so that no polkit is asked.
    RunningService(const TuningSetup& setup, const std::string& config = "allowed-groups = sudo\n",
                   std::vector<std::string> environment = {})
        : setup_(setup) {
        std::ofstream(setup.install.File("zentroviad.conf")) << config;
        environment.push_back(setup.LibraryPath());
        if (environment.size() == 1) {
            environment.push_back("DBUS_SYSTEM_BUS_ADDRESS=unix:path=" +
                                  setup.install.File("no-bus").string());
        }
        process_.emplace(std::vector<std::string>{setup.install.File("zentroviad").string(), "--socket",
                                                  setup.Socket().string(), "--config",
                                                  setup.install.File("zentroviad.conf").string()},
                         environment, setup.install.Path(), setup.install.File("zentroviad.log"));
        WaitUntil([&] { return Log().find("serving") != std::string::npos || !process_->Running(); });
    }
    ~RunningService() {
        if (process_->Running()) {
            process_->Signal(SIGTERM);
            process_->WaitForExit();
        }
    }

    ChildProcess& Process() { return *process_; }
    std::string Log() const { return setup_.install.Read("zentroviad.log"); }

private:
    const TuningSetup& setup_;
    std::optional<ChildProcess> process_;
};

// A client of the installation as "nobody": its arguments after the program, its output in `log` there.
inline std::vector<std::string> NobodysClient(const TuningSetup& setup, std::vector<std::string> arguments) {
    std::vector<std::string> argv = kRunAsNobody;
    argv.push_back(setup.LibraryPath());
    argv.push_back("ZENTROVIA_SOCKET=" + setup.Socket().string());
    argv.push_back(setup.install.File("tune_test_client").string());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}
