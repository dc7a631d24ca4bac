#include "Zentrovia/guardian/FanGuardian.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "platform/StartProgram.h"

FanGuardian::~FanGuardian() {
    if (socket_ >= 0) close(socket_);
}

bool FanGuardian::Start(const std::string& guardianProgram, const std::string& driverLibrary) {
    // Close-on-exec on both ends: no other program this one starts (the updater, a flashing tool) may hold
    // the program's end open and so keep the guardian waiting after the program is gone.
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        std::perror("Zentrovia: cannot start the fan guardian");
        return false;
    }
    const bool started = platform::StartProgramWithInput({guardianProgram, driverLibrary}, ends[1]);
    close(ends[1]);
    if (!started) {
        close(ends[0]);
        std::fprintf(stderr, "Zentrovia: cannot start the fan guardian %s\n", guardianProgram.c_str());
        return false;
    }
    socket_ = ends[0];
    return true;
}

void FanGuardian::ReportOrderlyExit() {
    if (socket_ < 0) return;
    // A socket rather than a pipe: send() with MSG_NOSIGNAL cannot kill the program with SIGPIPE when the
    // guardian has already gone.
    send(socket_, &kOrderlyExitMarker, 1, MSG_NOSIGNAL);
    close(socket_);
    socket_ = -1;
}
