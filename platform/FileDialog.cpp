#include "platform/FileDialog.h"

#include <QFileDialog>

namespace platform {

namespace {

FileDialogHandler& CurrentHandler() {
    static FileDialogHandler handler;
    return handler;
}

std::optional<std::string> ShowQtFileDialog(const FileDialogRequest& request) {
    auto* owner = static_cast<QWidget*>(request.owner);
    const QString caption = QString::fromStdString(request.caption);
    const QString start = QString::fromStdString(request.proposedName);
    const QString filter = QString::fromStdString(request.filter);
    QString chosen;
    switch (request.kind) {
        case FileDialogKind::Open:
            chosen = QFileDialog::getOpenFileName(owner, caption, start, filter);
            break;
        case FileDialogKind::Save:
            chosen = QFileDialog::getSaveFileName(owner, caption, start, filter);
            break;
        case FileDialogKind::Folder: chosen = QFileDialog::getExistingDirectory(owner, caption, start); break;
    }
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
}

}  // namespace

std::optional<std::string> ShowFileDialog(const FileDialogRequest& request) {
    if (auto& handler = CurrentHandler()) return handler(request);
    return ShowQtFileDialog(request);
}

void SetFileDialogHandler(FileDialogHandler handler) { CurrentHandler() = std::move(handler); }

}  // namespace platform
