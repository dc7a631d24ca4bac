#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <string>

#include "platform/DesktopPortal.h"

namespace platform::portal {

// One desktop-wide shortcut through the portal's GlobalShortcuts: a session of its own, one shortcut bound
// in it with a preferred trigger, and its Activated signal. The desktop decides the trigger (it may ask the
// user, who may choose another one, then or later); what it reports is passed on.
class PortalShortcut : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kShortcutId = "screenshot";
    // The desktop may show a dialog for the binding, so the user gets time to answer it.
    static constexpr std::chrono::seconds kBindTimeout{120};

    struct Binding {
        enum class State { Asking, Bound, Refused };
        State state = State::Asking;
        QString trigger;      // as the desktop describes it; empty when it bound no key
        std::string failure;  // why it was refused
    };

    PortalShortcut(DesktopPortal portal, QString description, std::function<void()> activated,
                   std::function<void(const Binding&)> bindingChanged);
    ~PortalShortcut() override;

    // Ends an earlier session and binds the shortcut in a new one; `preferredTrigger` in the portal's form
    // ("CTRL+ALT+p").
    void Bind(const QString& preferredTrigger, std::chrono::milliseconds timeout = kBindTimeout);
    // Ends the session: the desktop drops the shortcut.
    void Release();

private slots:
    void OnActivated(const QDBusMessage& message);
    void OnShortcutsChanged(const QDBusMessage& message);

private:
    void BindInSession(const QString& session, const QString& preferredTrigger,
                       std::chrono::milliseconds timeout);
    bool FromOurSession(const QDBusMessage& message) const;

    DesktopPortal portal_;
    QString description_;
    std::function<void()> activated_;
    std::function<void(const Binding&)> bindingChanged_;
    QObject* attempt_ = nullptr;  // owns the requests of the current binding
    QString session_;
};

}  // namespace platform::portal
