#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/DesktopPortal.h"

namespace platform::portal {

// How one request to the portal ended.
struct Answer {
    enum class Outcome {
        Granted,   // response 0, with its results
        Refused,   // response 1 (the user cancelled) or 2 (the desktop refused)
        NoAnswer,  // nothing within the time allowed
        Failed,    // an error reply, or an answer of the wrong form
    };
    Outcome outcome = Outcome::Failed;
    QVariantMap results;
    std::string failure;  // what went wrong, for one line on standard error
};

// One request in the portal's request pattern: the method gets a fresh `handle_token` in its options, and
// the answer comes as the Response signal on the request's object path. The signal is subscribed on the
// predicted path before the call, so an answer sent before the call returns is not lost, and moved to the
// path the call returns when that differs. Nothing waits: the call, its reply and the signal all arrive
// through the event loop.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const Answer&)>;

    // Calls `method` of `interface` with `arguments` followed by `options`. `done` runs once on this
    // thread, unless `owner` is deleted first; after `timeout` without an answer the request is closed and
    // counts as NoAnswer.
    static void Send(QObject* owner, const DesktopPortal& portal, const QString& interface,
                     const QString& method, QVariantList arguments, QVariantMap options,
                     std::chrono::milliseconds timeout, Done done);

private slots:
    void OnResponse(const QDBusMessage& message);

private:
    PortalRequest(QObject* owner, const DesktopPortal& portal, Done done);
    void Subscribe(const QString& path);
    void Unsubscribe();
    void OnCallReply(const QDBusMessage& reply);
    void Finish(Answer answer);

    DesktopPortal portal_;
    Done done_;
    QString path_;  // where Response is awaited
    QTimer deadline_;
    bool finished_ = false;
};

// The a{sv} map in a D-Bus value (demarshalled or not); nothing for any other type.
std::optional<QVariantMap> MapOf(const QVariant& value);

}  // namespace platform::portal
