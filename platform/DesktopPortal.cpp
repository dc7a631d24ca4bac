#include "platform/DesktopPortal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QThread>

namespace platform::portal {

namespace {

// Asks for the `version` property of `interface`; `next` gets the answering portal's unique name, or
// nothing and why.
void AskVersion(QObject* context, const QDBusConnection& bus, const char* interface, int timeoutMs,
                std::function<void(const QString& owner, const std::string& whyNot)> next) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        QString::fromLatin1(kService), QString::fromLatin1(kObjectPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments({QString::fromLatin1(interface), QStringLiteral("version")});
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [interface, next = std::move(next)](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         const QDBusMessage reply = finished->reply();
                         if (reply.type() == QDBusMessage::ErrorMessage) {
                             next({}, std::string(interface) + ": " + reply.errorName().toStdString());
                             return;
                         }
                         const QVariantList values = reply.arguments();
                         const bool versioned = values.size() == 1 &&
                                                values[0].metaType() == QMetaType::fromType<QDBusVariant>() &&
                                                values[0].value<QDBusVariant>().variant().metaType() ==
                                                    QMetaType::fromType<uint>() &&
                                                values[0].value<QDBusVariant>().variant().toUInt() >= 1;
                         if (!versioned || reply.service().isEmpty()) {
                             next({}, std::string(interface) + ": no version");
                             return;
                         }
                         next(reply.service(), {});
                     });
}

}  // namespace

void FindDesktopPortal(QObject* context, std::chrono::milliseconds timeout, PortalFound done) {
    QThread* connecting = QThread::create([] { QDBusConnection::sessionBus(); });
    QObject::connect(connecting, &QThread::finished, connecting, &QObject::deleteLater);
    QObject::connect(connecting, &QThread::finished, context, [context, timeout, done = std::move(done)] {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            done(std::nullopt, "no session bus");
            return;
        }
        const int timeoutMs = static_cast<int>(timeout.count());
        AskVersion(context, bus, kShortcutsInterface, timeoutMs,
                   [context, bus, timeoutMs, done](const QString& owner, const std::string& whyNot) {
                       if (owner.isEmpty()) {
                           done(std::nullopt, whyNot);
                           return;
                       }
                       AskVersion(
                           context, bus, kScreenshotInterface, timeoutMs,
                           [bus, owner, done](const QString& screenshotOwner, const std::string& whyNot) {
                               if (screenshotOwner != owner) {
                                   done(std::nullopt, whyNot.empty() ? "the portal changed" : whyNot);
                                   return;
                               }
                               done(DesktopPortal{bus, owner}, {});
                           });
                   });
    });
    connecting->start();
}

}  // namespace platform::portal
