#include "Zentrovia/settings/FolderEdit.h"

#include <QAction>
#include <QStyle>

#include "platform/FileDialog.h"

FolderEdit::FolderEdit(QWidget* parent) : QLineEdit(parent) {
    QAction* browse = addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    browse->setToolTip(QStringLiteral("Browse"));
    connect(browse, &QAction::triggered, this, &FolderEdit::Browse);
}

void FolderEdit::Browse() {
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::Folder;
    request.proposedName = text().toStdString();
    request.owner = this;
    if (const auto folder = platform::ShowFileDialog(request)) setText(QString::fromStdString(*folder));
}
