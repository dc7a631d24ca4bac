#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace platform {

// Turns SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C, logging out, a closed terminal) into a call on the Qt
// thread, so the program can end through its normal close handling instead of dying with the fan still under
// its control. The signal handler only writes a byte to a socket pair, without ever blocking; the call
// happens when the event loop reads it, once for all the signals that came since the last call.
class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals() override;

private:
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace platform
