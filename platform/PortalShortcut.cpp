#include "platform/PortalShortcut.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>

#include "platform/PortalReplies.h"
#include "platform/PortalRequest.h"

namespace {

// One entry of BindShortcuts' a(sa{sv}).
struct ShortcutEntry {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ShortcutEntry& entry) {
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ShortcutEntry& entry) {
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

}  // namespace

Q_DECLARE_METATYPE(ShortcutEntry)

namespace platform::portal {

namespace {

constexpr const char* kSessionInterface = "org.freedesktop.portal.Session";

// The signals of GlobalShortcuts taken, with their slots.
struct SignalSlot {
    const char* name;
    const char* slot;
};
const SignalSlot kSignals[] = {{"Activated", SLOT(OnActivated(QDBusMessage))},
                               {"ShortcutsChanged", SLOT(OnShortcutsChanged(QDBusMessage))}};

QString NewSessionToken() {
    static unsigned counter = 0;
    return QStringLiteral("zentrovia_session%1").arg(++counter);
}

}  // namespace

PortalShortcut::PortalShortcut(DesktopPortal portal, QString description, std::function<void()> activated,
                               std::function<void(const Binding&)> bindingChanged)
    : portal_(std::move(portal)),
      description_(std::move(description)),
      activated_(std::move(activated)),
      bindingChanged_(std::move(bindingChanged)) {
    qDBusRegisterMetaType<ShortcutEntry>();
    qDBusRegisterMetaType<QList<ShortcutEntry>>();
    for (const auto& [name, slot] : kSignals) {
        portal_.bus.connect(QString(), QString::fromLatin1(kObjectPath),
                            QString::fromLatin1(kShortcutsInterface), QString::fromLatin1(name), this, slot);
    }
}

PortalShortcut::~PortalShortcut() {
    Release();
    for (const auto& [name, slot] : kSignals) {
        portal_.bus.disconnect(QString(), QString::fromLatin1(kObjectPath),
                               QString::fromLatin1(kShortcutsInterface), QString::fromLatin1(name), this,
                               slot);
    }
}

void PortalShortcut::Bind(const QString& preferredTrigger, std::chrono::milliseconds timeout) {
    Release();
    attempt_ = new QObject(this);
    bindingChanged_({Binding::State::Asking, {}, {}});
    PortalRequest::Send(
        attempt_, portal_, QString::fromLatin1(kShortcutsInterface), QStringLiteral("CreateSession"), {},
        {{QStringLiteral("session_handle_token"), NewSessionToken()}}, timeout,
        [this, preferredTrigger, timeout](const Answer& answer) {
            if (answer.outcome != Answer::Outcome::Granted) {
                bindingChanged_({Binding::State::Refused, {}, "no session: " + answer.failure});
                return;
            }
            const auto session = SessionHandleOf(answer.results);
            if (!session) {
                bindingChanged_({Binding::State::Refused, {}, "the session has no valid handle"});
                return;
            }
            session_ = *session;
            BindInSession(*session, preferredTrigger, timeout);
        });
}

void PortalShortcut::BindInSession(const QString& session, const QString& preferredTrigger,
                                   std::chrono::milliseconds timeout) {
    const QList<ShortcutEntry> shortcuts = {{QString::fromLatin1(kShortcutId),
                                             {{QStringLiteral("description"), description_},
                                              {QStringLiteral("preferred_trigger"), preferredTrigger}}}};
    PortalRequest::Send(
        attempt_, portal_, QString::fromLatin1(kShortcutsInterface), QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(session)), QVariant::fromValue(shortcuts), QString()}, {},
        timeout, [this](const Answer& answer) {
            if (answer.outcome != Answer::Outcome::Granted) {
                bindingChanged_({Binding::State::Refused, {}, answer.failure});
                return;
            }
            // A desktop that lists no trigger has still bound the shortcut.
            const auto trigger = TriggerOf(answer.results.value(QStringLiteral("shortcuts")),
                                           QString::fromLatin1(kShortcutId));
            bindingChanged_({Binding::State::Bound, trigger.value_or(QString()), {}});
        });
}

void PortalShortcut::Release() {
    delete attempt_;
    attempt_ = nullptr;
    if (session_.isEmpty()) return;
    portal_.bus.send(QDBusMessage::createMethodCall(
        portal_.owner, session_, QString::fromLatin1(kSessionInterface), QStringLiteral("Close")));
    session_.clear();
}

bool PortalShortcut::FromOurSession(const QDBusMessage& message) const {
    const QVariantList values = message.arguments();
    return !session_.isEmpty() && message.service() == portal_.owner && !values.isEmpty() &&
           values[0].metaType() == QMetaType::fromType<QDBusObjectPath>() &&
           values[0].value<QDBusObjectPath>().path() == session_;
}

void PortalShortcut::OnActivated(const QDBusMessage& message) {
    const QVariantList values = message.arguments();
    if (!FromOurSession(message) || values.size() < 2 ||
        values[1].metaType() != QMetaType::fromType<QString>() ||
        values[1].toString() != QLatin1String(kShortcutId)) {
        return;
    }
    activated_();
}

void PortalShortcut::OnShortcutsChanged(const QDBusMessage& message) {
    const QVariantList values = message.arguments();
    if (!FromOurSession(message) || values.size() < 2) return;
    if (const auto trigger = TriggerOf(values[1], QString::fromLatin1(kShortcutId))) {
        bindingChanged_({Binding::State::Bound, *trigger, {}});
    }
}

}  // namespace platform::portal
