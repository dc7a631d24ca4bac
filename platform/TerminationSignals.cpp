#include "platform/TerminationSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace platform {

namespace {

int signalSockets[2] = {-1, -1};

// The socket never blocks: a burst of signals fills its buffer, and a full buffer already holds a byte that
// will be handled, so a dropped byte loses nothing. A blocking write would put every thread that takes a
// signal to sleep in here for good.
void WriteSignalByte(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t written = send(signalSockets[0], &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    errno = saved;
}

// One call however many signals have come since the last one.
bool DrainSignalBytes() {
    char bytes[256];
    bool any = false;
    while (recv(signalSockets[1], bytes, sizeof bytes, MSG_DONTWAIT) > 0) any = true;
    return any;
}

void SetHandler(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) sigaction(signalNumber, &action, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0) return;
    notifier_ = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        if (DrainSignalBytes()) onSignal_();
    });
    SetHandler(WriteSignalByte);
}

TerminationSignals::~TerminationSignals() {
    if (notifier_ == nullptr) return;
    SetHandler(SIG_DFL);
    delete notifier_;
    close(signalSockets[0]);
    close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

}  // namespace platform
