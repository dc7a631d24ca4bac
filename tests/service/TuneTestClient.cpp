// A front end for the service tests, run as the user "nobody":
//   tune_test_client gpu <driver library> <step>...   the GPU layer through that library, as the program uses
//   it
//       steps: hold | fan <percent> | power <percent> | clock <MHz>; each prints "<step> <value>: <status>",
//       a refusal prints "refused: <reason>"; then it prints "waiting" and waits to be killed.
//   tune_test_client raw <socket> <line>...           each line sent as it is, each answer printed
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gpu/DriverLoader.h"
#include "gpu/GpuAccess.h"
#include "gpu/TuningPath.h"

namespace {

int RunGpu(int argc, char** argv) {
    gpu::UseDriverLibrary(argv[2]);
    if (InitGpuAccess(g_gpuAccess).code == driver::kLibraryNotFound) return 2;
    for (int i = 3; i < argc; ++i) {
        std::string step = argv[i];
        if (step == "hold") {
            std::printf("hold: %d\n", HoldFanLevelAfterExit().code);
            continue;
        }
        if (i + 1 >= argc) return 2;
        int value = std::atoi(argv[++i]);
        GpuResult result = step == "fan"     ? SetFanLevel(value)
                           : step == "power" ? SetPowerTarget(static_cast<std::uint32_t>(value))
                                             : SetGpuClockOffset(value);
        std::printf("%s %d: %d\n", step.c_str(), value, result.code);
        if (!TuningRefusalReason().empty()) std::printf("refused: %s\n", TuningRefusalReason().c_str());
    }
    std::printf("waiting\n");
    std::fflush(stdout);
    while (true) pause();
}

int RunRaw(int argc, char** argv) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, argv[2], sizeof address.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 2;
    for (int i = 3; i < argc; ++i) {
        std::string line = std::string(argv[i]) + "\n";
        // A line the service no longer takes (it closed the connection) gets an empty answer.
        std::string answer;
        if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size())) {
            char c;
            pollfd waiting{fd, POLLIN, 0};
            while (poll(&waiting, 1, 10000) == 1 && recv(fd, &c, 1, 0) == 1 && c != '\n') answer += c;
        }
        std::printf("%s\n", answer.c_str());
    }
    close(fd);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "gpu") return RunGpu(argc, argv);
    if (argc >= 3 && std::string(argv[1]) == "raw") return RunRaw(argc, argv);
    std::fputs("usage: tune_test_client gpu <library> <step>... | raw <socket> <line>...\n", stderr);
    return 2;
}
