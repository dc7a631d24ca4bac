#include "ctl/EndSignals.h"

#include <pthread.h>

#include <cerrno>
#include <csignal>

namespace {

sigset_t EndSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    return signals;
}

}  // namespace

void BlockEndSignals() {
    const sigset_t signals = EndSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

bool WaitForEndSignal(int milliseconds) {
    const sigset_t signals = EndSignals();
    if (milliseconds < 0) {
        int signal = 0;
        return sigwait(&signals, &signal) == 0;
    }
    timespec timeout{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (true) {
        if (sigtimedwait(&signals, nullptr, &timeout) > 0) return true;
        if (errno != EINTR) return false;  // EAGAIN: the time is up
    }
}
