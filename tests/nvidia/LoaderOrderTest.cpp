// The loader's order in a process of its own: the bridge when a vendor library finds a GPU, then the
// simulated card when it is installed, then the start-up error.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/nvidia/VendorDoubles.h"
#include "tests/simgpu/SimulatedCardFolder.h"

namespace {

struct Outcome {
    int exitCode = -1;
    std::string errors;
};

// Runs the loader program from a folder laid out like an installation, the vendor libraries searched for in
// `vendorFolder` (none when empty).
Outcome RunLoader(const SimulatedCardFolder& installation, const std::string& vendorFolder) {
    std::string command =
        "LD_LIBRARY_PATH='" + vendorFolder + "' '" + installation.File("loader-choice") + "' 2>&1";
    Outcome outcome;
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr) return outcome;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, output) != nullptr) outcome.errors += buffer;
    int status = pclose(output);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

struct OrderCase {
    const char* name;
    const char* nvml;  // fakenvml.txt, or null for no management library
    bool simulatedCardInstalled;
    int exitCode;
    const char* line;
};

TEST(LoaderOrder, TheBridgeWhenItFindsAGpuThenTheSimulatedCardThenTheStartUpError) {
    const OrderCase cases[] = {
        {"a real GPU", "device\n", true, 0,
         "Zentrovia: using the real card through libzentrovia-nvidia.so\n"},
        {"a vendor library without a GPU", "# no device\n", true, 0,
         "Zentrovia: no real card found; using the simulated card libzentrovia-simgpu.so\n"},
        {"no vendor library", nullptr, true, 0,
         "Zentrovia: no real card found; using the simulated card libzentrovia-simgpu.so\n"},
        {"no vendor library and no simulated card", nullptr, false, 1,
         "Zentrovia: neither a real card nor the simulated card was found\n"},
    };
    for (const OrderCase& test : cases) {
        SimulatedCardFolder installation;
        std::filesystem::copy_file(LOADER_CHOICE_PROGRAM, installation.File("loader-choice"));
        std::filesystem::copy_file(BRIDGE_LIBRARY, installation.File("libzentrovia-nvidia.so"));
        if (!test.simulatedCardInstalled) std::filesystem::remove(installation.LibraryPath());
        std::optional<VendorDoubles> vendor;
        if (test.nvml != nullptr) vendor.emplace(test.nvml, std::nullopt);

        Outcome outcome =
            RunLoader(installation, vendor ? vendor->Path().string() : installation.Path().string());
        EXPECT_EQ(outcome.exitCode, test.exitCode) << test.name;
        EXPECT_EQ(outcome.errors, test.line) << test.name;
    }
}

}  // namespace
