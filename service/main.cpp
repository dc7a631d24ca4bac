// zentroviad: makes the settings that the driver refuses to ordinary users, for the front ends allowed to
// ask, on one Unix socket. No window, no network, no XML; see TuneServer.h for the rules it serves by.
//
//   zentroviad [--socket PATH] [--config FILE]   serve (on the socket systemd passes, else on PATH)
//   zentroviad --hand-back                       hand every GPU's fan back to the driver and end

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "service/GpuTuner.h"
#include "service/Listener.h"
#include "service/ServiceConfig.h"
#include "service/TuneServer.h"

namespace {

struct Options {
    std::string socket;
    std::string config = kDefaultConfigPath;
    bool configGiven = false;
    bool handBack = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word == "--hand-back") {
            options.handBack = true;
        } else if ((word == "--socket" || word == "--config") && i + 1 < argc) {
            (word == "--socket" ? options.socket : options.config) = argv[++i];
            options.configGiven = options.configGiven || word == "--config";
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs("usage: zentroviad [--socket PATH] [--config FILE] | zentroviad --hand-back\n", stderr);
        return 2;
    }
    std::string error;
    GpuTuner tuner;
    if (!tuner.Open(error)) {
        std::fprintf(stderr, "zentroviad: %s\n", error.c_str());
        return 1;
    }
    if (options.handBack) return tuner.HandEveryFanBack() == 0 ? 0 : 1;

    std::optional<ServiceConfig> config = ReadServiceConfig(options.config, options.configGiven, error);
    if (!config) {
        std::fprintf(stderr, "zentroviad: %s\n", error.c_str());
        return 1;
    }
    int listener = OpenListener(options.socket, error);
    if (listener < 0) {
        std::fprintf(stderr, "zentroviad: %s\n", error.c_str());
        return 1;
    }
    fcntl(listener, F_SETFL, fcntl(listener, F_GETFL) | O_NONBLOCK);
    std::fprintf(stderr, "zentroviad: serving tuning protocol %d\n", tune::kProtocolVersion);
    int status = TuneServer(listener, *config, tuner).Run();
    if (!options.socket.empty()) unlink(options.socket.c_str());
    return status;
}
