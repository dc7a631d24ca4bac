// The reference for the metrics benchmark: zentroviactl's own listener serving a fixed page, with no readings
// behind it: what the HTTP side alone costs.
//   metrics_static_reference PORT PAGE-FILE    serves PAGE-FILE on 127.0.0.1:PORT until SIGTERM

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "ctl/EndSignals.h"
#include "ctl/MetricsServer.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    BlockEndSignals();
    std::ifstream in(argv[2], std::ios::binary);
    MetricsServer server;
    server.Publish(std::string(std::istreambuf_iterator<char>(in), {}));
    ListenAddress address;
    address.port = static_cast<std::uint16_t>(std::atoi(argv[1]));
    std::string error;
    if (!server.Start(address, error)) {
        std::fprintf(stderr, "metrics_static_reference: %s\n", error.c_str());
        return 1;
    }
    WaitForEndSignal(-1);
    return 0;
}
