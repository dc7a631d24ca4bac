#include "platform/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QRandomGenerator>

#include "platform/PortalReplies.h"

namespace platform::portal {

namespace {

constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";

// Unique within the connection, and not guessable by another client that might want to answer first.
QString NewHandleToken() {
    static unsigned counter = 0;
    return QStringLiteral("zentrovia%1_%2").arg(++counter).arg(QRandomGenerator::global()->generate());
}

}  // namespace

std::optional<QVariantMap> MapOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QVariantMap>()) return value.toMap();
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a{sv}")) return std::nullopt;
    return qdbus_cast<QVariantMap>(argument);
}

PortalRequest::PortalRequest(QObject* owner, const DesktopPortal& portal, Done done)
    : QObject(owner), portal_(portal), done_(std::move(done)) {
    deadline_.setSingleShot(true);
}

void PortalRequest::Send(QObject* owner, const DesktopPortal& portal, const QString& interface,
                         const QString& method, QVariantList arguments, QVariantMap options,
                         std::chrono::milliseconds timeout, Done done) {
    auto* request = new PortalRequest(owner, portal, std::move(done));
    const QString token = NewHandleToken();
    options.insert(QStringLiteral("handle_token"), token);
    request->Subscribe(RequestPath(portal.bus.baseService(), token));

    // Sent to the portal's unique name: the one whose answers are taken.
    QDBusMessage call =
        QDBusMessage::createMethodCall(portal.owner, QString::fromLatin1(kObjectPath), interface, method);
    arguments.append(options);
    call.setArguments(arguments);
    // The deadline below covers the call's reply as well as the Response.
    auto* watcher = new QDBusPendingCallWatcher(portal.bus.asyncCall(call), request);
    connect(watcher, &QDBusPendingCallWatcher::finished, request,
            [request](QDBusPendingCallWatcher* finished) { request->OnCallReply(finished->reply()); });
    connect(&request->deadline_, &QTimer::timeout, request, [request, timeout] {
        const auto seconds = std::chrono::duration_cast<std::chrono::duration<double>>(timeout).count();
        request->Finish({Answer::Outcome::NoAnswer,
                         {},
                         "no answer within " + QString::number(seconds).toStdString() + " s"});
    });
    request->deadline_.start(timeout);
}

void PortalRequest::Subscribe(const QString& path) {
    path_ = path;
    portal_.bus.connect(QString(), path_, QString::fromLatin1(kRequestInterface), QStringLiteral("Response"),
                        this, SLOT(OnResponse(QDBusMessage)));
}

void PortalRequest::Unsubscribe() {
    portal_.bus.disconnect(QString(), path_, QString::fromLatin1(kRequestInterface),
                           QStringLiteral("Response"), this, SLOT(OnResponse(QDBusMessage)));
}

void PortalRequest::OnCallReply(const QDBusMessage& reply) {
    if (finished_) return;
    if (reply.type() == QDBusMessage::ErrorMessage) {
        Finish({Answer::Outcome::Failed,
                {},
                (reply.errorName() + QStringLiteral(": ") + reply.errorMessage()).toStdString()});
        return;
    }
    const QVariantList values = reply.arguments();
    if (values.size() != 1 || values[0].metaType() != QMetaType::fromType<QDBusObjectPath>()) {
        Finish({Answer::Outcome::Failed, {}, "the call returned no request handle"});
        return;
    }
    // Portals older than the handle_token option make up their own path.
    const QString handle = values[0].value<QDBusObjectPath>().path();
    if (handle != path_) {
        Unsubscribe();
        Subscribe(handle);
    }
}

void PortalRequest::OnResponse(const QDBusMessage& message) {
    if (finished_ || message.service() != portal_.owner) return;
    const QVariantList values = message.arguments();
    const auto results = values.size() == 2 ? MapOf(values[1]) : std::nullopt;
    if (!results || values[0].metaType() != QMetaType::fromType<uint>()) {
        Finish({Answer::Outcome::Failed, {}, "an answer of the wrong form"});
        return;
    }
    const uint response = values[0].toUInt();
    if (response == 0) {
        Finish({Answer::Outcome::Granted, *results, {}});
    } else {
        Finish({Answer::Outcome::Refused, {}, "refused (response " + std::to_string(response) + ")"});
    }
}

void PortalRequest::Finish(Answer answer) {
    finished_ = true;
    deadline_.stop();
    Unsubscribe();
    if (answer.outcome == Answer::Outcome::NoAnswer) {
        // Withdraws a dialog the desktop may still show; nobody waits for the reply.
        portal_.bus.send(QDBusMessage::createMethodCall(
            portal_.owner, path_, QString::fromLatin1(kRequestInterface), QStringLiteral("Close")));
    }
    const Done done = std::move(done_);
    deleteLater();
    done(answer);
}

}  // namespace platform::portal
