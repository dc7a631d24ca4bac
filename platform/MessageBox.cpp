#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <memory>

namespace platform {

namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error: return QMessageBox::Critical;
        case MessageIcon::Warning: return QMessageBox::Warning;
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Question: return QMessageBox::Question;
        case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

MessageAnswer ShowQtMessageBox(const MessageBoxRequest& request) {
    // A box can be needed before the program made its application object (the driver check at start-up).
    std::unique_ptr<QApplication> ownApp;
    static int argc = 1;
    static char name[] = "Zentrovia";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) ownApp = std::make_unique<QApplication>(argc, argv);

    QMessageBox box(ToQtIcon(request.icon), QString::fromStdString(request.caption),
                    QString::fromStdString(request.text), ToQtButtons(request.buttons),
                    static_cast<QWidget*>(request.owner));
    switch (box.exec()) {
        case QMessageBox::Cancel: return MessageAnswer::Cancel;
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        default: break;
    }
    return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

MessageBoxHandler& CurrentHandler() {
    static MessageBoxHandler handler;
    return handler;
}

}  // namespace

MessageAnswer ShowMessageBox(const MessageBoxRequest& request) {
    if (auto& handler = CurrentHandler()) return handler(request);
    return ShowQtMessageBox(request);
}

void SetMessageBoxHandler(MessageBoxHandler handler) { CurrentHandler() = std::move(handler); }

}  // namespace platform
